/*
 * Checks on a real device that finish_gpu_encoder() submits pending work, resets the pass count
 * and reports device errors to the right compositor. Two helpers record either a faulty copy or a
 * harmless pass, each inside an ErrorCapture, and the tests then look at the returned flag and at
 * first_error. The cases cover separate threads, compositors sharing a thread, and an error that
 * was already waiting.
 */
#include "gpu/compositor.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "device_creation.hpp"

namespace gpu {
namespace {

namespace pg = platform::gpu;

// Makes a new device for each call. The validation variable is set before creation, and passing
// nullopt keeps CANVAS_GPU of the environment from mattering.
GpuDevice validated_device() {
    setenv("LUMORA_GPU_VALIDATION", "1", 1);
    auto device = create_gpu_device(std::nullopt);
    EXPECT_TRUE(device);
    return *device;
}

TEST(FinishGpuEncoder, SubmitsWhatIsPendingAndAlwaysResetsThePassCount) {
    GpuDevice device = validated_device();
    GpuCompositor compositor(device);
    // A count with no encoder behind it shows that the reset does not depend on there being work
    // to submit.
    compositor.pass_count = 7;
    EXPECT_FALSE(finish_gpu_encoder(compositor));  // nothing pending
    EXPECT_EQ(compositor.pass_count, 0u);

    pg::Texture target = device.device.create_texture(
        {"target", 4, 4, pg::TextureFormat::Rgba16Float, pg::TextureUsage::RenderAttachment});
    pg::CommandEncoder& encoder = compositor.encoder();
    EXPECT_EQ(&compositor.encoder(), &encoder);  // one pending encoder until submission
    encoder.render_pass({"blank", target, pg::Color{}, {}});
    compositor.pass_count = 1;
    bool done = false;
    // The return value tells of errors, not of submission, so it is false here as well, although a
    // pass was submitted.
    EXPECT_FALSE(finish_gpu_encoder(compositor));
    // Registered after the submission so that it covers the pass. The flag is a local captured by
    // reference, and the wait below lets the callback run while it still exists.
    device.queue.on_submitted_work_done([&] { done = true; });
    EXPECT_FALSE(compositor.pending_encoder);
    EXPECT_EQ(compositor.pass_count, 0u);
    EXPECT_FALSE(compositor.first_error);
    wait_device(device.device);
    EXPECT_TRUE(done);
}

// A copy from a texture that lacks copy-source usage: a device error on the recording thread,
// recorded as the compositor's own operations are, inside its capture.
void record_bad_copy(GpuCompositor& compositor) {
    const ErrorCapture capture(compositor);
    const pg::Device& d = compositor.device.device;
    pg::Texture source = d.create_texture({"no copy source", 4, 4, pg::TextureFormat::Rgba16Float,
                                           pg::TextureUsage::RenderAttachment});
    pg::Buffer buffer = d.create_buffer({"copy target", 1024, pg::BufferUsage::CopyDst});
    // Four texels of 8 bytes make 32 bytes, laid out at a stride of 256, so four rows fit the
    // 1024-byte buffer. Size and stride are in order, which leaves the missing usage as the error.
    compositor.encoder().copy_texture_to_buffer({source}, {buffer, 0, 256, 4}, {4, 4});
}

void record_good_pass(GpuCompositor& compositor) {
    const ErrorCapture capture(compositor);
    pg::Texture target = compositor.device.device.create_texture(
        {"target", 4, 4, pg::TextureFormat::Rgba16Float, pg::TextureUsage::RenderAttachment});
    compositor.encoder().render_pass({"blank", target, pg::Color{}, {}});
}

TEST(FinishGpuEncoder, ADeviceErrorBelongsToTheCompositorWhoseThreadCausedIt) {
    GpuDevice device = validated_device();
    // Each flag starts as the opposite of what is expected, so a thread that never stored its
    // result would fail the test.
    bool a_reported = false, b_reported = true;
    std::optional<std::string> a_text, b_text;
    bool a_later = true;
    std::thread a([&] {
        GpuCompositor compositor(device);
        record_bad_copy(compositor);
        a_reported = finish_gpu_encoder(compositor);
        a_text = compositor.first_error;
        // The scope was opened afresh: a clean frame after it reports nothing new.
        compositor.first_error.reset();
        record_good_pass(compositor);
        a_later = finish_gpu_encoder(compositor);
    });
    std::thread b([&] {
        GpuCompositor compositor(device);
        // Many passes give this thread's work a good chance to overlap with the faulty copy on the
        // other thread.
        for (int i = 0; i < 20; ++i) record_good_pass(compositor);
        b_reported = finish_gpu_encoder(compositor);
        b_text = compositor.first_error;
    });
    // Both threads must be joined before their results are read, since the flags and texts are
    // plain variables.
    a.join();
    b.join();
    EXPECT_TRUE(a_reported);
    ASSERT_TRUE(a_text);
    EXPECT_TRUE(a_text->starts_with("the graphics card reported an error: ")) << *a_text;
    EXPECT_FALSE(a_later);
    EXPECT_FALSE(b_reported);
    EXPECT_FALSE(b_text) << *b_text;
    wait_device(device.device);
}

// Compositors that share a thread, made and dropped in any order, and a scope of the caller's
// open above them: each compositor's errors are its own.
TEST(FinishGpuEncoder, ADeviceErrorBelongsToItsCompositorOnASharedThread) {
    GpuDevice device = validated_device();
    auto a = std::make_unique<GpuCompositor>(device);
    GpuCompositor b(device);
    // The error is recorded for b while a lives on the same thread. Finishing a first shows that
    // it does not pick up an error from its neighbour.
    record_bad_copy(b);
    EXPECT_FALSE(finish_gpu_encoder(*a)) << a->first_error.value_or("");
    EXPECT_TRUE(finish_gpu_encoder(b));
    b.first_error.reset();

    // This scope is opened after both compositors exist, so it lies above whatever they opened.
    // The error must still reach a and leave this scope empty.
    device.device.push_error_scope();
    record_bad_copy(*a);
    EXPECT_TRUE(finish_gpu_encoder(*a));
    EXPECT_TRUE(device.device.pop_error_scope().empty()) << "the caller's scope saw nothing";
    // Dropping the compositor made first, while b is still in use, checks that b neither loses its
    // capture nor inherits errors from a.
    a.reset();
    record_good_pass(b);
    EXPECT_FALSE(finish_gpu_encoder(b)) << b.first_error.value_or("");
    record_bad_copy(b);
    EXPECT_TRUE(finish_gpu_encoder(b));
    EXPECT_TRUE(b.first_error->starts_with("the graphics card reported an error: "))
        << *b.first_error;
    wait_device(device.device);
}

TEST(FinishGpuEncoder, KeepsTheFirstFailureWaiting) {
    GpuDevice device = validated_device();
    GpuCompositor compositor(device);
    compositor.first_error = "earlier";
    record_bad_copy(compositor);
    // The result reports the new error even though the stored text stays the earlier one.
    EXPECT_TRUE(finish_gpu_encoder(compositor));
    EXPECT_EQ(compositor.first_error, "earlier");
    wait_device(device.device);
}

}  // namespace
}  // namespace gpu
