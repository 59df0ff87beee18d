// The export presets and the still pictures share one picture size: a file may use both.
#include <gtest/gtest.h>

#include "media/export_preset.hpp"
#include "media/still/picture_decode.hpp"
#include "media/still/png_writer.hpp"

namespace media {
namespace {

TEST(PictureSize, APictureFilesSizeIsAnExportSize) {
    const StillImage image{std::vector<std::uint8_t>(16 * 9 * 3, 0), 16, 9, false,
                           ColourModel::Rgb};
    const auto png = encode_png(image, {});
    ASSERT_TRUE(png);
    const auto size = read_picture_size(*png, PictureKind::Png, {});
    ASSERT_TRUE(size);
    const ExportPresetAlias choice{"same_as_sequence", {}, *size, {}};
    EXPECT_EQ(choice.size, (PictureSize{16, 9}));
}

}  // namespace
}  // namespace media
