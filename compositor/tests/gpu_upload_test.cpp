#include "compositor/gpu_upload.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "base/testing/log_capture.hpp"
#include "gpu_fixtures.hpp"

namespace compositor {
namespace {

namespace pg = platform::gpu;

std::uint16_t gcc_half(float v) {
    return std::bit_cast<std::uint16_t>(static_cast<_Float16>(v));
}

bool same_half(std::uint16_t a, std::uint16_t b) {
    const auto nan = [](std::uint16_t h) { return (h & 0x7c00) == 0x7c00 && (h & 0x3ff) != 0; };
    return nan(a) && nan(b) ? (a & 0x8000) == (b & 0x8000) : a == b;
}

TEST(HalfConversion, BothPathsEqualTheCompilersConversion) {
    std::vector<float> values;
    for (std::uint64_t bits = 0; bits < (1ull << 32); bits += 65521)
        values.push_back(std::bit_cast<float>(std::uint32_t(bits)));
    const float specials[] = {0.0f,
                              -0.0f,
                              1e-8f,
                              -1e-8f,
                              5.96e-8f,
                              2.98e-8f,
                              3e-8f,
                              6.1e-5f,
                              6.0e-5f,
                              65504.0f,
                              65519.99f,
                              65520.0f,
                              70000.0f,
                              -70000.0f,
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::denorm_min(),
                              1.0f + 0x1p-11f,
                              1.0f + 0x1p-11f + 0x1p-23f,
                              1.0f + 3 * 0x1p-11f};
    values.insert(values.end(), std::begin(specials), std::end(specials));
    for (const bool hardware : {true, false}) {
        std::vector<std::uint16_t> out(values.size());
        pg::floats_to_halves(values, out, hardware);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < values.size(); ++i)
            if (!same_half(out[i], gcc_half(values[i])) && wrong++ < 5)
                ADD_FAILURE() << "hardware " << hardware << " value bits "
                              << std::bit_cast<std::uint32_t>(values[i]) << " gives " << out[i]
                              << " not " << gcc_half(values[i]);
    }
    EXPECT_EQ(pg::float_to_half(70000.0f), 0x7c00);
    EXPECT_EQ(pg::float_to_half(1e-8f), 0x0000);
}

// The kernel's reading of the processor: its first "flags" line names f16c and avx.
TEST(HalfConversion, TheHardwarePathIsTakenWhereTheKernelSeesF16cAndAvx) {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line) && !line.starts_with("flags")) {
    }
    ASSERT_TRUE(line.starts_with("flags"));
    bool f16c = false, avx = false;
    std::istringstream words(line.substr(line.find(':') + 1));
    for (std::string word; words >> word;) {
        f16c = f16c || word == "f16c";
        avx = avx || word == "avx";
    }
    EXPECT_EQ(pg::has_f16c(), f16c && avx);
}

TEST(PictureUpload, ChannelsExpandToFourAsTheTableSays) {
    GpuCompositor c(testing::validated_device());
    struct Case {
        std::uint64_t channels;
        std::vector<float> pixel;
        std::array<float, 4> texel;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {1, {0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}},
        {2, {0.25f, 0.75f}, {0.25f, 0.25f, 0.25f, 0.75f}},
        {3, {0.1f, 70000.0f, 1e-8f}, {testing::to_half_precision(0.1f), inf, 0.0f, 1.0f}},
        {4,
         {0.1f, 0.2f, 0.3f, 0.4f},
         {testing::to_half_precision(0.1f), testing::to_half_precision(0.2f),
          testing::to_half_precision(0.3f), testing::to_half_precision(0.4f)}},
    };
    for (const Case& k : cases) {
        raster::PictureData picture{{}, 3, 2, k.channels};
        for (int i = 0; i < 6; ++i)
            picture.samples.insert(picture.samples.end(), k.pixel.begin(), k.pixel.end());
        GpuPicture up = upload_picture(c, picture);
        EXPECT_EQ(up.channels, k.channels);
        up.channels = 4;
        const raster::PictureData back = testing::read_back(c, up);
        for (int i = 0; i < 6; ++i)
            for (int ch = 0; ch < 4; ++ch)
                EXPECT_EQ(back.samples[i * 4 + ch], k.texel[ch]) << k.channels;
    }
    EXPECT_EQ(c.counters.uploads, 4u);
    EXPECT_FALSE(finish_gpu_encoder(c));
}

TEST(PictureUpload, APictureShortOfItsSamplesIsRefusedNotDrawnFromAnOldTexture) {
    base::test::LogCapture log;
    GpuCompositor c(testing::validated_device());
    {
        // leaves an idle pooled 3 x 2 texture holding opaque white
        const GpuPicture white = upload_picture(c, *raster::Picture::filled(3, 2, {1, 1, 1, 1}));
        EXPECT_EQ(testing::read_back(c, white).samples, std::vector<float>(24, 1.0f));
    }
    struct Case {
        std::uint64_t channels;
        std::size_t samples;
    };
    for (const Case k : {Case{4, 23}, Case{4, 0}, Case{1, 5}, Case{3, 12}}) {
        c.core.first_error.reset();
        const raster::PictureData shorter{std::vector<float>(k.samples, 0.5f), 3, 2, k.channels};
        GpuPicture up = upload_picture(c, shorter);
        EXPECT_EQ(up.width, 3u);
        EXPECT_EQ(up.height, 2u);
        EXPECT_EQ(up.channels, k.channels);
        EXPECT_EQ(c.core.first_error, short_picture_text(3, 2)) << k.channels << " " << k.samples;
        up.channels = 4;
        EXPECT_EQ(testing::read_back(c, up).samples, std::vector<float>(24, 0.0f))
            << k.channels << " " << k.samples;
    }
    EXPECT_EQ(log.records().back().text,
              "compositor: a 3 x 2 picture holds fewer samples than its size needs");
    // so large a picture that its sample count would wrap a 64-bit product
    c.core.first_error.reset();
    upload_picture(c, raster::PictureData{std::vector<float>(4, 0.5f), std::uint64_t{1} << 32,
                                          std::uint64_t{1} << 32, 4});
    EXPECT_EQ(c.core.first_error,
              short_picture_text(std::uint64_t{1} << 32, std::uint64_t{1} << 32));
    EXPECT_EQ(c.counters.uploads, 1u);
    finish_gpu_encoder(c);
}

}  // namespace
}  // namespace compositor
