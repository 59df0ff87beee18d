// One export frame on the GPU compositor (lavapipe here) against the processor, and every way
// the GPU can fail: a recorded error, a lost device, a failed read-back.

#include "canvas/exporting/draw_export_frame.hpp"

#include <gtest/gtest.h>

#include <random>

#include "base/testing/log_capture.hpp"
#include "compositor/frame_renderer.hpp"
#include "compositor/gpu_compositor.hpp"
#include "gpu/testing/validated_device.hpp"

namespace canvas::exporting {
namespace {

using compositor::Bgra8Frame;
using compositor::Composition;
using compositor::ExportRenderer;

const gpu::GpuDevice& device() {
    return gpu::testing::validated_device();
}

// A noisy picture placed and faded over a coloured background, moving with `n`.
std::shared_ptr<const Composition> moving_frame(std::uint64_t n) {
    // Built once, on the first call, and shared by every frame. The fixed seed gives the same
    // noise each run, so two frames differ only in where the layer lies.
    static const raster::Picture picture = [] {
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> unit(0, 1);
        std::vector<float> samples(160 * 90 * 4);
        for (std::size_t i = 0; i < samples.size(); i += 4) {
            const float a = unit(rng);
            // Colour is multiplied by its alpha, so no channel exceeds the alpha: a unit value of
            // 0.5 under alpha 0.4 is stored as 0.2.
            for (int c = 0; c < 3; ++c) samples[i + c] = unit(rng) * a;
            samples[i + 3] = a;
        }
        return *raster::Picture::from_rgba_f32(std::move(samples), 160, 90, 4);
    }();
    compositor::CompositionSettings settings;
    settings.width = 320;
    settings.height = 180;
    settings.background = std::array<double, 4>{0.2, 0.3, 0.4, 1};
    settings.frame_rate = 30;
    settings.duration = 10;
    compositor::CompositionLayer layer;
    layer.id = 1;
    layer.end = 10;
    layer.source = compositor::CompositionPicture{picture};
    // Each step of `n` moves the layer by 3 across and 1 down: n = 0 gives (20, 10) and n = 3
    // gives (29, 13). A frame left over from the step before would therefore not match its
    // reference.
    layer.position = compositor::PointKind::Value{20 + 3.0 * double(n), 10 + 1.0 * double(n)};
    layer.opacity = 0.8;
    std::vector<compositor::CompositionLayer> layers;
    layers.push_back(std::move(layer));
    return std::make_shared<const Composition>(settings, std::move(layers));
}

// Makes a new renderer for each call, so a reference cannot depend on frames drawn earlier. A
// failed render is recorded as a test failure, and an empty frame is returned.
Bgra8Frame processor_frame(const Composition& composition, double t) {
    compositor::FrameRenderer renderer;
    auto frame = compositor::render_composition_checked(renderer, composition, t);
    EXPECT_TRUE(frame);
    return frame ? *frame : Bgra8Frame{};
}

// Gives the largest gap between bytes at the same place, alpha included. Bytes are widened to int
// so that 3 against 5 gives 2 and does not wrap. Unequal sizes are recorded as a failure, but the
// test runs on, so the loop stops at the shorter frame.
int largest_difference(const Bgra8Frame& a, const Bgra8Frame& b) {
    EXPECT_EQ(a.bytes->size(), b.bytes->size());
    int most = 0;
    for (std::size_t i = 0; i < std::min(a.bytes->size(), b.bytes->size()); ++i)
        most = std::max(most, std::abs(int((*a.bytes)[i]) - int((*b.bytes)[i])));
    return most;
}

// Leaves `cpu` empty, which lets the tests tell from that pointer whether the processor was ever
// called in.
ExportRenderer gpu_renderer() {
    ExportRenderer r;
    r.gpu = std::make_unique<compositor::GpuCompositor>(device());
    return r;
}

// Keeps the records of the export log target, whatever their level; the failure test checks the
// level itself.
std::vector<base::test::LogRecord> warnings(const base::test::LogCapture& log) {
    std::vector<base::test::LogRecord> out;
    for (const auto& r : log.records())
        if (r.target == export_log_target) out.push_back(r);
    return out;
}

TEST(DrawExportFrame, GpuFramesMatchTheProcessor) {
    base::test::LogCapture log;
    ExportRenderer renderer = gpu_renderer();
    for (std::uint64_t n = 0; n < 4; ++n) {
        const auto frame = moving_frame(n);
        auto drawn = draw_export_frame(renderer, *frame, double(n) / 30);
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->width, 320u);
        EXPECT_LE(largest_difference(*drawn, processor_frame(*frame, double(n) / 30)), 2) << n;
    }
    // The pixels alone would not prove that the GPU drew: frames from the processor would pass the
    // comparison too. The GPU still held, no processor renderer made and nothing logged show that
    // no frame was handed over.
    EXPECT_TRUE(renderer.gpu);
    EXPECT_FALSE(renderer.cpu);
    EXPECT_TRUE(warnings(log).empty());
}

// The ways the GPU fails, each given to the renderer before the second of four frames.
TEST(DrawExportFrame, GpuFailuresGoToTheProcessorForGood) {
    struct Case {
        const char* name;
        std::function<void(ExportRenderer&)> before;
        bool failing_read_back;
        const char* warning;
    };
    const Case cases[] = {
        {"recorded error",
         [](ExportRenderer& r) { r.gpu->core.first_error = "test: the pass failed"; }, false,
         "the graphics card could not draw an export frame, the processor will: the frame "
         "could not be drawn: test: the pass failed"},
        {"lost device",
         [](ExportRenderer& r) {
             // The cell is set before the core gets it, so the next draw finds the device already
             // lost. The real device keeps running for the renderers of the later cases.
             auto cell = std::make_shared<gpu::LostCell>();
             cell->set("test loss");
             r.gpu->core.device.lost = cell;
         },
         false,
         "the graphics card could not draw an export frame, the processor will: the frame "
         "could not be drawn: the graphics card stopped working (test loss)"},
        {"failed read-back", [](ExportRenderer&) {}, true,
         "the graphics card could not draw an export frame, the processor will: the frame "
         "could not be drawn: test: the read-back failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        base::test::LogCapture log;
        ExportRenderer renderer = gpu_renderer();
        std::uint64_t read_backs = 0;
        const FrameReadBack read_back = [&](gpu::GpuCompositor& core,
                                            const gpu::ReadbackRequest& request)
            -> std::expected<raster::PictureHandle, gpu::FrameReadbackFailure> {
            ++read_backs;
            // The first read-back goes through in every case, so frame 0 is a real GPU frame and
            // the failure comes to a renderer that has already worked.
            if (!c.failing_read_back || read_backs == 1) return gpu::download_frame(core, request);
            // the rows read so far, all zero: a blank frame that must never be taken
            core.first_error = "test: the read-back failed";
            return std::unexpected(gpu::FrameReadbackFailure{
                "test: the read-back failed",
                raster::Picture::filled(request.width, request.height, {0, 0, 0, 0})});
        };
        for (std::uint64_t n = 0; n < 4; ++n) {
            if (n == 1) c.before(renderer);
            const auto frame = moving_frame(n);
            auto drawn = draw_export_frame(renderer, *frame, double(n) / 30, read_back);
            ASSERT_TRUE(drawn) << n;
            const Bgra8Frame reference = processor_frame(*frame, double(n) / 30);
            // Frame 0 comes from the GPU and may be off by 2. From frame 1 on the bytes must be
            // equal, because both sides are then processor renders; this includes frame 1 itself,
            // on which the GPU failed.
            if (n == 0)
                EXPECT_LE(largest_difference(*drawn, reference), 2);
            else
                EXPECT_EQ(*drawn->bytes, *reference.bytes) << n;  // drawn again on the processor
        }
        EXPECT_FALSE(renderer.gpu);
        EXPECT_TRUE(renderer.cpu);
        // A failing read-back is called for frame 0 and again for frame 1, which makes 2. In the
        // other cases frame 1 fails before its read-back, which leaves 1. Frames 2 and 3 add none,
        // as the GPU has been given up.
        EXPECT_EQ(read_backs, c.failing_read_back ? 2u : 1u);
        const auto logged = warnings(log);
        // Three frames go to the processor but only the switch is logged. The assertion also
        // guards the reads of `logged[0]` below.
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].level, spdlog::level::warn);
        EXPECT_EQ(logged[0].text, c.warning);
    }
}

// A moving frame's layers in a width x height frame.
std::shared_ptr<const Composition> sized_frame(std::uint32_t width, std::uint32_t height) {
    // Step 2 matches the time 2.0 / 30 at which the test draws these frames. Only the frame's size
    // changes; the layer keeps its place and size, so a 16-high frame shows just a strip of it.
    const auto frame = moving_frame(2);
    compositor::CompositionSettings settings = frame->settings();
    settings.width = width;
    settings.height = height;
    return std::make_shared<const Composition>(
        settings, std::vector<compositor::CompositionLayer>{frame->layers().begin(),
                                                            frame->layers().end()});
}

// Frames at and beyond the largest texture side the GPU takes: a frame too wide for it goes to
// the processor without a warning and the GPU stays for the next frames; one too wide for the
// processor as well gives nothing, never a blank frame.
TEST(DrawExportFrame, FramesAtAndBeyondTheTextureLimit) {
    // The smaller of the two limits, so that both the GPU and the processor can draw the first
    // case.
    const std::uint32_t limit =
        std::min<std::uint32_t>(device().max_texture_side(), Composition::max_side);
    struct Case {
        const char* name;
        std::shared_ptr<const Composition> frame;
        bool drawn;
    };
    // One past the limit is drawn only if the device's limit is the smaller: limit + 1 is then at
    // most `max_side` and the processor takes it. If `max_side` sets the limit, neither can draw
    // the frame and nothing is expected.
    const Case cases[] = {
        {"at the limit", sized_frame(limit, 16), true},
        {"one past the limit", sized_frame(limit + 1, 16), limit < Composition::max_side},
        {"past the processor's limit too", sized_frame(Composition::max_side + 1, 16),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        base::test::LogCapture log;
        ExportRenderer renderer = gpu_renderer();
        auto drawn = draw_export_frame(renderer, *c.frame, 2.0 / 30);
        // Size is no GPU failure, so the GPU must be kept and the log stay empty even when no
        // frame comes back.
        EXPECT_TRUE(renderer.gpu);
        EXPECT_TRUE(warnings(log).empty());
        ASSERT_EQ(drawn.has_value(), c.drawn);
        if (!drawn) continue;
        const Bgra8Frame reference = processor_frame(*c.frame, 2.0 / 30);
        EXPECT_LE(largest_difference(*drawn, reference), 2);
        // The comparison would pass if both frames were blank, so some byte must be other than
        // zero.
        EXPECT_TRUE(std::any_of(drawn->bytes->begin(), drawn->bytes->end(),
                                [](std::uint8_t b) { return b != 0; }));
        // the next frame still goes to the GPU
        const auto next = moving_frame(3);
        auto later = draw_export_frame(renderer, *next, 3.0 / 30);
        ASSERT_TRUE(later);
        EXPECT_LE(largest_difference(*later, processor_frame(*next, 3.0 / 30)), 2);
        EXPECT_TRUE(renderer.gpu);
    }
}

TEST(DrawExportFrame, AProcessorRendererDrawsLikeTheRenderEntry) {
    ExportRenderer renderer;
    // With only `cpu` set the frame goes straight to the processor, and the match with the
    // reference must be exact.
    renderer.cpu = std::make_unique<compositor::FrameRenderer>();
    const auto frame = moving_frame(3);
    auto drawn = draw_export_frame(renderer, *frame, 0.1);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(*drawn->bytes, *processor_frame(*frame, 0.1).bytes);
    // a frame neither renderer can draw gives nothing
    compositor::CompositionSettings huge = frame->settings();
    // The height stays at 180, so the width alone makes the frame too large.
    huge.width = 20000;
    const Composition too_large(huge, {frame->layers().begin(), frame->layers().end()});
    EXPECT_FALSE(draw_export_frame(renderer, too_large, 0.1));
}

}  // namespace
}  // namespace canvas::exporting
