/*
 * Checks where a monitor canvas places its frame, and what it draws when the result is read back
 * into an image. monitor_rect is tested by numbers alone; the other tests put a frame in the
 * canvas's view, draw, and inspect pixels, upload counts or log records. A read-back finishes in a
 * later draw, so tests go through settle, which draws until an image arrives. After changing the
 * frame or the background of a canvas that has already drawn, a test calls mark_dirty and passes
 * settle the previous image, so that the old one is not taken for the new.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "base/testing/command_run.hpp"
#include "base/testing/log_capture.hpp"
#include "base/testing/scratch_dir.hpp"
#include "canvas_gpu_fixture.hpp"
#include "platform/ui/image.hpp"

namespace canvas::surface {
namespace {

using namespace testing;

TEST(MonitorRect, TheFrameFitsInsideTheMarginCentred) {
    // The rectangle is x, y, width, height in target pixels, and `scale` multiplies the margin of
    // 12.
    struct Case {
        const char* name;
        std::optional<std::array<std::uint32_t, 2>> frame;
        std::uint32_t w, h;
        double scale;
        MonitorRect rect;
    };
    // In the first case the margin is 12 x 2 = 24, leaving 952 x 552. Width is the tighter limit,
    // so the frame is 952 wide and 952 x 9 / 16 = 535.5 high, with its top at (600 - 535.5) / 2 =
    // 32.25. Where the margin exceeds the target, the space left counts as 1: a 16 x 9 frame is
    // then 0.5625 high and is centred on that height, hence 10 - 0.28125, before the height is
    // raised to 1.
    const Case cases[] = {
        {"1080p in 1000 x 600 at 2",
         std::array{1920u, 1080u},
         1000,
         600,
         2,
         {24, 32.25f, 952, 535.5f}},
        {"scaled up", std::array{100u, 100u}, 1000, 600, 1, {212, 12, 576, 576}},
        {"tall frame", std::array{100u, 400u}, 1000, 600, 1, {428, 12, 144, 576}},
        {"read back at half size",
         std::array{2560u, 1440u},
         1280,
         720,
         0.5 * 2.0,
         {(1280 - 3712 / 3.0f) / 2, 12, 3712 / 3.0f, 696}},
        {"no frame", std::nullopt, 1000, 600, 2, {0, 0, 1, 1}},
        {"margin larger than the target",
         std::array{16u, 9u},
         20,
         20,
         2,
         {10 - 0.5f, 10 - 0.28125f, 1, 1}},
        {"empty frame counts as 1 x 1", std::array{0u, 0u}, 100, 50, 1, {37, 12, 26, 26}},
    };
    for (const Case& c : cases) {
        const MonitorRect got = monitor_rect(c.frame, c.w, c.h, c.scale);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], c.rect[k], 1e-3) << c.name << " " << k;
    }
}

// The bytes are B, G, R, A. The ramps reach 255 at row 1079 and column 1919, the last of a 1920 x
// 1080 frame; the steps in B make a picture shifted by a pixel stand out.
std::array<std::uint8_t, 4> test_pattern(std::uint32_t x, std::uint32_t y) {
    // B with sharp steps, G and R smooth ramps, opaque.
    return {std::uint8_t((x ^ y) & 255), std::uint8_t(y * 255 / 1079), std::uint8_t(x * 255 / 1919),
            255};
}

// Draws until the canvas hands out a new image (a read-back completes in a later draw).
CanvasOutput settle(GpuCanvas<TestView>& canvas, std::uint32_t w, std::uint32_t h, double scale,
                    FrameRequests& requests,
                    const std::shared_ptr<const platform::ui::Image>& old = nullptr) {
    // Stops at the first image that is not `old`. With no `old` given any image will do, so a
    // caller that has already received one must pass it to wait for the next. Twenty draws is the
    // limit, so a canvas that gives no image fails the test instead of hanging it.
    CanvasOutput out;
    for (int i = 0; i < 20 && (out.kind != CanvasOutput::Kind::Image || out.image == old); ++i) {
        out = canvas.draw(validated_device(), w, h, scale, requests.callback());
        // Waiting for the device lets the copy finish, so that the next draw can pick it up.
        gpu::wait_device(validated_device().device);
    }
    EXPECT_EQ(out.kind, CanvasOutput::Kind::Image);
    return out;
}

// Rows follow each other without padding, so a pixel is at (y x width + x) x 4. The result is B,
// G, R, A, and callers must stay inside the image.
std::array<std::uint8_t, 4> at(const platform::ui::Image& image, std::uint32_t x, std::uint32_t y) {
    const std::size_t i = (std::size_t(y) * image.width() + x) * 4;
    return {image.bgra()[i], image.bgra()[i + 1], image.bgra()[i + 2], image.bgra()[i + 3]};
}

TEST(GpuCanvasReadBack, TheFrameLandsInItsRectangleAsANumpyReferenceDrawsIt) {
    GpuCanvas<TestView> canvas(TestView{});
    *canvas.view().frame = frame_of(1920, 1080, 1, test_pattern);
    canvas.core().set_background(0.2f, 0.4f, 0.6f);
    FrameRequests requests;
    // The same frame, target and scale as the first MonitorRect case, which is where the rectangle
    // passed to the script comes from.
    const CanvasOutput out = settle(canvas, 1000, 600, 2, requests);
    ASSERT_TRUE(out.image);
    const platform::ui::Image& image = *out.image;
    ASSERT_EQ(image.width(), 1000u);
    ASSERT_EQ(image.height(), 600u);
    EXPECT_EQ(canvas.core().mode(), CanvasMode::ReadBack);

    base::test::ScratchDir dir;
    {
        // The block closes the file, so that all of it is on disk before the script reads it.
        std::ofstream raw(dir / "frame.raw", std::ios::binary);
        const auto& bytes = *canvas.view().frame->value().bytes;
        raw.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // After the raw file come the frame's size, the target's size, the rectangle, and the
    // background as R, G, B, A. The colour has to match set_background above.
    const auto run = base::test::run_command(
        std::string(LUMORA_PYTHON) + " " LUMORA_TEST_DATA "/monitor_reference.py " +
        (dir / "frame.raw").string() + " 1920 1080 1000 600 24 32.25 952 535.5 0.2 0.4 0.6 1 " +
        (dir / "out.raw").string());
    ASSERT_EQ(run.status, 0) << run.output;
    std::ifstream in(dir / "out.raw", std::ios::binary);
    const std::vector<std::uint8_t> want{std::istreambuf_iterator<char>(in), {}};
    // The sizes must agree first, since the loop indexes both buffers by the same counter.
    ASSERT_EQ(want.size(), image.bgra().size());
    int worst = 0;
    for (std::size_t i = 0; i < want.size(); ++i)
        worst = std::max(worst, std::abs(int(want[i]) - int(image.bgra()[i])));
    // One level of difference is allowed for rounding; the largest error over the whole image
    // counts, not the average.
    EXPECT_LE(worst, 1);

    // The rectangle spans x 24 ... 976 and y 32.25 ... 567.75: a pixel is the picture's when
    // its centre lies inside.
    const std::array<std::uint8_t, 4> background{153, 102, 51, 255};
    EXPECT_EQ(at(image, 23, 300), background);
    EXPECT_NE(at(image, 24, 300), background);
    EXPECT_NE(at(image, 975, 300), background);
    EXPECT_EQ(at(image, 976, 300), background);
    // Row 31 has its centre at 31.5, above the edge at 32.25, and row 32 at 32.5 is inside. At the
    // bottom 567.5 is inside 567.75 and 568.5 is not.
    EXPECT_EQ(at(image, 500, 31), background);
    EXPECT_NE(at(image, 500, 32), background);
    EXPECT_NE(at(image, 500, 567), background);
    EXPECT_EQ(at(image, 500, 568), background);
}

TEST(GpuCanvasReadBack, WithoutAFrameTheTargetIsBackground) {
    GpuCanvas<TestView> canvas(TestView{});
    // The colour is given as R, G, B but read back as B, G, R: 0.5 x 255 = 127.5 rounds to 128,
    // which gives 0, 128, 255.
    canvas.core().set_background(1.0f, 0.5f, 0.0f);
    FrameRequests requests;
    const CanvasOutput out = settle(canvas, 320, 200, 1, requests);
    ASSERT_TRUE(out.image);
    for (std::uint32_t y = 0; y < 200; y += 13)
        for (std::uint32_t x = 0; x < 320; x += 7)
            ASSERT_EQ(at(*out.image, x, y), (std::array<std::uint8_t, 4>{0, 128, 255, 255}))
                << x << ", " << y;
    // With no frame there is nothing to send, so the background alone must not count as an upload.
    EXPECT_EQ(canvas.core().uploads(), 0u);

    // A frame whose bytes fall short of its size shows as no frame, never as the last one.
    *canvas.view().frame = frame_of(16, 16, 1, [](auto, auto) {
        return std::array<std::uint8_t, 4>{255, 255, 255, 255};
    });
    canvas.core().mark_dirty();
    const CanvasOutput white = settle(canvas, 320, 200, 1, requests, out.image);
    EXPECT_EQ(at(*white.image, 160, 100), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
    // One byte short of the 16 x 16 x 4 = 1024 that the size calls for.
    auto short_bytes = std::make_shared<std::vector<std::uint8_t>>(16 * 16 * 4 - 1, 255);
    *canvas.view().frame = CanvasFrame{short_bytes, 16, 16, 2};
    canvas.core().mark_dirty();
    const CanvasOutput shown = settle(canvas, 320, 200, 1, requests, white.image);
    EXPECT_EQ(at(*shown.image, 160, 100), (std::array<std::uint8_t, 4>{0, 128, 255, 255}));
    // Only the white frame was uploaded; the short one is turned down before it reaches the GPU.
    EXPECT_EQ(canvas.core().uploads(), 1u);
}

TEST(GpuCanvasReadBack, AHalfTransparentFrameShowsHalfTheBackground) {
    GpuCanvas<TestView> canvas(TestView{});
    *canvas.view().frame = frame_of(64, 64, 1, [](auto, auto) {
        return std::array<std::uint8_t, 4>{0, 0, 0, 128};
    });
    canvas.core().set_background(1.0f, 1.0f, 1.0f);
    FrameRequests requests;
    const CanvasOutput out = settle(canvas, 200, 200, 1, requests);
    ASSERT_TRUE(out.image);
    // 255 x (1 - 128 / 255) = 127
    EXPECT_EQ(at(*out.image, 100, 100), (std::array<std::uint8_t, 4>{127, 127, 127, 255}));
    // Pixel 5, 5 lies in the margin of 12, so it shows the background untouched.
    EXPECT_EQ(at(*out.image, 5, 5), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));

    // Frame bytes are straight colour: white at half alpha over black shows half white.
    *canvas.view().frame = frame_of(64, 64, 2, [](auto, auto) {
        return std::array<std::uint8_t, 4>{255, 255, 255, 128};
    });
    canvas.core().set_background(0.0f, 0.0f, 0.0f);
    canvas.core().mark_dirty();
    const CanvasOutput grey = settle(canvas, 200, 200, 1, requests, out.image);
    ASSERT_TRUE(grey.image);
    // 255 x 128 / 255 = 128. Had the bytes been taken as already multiplied by alpha, the result
    // would be 255.
    EXPECT_EQ(at(*grey.image, 100, 100), (std::array<std::uint8_t, 4>{128, 128, 128, 255}));
}

TEST(GpuCanvasReadBack, WideCanvasesReadBackAtMost1280PixelsWide) {
    GpuCanvas<TestView> canvas(TestView{});
    *canvas.view().frame = frame_of(2560, 1440, 1, [](auto, auto) {
        return std::array<std::uint8_t, 4>{255, 255, 255, 255};
    });
    FrameRequests requests;
    // 2560 is halved to the limit of 1280, and the height and the scale are halved with it.
    const CanvasOutput out = settle(canvas, 2560, 1440, 2, requests);
    ASSERT_TRUE(out.image);
    EXPECT_EQ(out.image->width(), 1280u);
    EXPECT_EQ(out.image->height(), 720u);
    // The margin is 12 x 2 x 0.5 = 12: the picture spans y 12 ... 708 and x 21.33 ... 1258.67.
    const std::array<std::uint8_t, 4> black{0, 0, 0, 255}, white{255, 255, 255, 255};
    // Column 21 has its centre at 21.5, just inside 21.33, and column 1258 at 1258.5 is just
    // inside 1258.67. The black around the picture is the canvas's own default, as no background
    // is set here.
    EXPECT_EQ(at(*out.image, 20, 360), black);
    EXPECT_EQ(at(*out.image, 21, 360), white);
    EXPECT_EQ(at(*out.image, 1258, 360), white);
    EXPECT_EQ(at(*out.image, 1259, 360), black);
    EXPECT_EQ(at(*out.image, 640, 11), black);
    EXPECT_EQ(at(*out.image, 640, 12), white);
    EXPECT_EQ(at(*out.image, 640, 707), white);
    EXPECT_EQ(at(*out.image, 640, 708), black);
}

TEST(GpuCanvasReadBack, AFrameIsUploadedOnceAndIdleDrawsDoNothing) {
    GpuCanvas<TestView> canvas(TestView{});
    *canvas.view().frame = frame_of(32, 32, 7, test_pattern);
    FrameRequests requests;
    const CanvasOutput first = settle(canvas, 100, 100, 1, requests);
    // settle draws more than once, yet the frame is uploaded only once.
    EXPECT_EQ(canvas.core().uploads(), 1u);
    canvas.core().mark_dirty();
    const CanvasOutput second = settle(canvas, 100, 100, 1, requests, first.image);
    EXPECT_EQ(canvas.core().uploads(), 1u) << "the same frame again";
    // A dirty canvas draws again and gives a new image even though the frame's pixels are already
    // on the GPU.
    EXPECT_NE(first.image, second.image);
    *canvas.view().frame = frame_of(32, 32, 8, test_pattern);
    canvas.core().mark_dirty();
    const CanvasOutput third = settle(canvas, 100, 100, 1, requests, second.image);
    // The pattern is the same and only the number passed to frame_of went from 7 to 8, so it is
    // that number, not the bytes, that decides whether to upload.
    EXPECT_EQ(canvas.core().uploads(), 2u);

    // Nothing dirty, nothing in flight: no submission, no frame request, the same image.
    const std::uint64_t drawn = canvas.core().frames_drawn();
    // The draws inside settle have already asked for frames, so the count starts again from zero
    // here.
    requests.count = 0;
    const CanvasOutput idle = canvas.draw(validated_device(), 100, 100, 1, requests.callback());
    EXPECT_EQ(canvas.core().frames_drawn(), drawn);
    EXPECT_EQ(requests.count, 0);
    // The pointers are compared: an idle draw hands out the same image object, not an equal copy.
    EXPECT_EQ(idle.image, third.image);

    // Continuous drawing draws every time and asks for the next frame.
    canvas.core().set_continuous(true);
    canvas.draw(validated_device(), 100, 100, 1, requests.callback());
    EXPECT_EQ(canvas.core().frames_drawn(), drawn + 1);
    EXPECT_EQ(requests.count, 1);
}

TEST(GpuCanvasReadBack, TheFirstDrawWarnsOnceAndStartsAReadBack) {
    // The capture has to be in place before the first draw, which is when the warning is written.
    const base::test::LogCapture log;
    GpuCanvas<TestView> canvas(TestView{});
    FrameRequests requests;
    const CanvasOutput first = canvas.draw(validated_device(), 64, 64, 1, requests.callback());
    // The first draw only starts the copy, so it has no image yet and asks for another frame in
    // order to collect it.
    EXPECT_EQ(first.kind, CanvasOutput::Kind::Nothing);
    EXPECT_EQ(canvas.core().mode(), CanvasMode::ReadBack);
    EXPECT_EQ(canvas.core().frames_drawn(), 1u);
    EXPECT_EQ(requests.count, 1);
    const CanvasOutput image = settle(canvas, 64, 64, 1, requests);
    canvas.core().mark_dirty();
    // A second full round of drawing, so that a warning repeated with each draw would show up as
    // more than one record.
    settle(canvas, 64, 64, 1, requests, image.image);
    const auto records = canvas_records(log);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, spdlog::level::warn);
    EXPECT_EQ(records[0].target, "canvas::surface");
    const auto& device = validated_device();
    // The expected text depends on the machine: a device limited to read-back gives its own
    // reason, any other is reported as not being on Metal.
    const std::string reason = device.read_back_only
                                   ? "read back only: " + *device.read_back_only
                                   : "shared textures unsupported: the device is not on Metal";
    EXPECT_EQ(records[0].text, "canvas: Tier B unavailable, reading back instead: " + reason);
}

TEST(GpuCanvasReadBack, AFailedMappingIsLoggedAndTheNextDrawTriesAgain) {
    const base::test::LogCapture log;
    GpuCanvas<TestView> canvas(TestView{});
    FrameRequests requests;
    const auto& device = validated_device();
    // The fault is set before the draw that starts the mapping, and stays until the wait below has
    // let that mapping finish.
    device.device.set_map_fault([] { return true; });
    canvas.draw(device, 64, 64, 1, requests.callback());
    gpu::wait_device(device.device);
    // The device is shared by the tests in this file, so a fault left on would break the
    // read-backs of the others, as well as the retry below.
    device.device.set_map_fault(nullptr);
    EXPECT_EQ(canvas.draw(device, 64, 64, 1, requests.callback()).kind,
              CanvasOutput::Kind::Nothing);
    bool logged = false;
    // The search goes through the records one by one because the read-back warning from the first
    // draw may be among them.
    for (const auto& r : log.records())
        logged |=
            r.level == spdlog::level::err && r.text == "canvas: the buffer could not be mapped";
    EXPECT_TRUE(logged);
    // Marked dirty so that there is something to draw again; an image arriving now shows that one
    // failed mapping does not leave the canvas stuck.
    canvas.core().mark_dirty();
    EXPECT_EQ(settle(canvas, 64, 64, 1, requests).kind, CanvasOutput::Kind::Image);
}

}  // namespace
}  // namespace canvas::surface
