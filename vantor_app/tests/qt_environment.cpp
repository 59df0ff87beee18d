// The tests that make an application run on Qt's offscreen platform.

#include <stdlib.h>

namespace {

const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

}  // namespace
