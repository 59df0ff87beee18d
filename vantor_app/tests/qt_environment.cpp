// The tests that make an application run on Qt's offscreen platform, with the font
// configuration of the goldens unless the environment names another.

#include <stdlib.h>

namespace {

const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);
const int golden_fonts = setenv("FONTCONFIG_FILE", LUMORA_GOLDEN_FONTS, 0);

}  // namespace
