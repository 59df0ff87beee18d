#include "gpu/compositor.hpp"

#include <gtest/gtest.h>

#include "device_creation.hpp"

namespace gpu {
namespace {

namespace pg = platform::gpu;

TEST(FinishGpuEncoder, SubmitsWhatIsPendingAndAlwaysResetsThePassCount) {
    auto device = create_gpu_device(std::nullopt);
    ASSERT_TRUE(device);
    GpuCompositor compositor(*device);
    compositor.pass_count = 7;
    finish_gpu_encoder(compositor);  // nothing pending
    EXPECT_EQ(compositor.pass_count, 0u);

    pg::Texture target = device->device.create_texture(
        {"target", 4, 4, pg::TextureFormat::Rgba16Float, pg::TextureUsage::RenderAttachment});
    pg::CommandEncoder& encoder = compositor.encoder();
    EXPECT_EQ(&compositor.encoder(), &encoder);  // one pending encoder until submission
    encoder.render_pass({"blank", target, pg::Color{}, {}});
    compositor.pass_count = 1;
    bool done = false;
    finish_gpu_encoder(compositor);
    device->queue.on_submitted_work_done([&] { done = true; });
    EXPECT_FALSE(compositor.pending_encoder);
    EXPECT_EQ(compositor.pass_count, 0u);
    wait_device(device->device);
    EXPECT_TRUE(done);
}

}  // namespace
}  // namespace gpu
