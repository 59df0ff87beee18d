// The test that opens a window runs on Qt's offscreen platform unless the environment names
// another.

#include <cstdlib>

namespace {

const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

}  // namespace
