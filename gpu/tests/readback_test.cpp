/*
 * Checks that textures come back from the GPU bit for bit, whatever the chunk size, channel count
 * or requested size. A texture is filled from pattern(), downloaded under a small staging cap, and
 * compared by mismatches(), which computes the same pattern again. Faults are injected through the
 * test's own device to see what a failed download returns, logs and records. The row and chunk
 * arithmetic and the mapping status are also tested on their own.
 */
#include "gpu/readback.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "device_creation.hpp"
#include "download.hpp"
#include "base/testing/log_capture.hpp"
#include "platform/gpu/half.hpp"

namespace gpu {
namespace {

namespace pg = platform::gpu;

// CopySrc is needed for the download, CopyDst for uploading the pattern, and RenderAttachment for
// the tests that clear the texture in a pass.
constexpr pg::TextureUsage frame_usage = pg::TextureUsage::CopySrc | pg::TextureUsage::CopyDst |
                                         pg::TextureUsage::TextureBinding |
                                         pg::TextureUsage::RenderAttachment;

// A device of the test's own with validation on, so that faults set on it touch nothing else.
GpuDevice own_device() {
    setenv("LUMORA_GPU_VALIDATION", "1", 1);
    auto device = create_gpu_device(std::nullopt);
    EXPECT_TRUE(device);
    return *device;
}

// Fails the test when the device reported errors or validation messages on this thread.
class Clean {
public:
    // Must be declared after the device is made and before the work to be watched, since the scope
    // sees errors only from here until the destructor pops it.
    explicit Clean(const GpuDevice& device) : device_(device.device) { device_.push_error_scope(); }
    ~Clean() {
        for (const auto& e : device_.pop_error_scope()) ADD_FAILURE() << "GPU error: " << e;
    }

private:
    pg::Device device_;
};

// The half stored at channel c of pixel (x, y): many distinct values, negatives included, and
// the first pixels hold signed zero, a subnormal, infinities and a NaN.
std::uint16_t pattern(std::uint32_t x, std::uint32_t y, std::uint32_t c) {
    static constexpr std::uint16_t specials[] = {0x8000, 0x0001, 0x7c00, 0xfc00, 0x7e01, 0x03ff, 0xfbff, 0x3c00};
    const std::uint32_t i = x * 4 + c;
    // The eight special values fill the first two pixels of the top row: index 4 is channel 0 of
    // pixel 1, the NaN.
    if (y == 0 && i < 8) return specials[i];
    // The remaining values run from -32 up to just under 32 in steps of 1/64. For x 5, y 2, c 1
    // the sum is 40, which gives (40 - 2048) / 64 = -31.375.
    return pg::float_to_half(float(int((x * 3 + y * 7 + c * 11) % 4096) - 2048) / 64.0f);
}

pg::Texture patterned_texture(const GpuDevice& device, std::uint32_t w, std::uint32_t h) {
    pg::Texture texture = device.device.create_texture({"pattern", w, h, pg::TextureFormat::Rgba16Float, frame_usage});
    std::vector<std::uint16_t> halves(std::size_t(w) * h * 4);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            for (std::uint32_t c = 0; c < 4; ++c) halves[(std::size_t(y) * w + x) * 4 + c] = pattern(x, y, c);
    // The upload uses tightly packed rows of 8 bytes per texel, without the padding to 256 that
    // the download applies.
    device.queue.write_texture({texture}, std::as_bytes(std::span(halves)), {0, w * 8, h}, {w, h});
    return texture;
}

// Counts samples that differ, bit for bit, from the pattern (zero outside the texture).
std::size_t mismatches(const raster::PictureData& p, std::uint32_t tw, std::uint32_t th,
                       std::uint32_t rows_present = UINT32_MAX) {
    // The same choice of components as in the code under test, written out again so that a change
    // there shows up as mismatches.
    static constexpr int pick[4][4] = {{3}, {0, 3}, {0, 1, 2}, {0, 1, 2, 3}};
    std::size_t bad = 0;
    for (std::uint64_t y = 0; y < p.height; ++y)
        for (std::uint64_t x = 0; x < p.width; ++x)
            for (std::uint64_t c = 0; c < p.channels; ++c) {
                // With rows_present below the texture height, the rows after it are expected to be
                // 0, as after a download that broke off.
                const bool inside = x < tw && y < th && y < rows_present;
                const float want =
                    inside ? pg::half_to_float(pattern(std::uint32_t(x), std::uint32_t(y), pick[p.channels - 1][c]))
                           : 0.0f;
                const float got = p.samples[(y * p.width + x) * p.channels + c];
                // Comparing bits tells -0 from +0 and lets equal NaNs match, neither of which a
                // float comparison does.
                if (std::bit_cast<std::uint32_t>(got) != std::bit_cast<std::uint32_t>(want)) ++bad;
            }
    return bad;
}

TEST(DownloadLayout, RowsArePaddedTo256BytesAndChunksBoundedByTheCap) {
    EXPECT_EQ(download_row_bytes(1000), 8192u);
    EXPECT_EQ(download_row_bytes(4096), 32768u);
    EXPECT_EQ(download_row_bytes(32), 256u);
    // 33 texels take 264 bytes, just over one unit of 256, so the row grows to two.
    EXPECT_EQ(download_row_bytes(33), 512u);
    EXPECT_EQ(download_rows_per_chunk(64ull << 20, 32768, 2160), 2048u);
    // 1048576 / 30720 is 34.1, rounded down so that the chunk stays within the cap.
    EXPECT_EQ(download_rows_per_chunk(1 << 20, 30720, 2160), 34u);
    EXPECT_EQ(download_rows_per_chunk(1000, 8192, 10), 1u);  // a row wider than the cap
    // The cap would allow 262144 rows; the height of 3 limits it.
    EXPECT_EQ(download_rows_per_chunk(64ull << 20, 256, 3), 3u);
}

TEST(DownloadFrame, FourKFrameInManyChunksComesBackExactly) {
    GpuDevice device = own_device();
    Clean clean(device);
    pg::Texture texture = patterned_texture(device, 3840, 2160);
    GpuCompositor compositor(device);
    // A row takes 30720 bytes, already a multiple of 256, so 1 MiB holds 34 rows. The 2160 rows
    // need 64 chunks, the last with 18 rows.
    auto picture = download_frame_capped(compositor, {texture, 3840, 2160, 4}, 1 << 20);
    ASSERT_TRUE(picture) << picture.error().message;
    const raster::PictureData& p = **picture;
    ASSERT_EQ(p.samples.size(), 3840u * 2160 * 4);
    EXPECT_EQ(mismatches(p, 3840, 2160), 0u);
    // Sample 4 is channel 0 of the second pixel and sample 0 that of the first. These check
    // directly that the NaN and the negative zero survived.
    EXPECT_TRUE(std::isnan(p.samples[4]));
    EXPECT_TRUE(std::signbit(p.samples[0]));
    EXPECT_FALSE(compositor.first_error);
    EXPECT_FALSE(compositor.pending_encoder);
}

TEST(DownloadFrame, ChannelsAndRequestedSizesAgainstAPaddedTexture) {
    GpuDevice device = own_device();
    Clean clean(device);
    pg::Texture texture = patterned_texture(device, 1000, 7);
    struct Case {
        std::uint32_t width, height, channels;
    };
    // The sizes cover the full texture, a smaller part, and a request 3 columns and 2 rows larger,
    // whose excess must be 0. With 1000 texels the rows are padded from 8000 to 8192 bytes, so a
    // wrong stride would show.
    const Case cases[] = {{1000, 7, 4}, {1000, 7, 3}, {1000, 7, 2}, {1000, 7, 1},
                          {600, 5, 4},  {1003, 9, 2}, {1, 1, 1}};
    for (const Case& c : cases) {
        GpuCompositor compositor(device);
        // A cap of three padded rows: chunks of 3, 3 and 1 rows.
        auto picture = download_frame_capped(compositor, {texture, c.width, c.height, c.channels}, 3 * 8192);
        ASSERT_TRUE(picture);
        const raster::PictureData& p = **picture;
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
        EXPECT_EQ(p.channels, c.channels);
        ASSERT_EQ(p.samples.size(), std::size_t(c.width) * c.height * c.channels);
        EXPECT_EQ(mismatches(p, 1000, 7), 0u) << c.width << " x " << c.height << " x " << c.channels;
    }
}

TEST(DownloadFrame, FailedMappingOnTheSecondChunkIsReturnedAndRecorded) {
    struct Case {
        std::optional<std::string> earlier_error;
        std::string kept_error;
    };
    const Case cases[] = {{std::nullopt, frame_readback_failed}, {"an earlier failure", "an earlier failure"}};
    for (const Case& c : cases) {
        // A new device per case, since the fault and its counter belong to the device.
        GpuDevice device = own_device();
        pg::Texture texture = patterned_texture(device, 64, 10);
        int maps = 0;
        // The fault fires on the second mapping only, after one chunk has been converted.
        device.device.set_map_fault([&] { return ++maps == 2; });
        GpuCompositor compositor(device);
        compositor.first_error = c.earlier_error;
        base::test::LogCapture log;
        // Rows of 64 texels take 512 bytes, so the cap allows four rows at a time and the 10 rows
        // would go as 4, 4 and 2.
        auto picture = download_frame_capped(compositor, {texture, 64, 10, 4}, 4 * 512);
        ASSERT_FALSE(picture);
        EXPECT_EQ(picture.error().message, "reading a frame back from the graphics card failed");
        // The first chunk's four rows arrived; the rest stayed 0.
        EXPECT_EQ(mismatches(*picture.error().partial, 64, 10, 4), 0u);
        // The failure is recorded only when no error was waiting, but the log line below is
        // expected in both cases.
        EXPECT_EQ(compositor.first_error, c.kept_error);
        EXPECT_EQ(log.records(),
                  (std::vector<base::test::LogRecord>{
                      {spdlog::level::err, "compositor::gpu",
                       "compositor: reading a frame back from the graphics card failed"}}));
    }
}

TEST(DownloadFrame, PendingPassesAreSubmittedAheadOfTheCopyEvenForAnEmptyRequest) {
    GpuDevice device = own_device();
    Clean clean(device);
    pg::Texture texture = device.device.create_texture({"cleared", 40, 3, pg::TextureFormat::Rgba16Float, frame_usage});
    GpuCompositor compositor(device);
    compositor.encoder().render_pass({"blank", texture, pg::Color{0.25, 0.5, 1, 1}, {}});
    compositor.pass_count = 1;
    // A width of 0 takes the early way out, which has nothing to copy but must still submit the
    // pending pass.
    auto empty = download_frame(compositor, {texture, 0, 5, 4});
    ASSERT_TRUE(empty);
    EXPECT_EQ((*empty)->width, 0u);
    EXPECT_EQ((*empty)->height, 5u);
    EXPECT_TRUE((*empty)->samples.empty());
    EXPECT_FALSE(compositor.pending_encoder);
    EXPECT_EQ(compositor.pass_count, 0u);

    // The last component differs from the first pass, so finding 0.75 below proves that this pass
    // ran before the copy. All four values are exact as half floats and can be compared with ==.
    compositor.encoder().render_pass({"blank", texture, pg::Color{0.25, 0.5, 1, 0.75}, {}});
    auto full = download_frame(compositor, {texture, 40, 3, 4});
    ASSERT_TRUE(full);
    for (std::size_t i = 0; i < (*full)->samples.size(); i += 4)
        ASSERT_EQ(std::vector<float>((*full)->samples.begin() + i, (*full)->samples.begin() + i + 4),
                  (std::vector<float>{0.25f, 0.5f, 1, 0.75f}));
}

TEST(DownloadFrame, ChannelCountsOutsideOneToFourAreRefused) {
    GpuDevice device = own_device();
    pg::Texture texture = patterned_texture(device, 4, 4);
    // The two values just outside the accepted range. The texture is valid, so the channel count
    // is the cause of the refusal.
    for (std::uint32_t channels : {0u, 5u}) {
        GpuCompositor compositor(device);
        base::test::LogCapture log;
        auto picture = download_frame(compositor, {texture, 4, 4, channels});
        ASSERT_FALSE(picture);
        EXPECT_EQ(compositor.first_error, frame_readback_failed);
    }
}

TEST(MapStatus, CallbackStoresTheOutcomeAndLetsGoOfItsShare) {
    for (bool mapped : {true, false}) {
        MapStatus status = make_map_status();
        EXPECT_EQ(status->load(), MapPending);
        auto callback = map_status_callback(status);
        // One share is held by the test and one by the callback.
        EXPECT_EQ(status.use_count(), 2);
        callback(mapped);
        EXPECT_EQ(status->load(), mapped ? MapDone : MapFailed);
        // The callback object still exists here, so the count shows that the call itself released
        // the share.
        EXPECT_EQ(status.use_count(), 1);
    }
}

TEST(ReadbackError, Texts) {
    // The format's name is put into the text, while a failure carries the caller's own detail.
    EXPECT_EQ(ReadbackError::unsupported_format(pg::TextureFormat::Rgba8Unorm).text(),
              "cannot read back Rgba8Unorm textures");
    EXPECT_EQ(ReadbackError::failed("the buffer could not be mapped").text(),
              "reading the texture back failed: the buffer could not be mapped");
}

}  // namespace
}  // namespace gpu
