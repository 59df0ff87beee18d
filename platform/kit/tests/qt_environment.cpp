// The tests that open windows run on Qt's offscreen platform unless the environment names one.

#include <cstdlib>

namespace {

const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

}  // namespace
