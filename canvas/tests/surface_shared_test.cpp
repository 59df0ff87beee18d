/*
 * Drives a GpuCanvas with fake surfaces and a hand-set clock, to check when it makes surfaces,
 * which one it shows and when it asks for another frame. SharedCanvas ties these parts together,
 * and each test steps it through draw calls. A frame is not shown by the draw that submits it:
 * finish_work waits for the device, and a later draw presents the result. Surfaces come in sets of
 * three, so `made` going from 3 to 6 means that a resize was carried out.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "base/testing/log_capture.hpp"
#include "canvas_gpu_fixture.hpp"
#include "gpu/compositor.hpp"
#include "gpu/readback.hpp"

namespace canvas::surface {
namespace {

using namespace testing;
namespace pg = platform::gpu;
using Clock = std::chrono::steady_clock;

// Makes ordinary textures in place of shared ones; refuses from the `fail_at`-th surface on.
class FakeSurfaces final : public SurfaceFactory {
  public:
    std::uint64_t made = 0;
    std::optional<std::uint64_t> fail_at;
    std::expected<gpu::SharedSurface, gpu::SharedSurfaceError> create(
        const gpu::GpuDevice& device, std::uint32_t width, std::uint32_t height,
        bool linear) override {
        // made + 1 is the number of the surface being asked for. With fail_at = 2 the first call
        // passes (1 < 2) and the second is refused; a refusal leaves `made` alone, so later calls
        // are refused too.
        if (fail_at && made + 1 >= *fail_at)
            return std::unexpected(gpu::SharedSurfaceError::failed("the test said no"));
        ++made;
        return gpu::SharedSurface{
            device.device.create_texture(
                {"fake shared surface", width, height,
                 linear ? pg::TextureFormat::Rgba16Float : pg::TextureFormat::Bgra8Unorm,
                 pg::TextureUsage::CopySrc | pg::TextureUsage::TextureBinding |
                     pg::TextureUsage::RenderAttachment}),
            made, linear};
    }
};

struct SharedCanvas {
    std::shared_ptr<FakeSurfaces> surfaces = std::make_shared<FakeSurfaces>();
    Clock::time_point now{std::chrono::seconds(1000)};
    FrameRequests requests;
    // Members are initialised in declaration order, so `surfaces` must stay above the canvas that
    // receives it. The clock lambda reads `now` through `this`: a test moves time by changing
    // `now`, and a copied or moved SharedCanvas would still read the old object's clock.
    GpuCanvas<TestView> canvas{TestView{}, surfaces, [this] { return now; }};

    CanvasOutput draw(std::uint32_t w, std::uint32_t h, double scale = 1) {
        return canvas.draw(validated_device(), w, h, scale, requests.callback());
    }
    void finish_work() { gpu::wait_device(validated_device().device); }
};

// A missing surface gives width 0, so the caller's comparison fails instead of dereferencing null.
std::uint32_t shown_width(const CanvasOutput& out) {
    EXPECT_EQ(out.kind, CanvasOutput::Kind::Shared);
    return out.surface ? out.surface->texture.width() : 0;
}

TEST(GpuCanvasShared, TheFirstDrawMakesThreeSurfacesAndDrawsIntoTheFirst) {
    SharedCanvas c;
    EXPECT_EQ(c.draw(800, 600).kind, CanvasOutput::Kind::Nothing);
    EXPECT_EQ(c.surfaces->made, 3u);
    EXPECT_EQ(c.canvas.core().mode(), CanvasMode::SharedSurfaces);
    EXPECT_EQ(c.canvas.core().frames_drawn(), 1u);
    EXPECT_EQ(c.requests.count, 1);  // its work is in flight
    c.finish_work();
    const CanvasOutput shown = c.draw(800, 600);
    EXPECT_EQ(shown_width(shown), 800u);
    EXPECT_EQ(shown.surface->id, 1u);

    // Idle: nothing submitted, no frame asked for, the same surface shown.
    c.requests.count = 0;
    const CanvasOutput idle = c.draw(800, 600);
    EXPECT_EQ(idle.surface->id, 1u);
    EXPECT_EQ(c.canvas.core().frames_drawn(), 1u);
    EXPECT_EQ(c.requests.count, 0);

    // The next frame goes into a free slot; the first stays shown until it is done.
    c.canvas.core().mark_dirty();
    // The dirty frame goes into surface 2, but surface 1 stays on show while that work is in
    // flight.
    EXPECT_EQ(c.draw(800, 600).surface->id, 1u);
    c.finish_work();
    EXPECT_EQ(c.draw(800, 600).surface->id, 2u);
}

TEST(GpuCanvasShared, AResizeKeepsTheOldSetUntilTheThirdDrawAtTheNewSize) {
    SharedCanvas c;
    c.draw(800, 600);
    c.finish_work();
    ASSERT_EQ(shown_width(c.draw(800, 600)), 800u);

    // Without a dirty frame waiting, frames_drawn staying at 1 below would only show that the
    // canvas was idle.
    c.canvas.core().mark_dirty();
    for (int i = 0; i < 2; ++i) {
        c.requests.count = 0;
        EXPECT_EQ(shown_width(c.draw(801, 600)), 800u) << i;
        EXPECT_EQ(c.surfaces->made, 3u) << i;
        EXPECT_EQ(c.canvas.core().frames_drawn(), 1u) << "no frame while the sizes differ";
        EXPECT_GE(c.requests.count, 1) << "a resize is pending";
    }
    // Third draw at 801: a new set, drawn into; the old one shows until the new presents.
    EXPECT_EQ(shown_width(c.draw(801, 600)), 800u);
    EXPECT_EQ(c.surfaces->made, 6u);
    EXPECT_EQ(c.canvas.core().frames_drawn(), 2u);
    c.finish_work();
    EXPECT_EQ(shown_width(c.draw(801, 600)), 801u);
}

// The wait runs from the first draw at a differing size and does not restart when the size changes
// again. 801 is seen at 0 ms, 810 at 249 ms is too early, and 820 at 250 ms settles, with the new
// set made at 820, the size of that draw.
TEST(GpuCanvasShared, AResizeSettlesAfter250Milliseconds) {
    SharedCanvas c;
    c.draw(800, 600);
    c.finish_work();
    c.draw(800, 600);
    c.canvas.core().mark_dirty();
    c.draw(801, 600);  // pending, count 1
    c.now += std::chrono::milliseconds(249);
    c.draw(810, 600);  // another size: count 0, first-seen kept
    EXPECT_EQ(c.surfaces->made, 3u);
    c.now += std::chrono::milliseconds(1);
    EXPECT_EQ(shown_width(c.draw(820, 600)), 800u);
    EXPECT_EQ(c.surfaces->made, 6u);
    c.finish_work();
    EXPECT_EQ(shown_width(c.draw(820, 600)), 820u);
}

// Each draw has a new size, so repeated draws cannot settle the resize. Only time could, and an
// elapsed time of minus one hour must not pass for 250 ms or more.
TEST(GpuCanvasShared, AClockGoingBackwardsDoesNotSettleAResize) {
    SharedCanvas c;
    c.draw(800, 600);
    c.draw(801, 600);
    c.now -= std::chrono::hours(1);
    c.draw(802, 600);
    c.draw(803, 600);
    EXPECT_EQ(c.surfaces->made, 3u);
}

TEST(GpuCanvasShared, AFailingFactoryWarnsOnceThenReadsBack) {
    const base::test::LogCapture log;
    SharedCanvas c;
    c.surfaces->fail_at = 2;  // the second surface of the set
    EXPECT_EQ(c.draw(320, 200).kind, CanvasOutput::Kind::Nothing);
    EXPECT_EQ(c.canvas.core().mode(), CanvasMode::ReadBack);
    EXPECT_EQ(c.canvas.core().frames_drawn(), 1u) << "the same draw started a read-back";
    CanvasOutput out;
    // The image may take several draws to arrive. The limit of 10 turns one that never does into a
    // failed check instead of an endless loop.
    for (int i = 0; i < 10 && out.kind != CanvasOutput::Kind::Image; ++i) {
        c.finish_work();
        out = c.draw(320, 200);
    }
    EXPECT_EQ(out.kind, CanvasOutput::Kind::Image);
    const auto records = canvas_records(log);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, spdlog::level::warn);
    EXPECT_EQ(records[0].text,
              "canvas: Tier B unavailable, reading back instead: shared texture: the test said no");
}

TEST(GpuCanvasShared, FloatSurfacesHoldLinearLight) {
    SharedCanvas c;
    c.canvas.core().set_float_surfaces(true);
    c.canvas.core().set_background(0.5f, 0.25f, 1.0f);
    c.draw(64, 32);
    c.finish_work();
    const CanvasOutput out = c.draw(64, 32);
    ASSERT_EQ(out.kind, CanvasOutput::Kind::Shared);
    ASSERT_TRUE(out.surface->linear);
    ASSERT_EQ(out.surface->texture.format(), pg::TextureFormat::Rgba16Float);

    gpu::GpuCompositor reader(validated_device());
    const auto picture = gpu::download_frame(reader, {out.surface->texture, 64, 32, 4});
    ASSERT_TRUE(picture);
    const float* p = (*picture)->samples.data();
    EXPECT_NEAR(p[0], 0.214, 1e-3);
    EXPECT_NEAR(p[1], 0.0508, 1e-3);
    EXPECT_NEAR(p[2], 1.0, 1e-3);
    EXPECT_NEAR(p[3], 1.0, 1e-3);
}

TEST(GpuCanvasShared, TurnedOffItDrawsNothing) {
    SharedCanvas c;
    c.canvas.core().turn_off();
    EXPECT_EQ(c.draw(64, 64).kind, CanvasOutput::Kind::Nothing);
    EXPECT_EQ(c.surfaces->made, 0u);
    EXPECT_EQ(c.canvas.core().frames_drawn(), 0u);
    EXPECT_EQ(c.requests.count, 0);
}

}  // namespace
}  // namespace canvas::surface
