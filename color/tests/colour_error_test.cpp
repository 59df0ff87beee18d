/*
 * Builds one error of each alternative in the ColourError variant and checks its position and its
 * exact message. The limits and details given to an alternative have to show up in its text. A
 * case's place in the table stands for the variant index, so the cases must follow the variant's
 * own order.
 */
#include "color/colour_error.hpp"

#include <gtest/gtest.h>

namespace color {
namespace {

TEST(ColourErrorText, EveryKindInOrder) {
    using E = ColourError;
    const struct {
        ColourError error;
        const char* text;
    } cases[] = {
        {{E::ProfileTooLarge{4096}}, "the colour profile is larger than 4096 bytes"},
        {{E::ProfileUnreadable{"bad tag"}}, "the colour profile could not be read: bad tag"},
        {{E::UnsupportedColourSpace{}}, "profiles of this colour space are not supported"},
        {{E::PixelFormatMismatch{}}, "the pixel format does not match the profile's colour space"},
        {{E::BufferLengthMismatch{}},
         "the source and destination buffers hold different numbers of pixels"},
        {{E::SwatchFileTooLarge{10}}, "the swatch file is larger than 10 bytes"},
        {{E::TooManySwatches{18446744073709551615u}},
         "the swatch file holds more than 18446744073709551615 entries"},
        {{E::SwatchFileDamaged{"short header"}}, "the swatch file is damaged: short header"},
        {{E::LutTooLarge{100663296}}, "the colour lookup table is larger than 100663296 bytes"},
        {{E::LutUnreadable{"the file is not text"}},
         "the colour lookup table could not be read: the file is not text"},
    };
    // An alternative added to the variant without a case here stops the build, while the index
    // check in the loop catches a changed order.
    static_assert(std::variant_size_v<decltype(ColourError::value)> == std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].error.value.index(), i);
        EXPECT_EQ(cases[i].error.text(), cases[i].text);
    }
}

}  // namespace
}  // namespace color
