// Calls WebGPU refuses are refused here too, reported through the error scopes, and run nothing.

#include <gtest/gtest.h>

#include <functional>

#include "test_device.hpp"

namespace platform::gpu {
namespace {

using testing::errors_of;
using testing::make_texture;
using testing::test_device;

// One refused call: name labels the case in a failure message, call makes the mistake, and
// error_part is a piece of text that the reported error must contain.
struct BadCall {
    const char* name;
    std::function<void()> call;
    const char* error_part;
};

Buffer readback_buffer(std::uint64_t size) {
    return test_device().create_buffer({"bad calls", size, BufferUsage::MapRead | BufferUsage::CopyDst});
}

// Records one copy and drops the encoder without finishing it, so the error has to appear without
// any submission.
void copy_out(const Texture& t, const Buffer& b, std::uint32_t bytes_per_row, Extent size,
              std::uint32_t x = 0) {
    CommandEncoder encoder = test_device().create_command_encoder("bad copy");
    encoder.copy_texture_to_buffer({t, x, 0}, {b, 0, bytes_per_row, size.height}, size);
}

TEST(Errors, BadCallsAreReportedWithTheirReason) {
    const Device& device = test_device();
    // A tight row holds 100 x 8 = 800 bytes, which is not a multiple of 256, so the copies that
    // need valid rows use 1024.
    const Texture src = make_texture(100, 10, TextureFormat::Rgba16Float, TextureUsage::CopySrc);
    const Texture sampled = make_texture(4, 4, TextureFormat::Rgba16Float, TextureUsage::TextureBinding);
    const std::uint32_t max = device.limits().max_texture_dimension_2d;
    const std::vector<std::byte> data(16 * 8 * 8);
    // The numbers of the copy cases isolate one rule each. 8000 bytes would hold ten rows of 800,
    // so only the alignment is wrong. Starting at x = 1 puts the right edge at 101 of 100 texels.
    // Ten rows of 1024 need 9 x 1024 + 800 = 10016 bytes, more than the 8192 given.
    const BadCall cases[] = {
        {"texture side beyond the limit",
         [&] { make_texture(max + 1, 1, TextureFormat::Rgba16Float, TextureUsage::CopySrc); },
         "is outside 1 to"},
        {"texture with a zero side",
         [&] { make_texture(0, 5, TextureFormat::Rgba16Float, TextureUsage::CopySrc); },
         "the size 0 x 5"},
        {"texture without usage", [&] { make_texture(4, 4, TextureFormat::Rgba16Float, TextureUsage::None); },
         "the usage is empty"},
        {"storage Bgra8Unorm",
         [&] { make_texture(4, 4, TextureFormat::Bgra8Unorm, TextureUsage::StorageBinding); },
         "storage binding is not available"},
        {"buffer beyond the limit",
         [&] { device.create_buffer({"huge", device.limits().max_buffer_size + 1, BufferUsage::CopyDst}); },
         "exceeds the device's maximum"},
        {"copy rows not aligned to 256", [&] { copy_out(src, readback_buffer(8000), 800, {100, 10}); },
         "not a multiple of 256"},
        {"copy region beyond the texture", [&] { copy_out(src, readback_buffer(8192 * 10), 1024, {100, 10}, 1); },
         "lies outside the texture"},
        {"copy into too small a buffer", [&] { copy_out(src, readback_buffer(8192), 1024, {100, 10}); },
         "the buffer holds 8192"},
        {"copy from a texture without CopySrc",
         [&] { copy_out(sampled, readback_buffer(1024), 256, {4, 4}); }, "lacks CopySrc"},
        {"write past a texture's real size",
         [&] {
             // The 16 x 8 texels need exactly the 1024 bytes in data, so the amount of data is
             // right. The texture also lacks CopyDst, yet the bounds must be what is reported.
             device.queue().write_texture({sampled}, data, {0, 16 * 8, 8}, {16, 8});
         },
         "lies outside the texture"},
        {"write without CopyDst",
         [&] { device.queue().write_texture({src}, data, {0, 800, 1}, {100, 1}); }, "lacks CopyDst"},
        {"write with too little data",
         [&] {
             const Texture t = make_texture(16, 16, TextureFormat::Rgba16Float, TextureUsage::CopyDst);
             // Sixteen rows of 128 bytes come to 2048, twice what data holds, while the region
             // fits the texture.
             device.queue().write_texture({t}, data, {0, 128, 16}, {16, 16});
         },
         "the data holds 1024"},
        {"render into a texture without RenderAttachment",
         [&] {
             CommandEncoder encoder = device.create_command_encoder("bad pass");
             encoder.render_pass({"bad pass", sampled, Color{}, {}});
         },
         "lacks RenderAttachment"},
        {"map a buffer without MapRead",
         [&] { device.create_buffer({"plain", 64, BufferUsage::CopyDst}).map_async([](bool) {}); },
         "no MapRead usage"},
    };
    for (const BadCall& c : cases) {
        auto errors = errors_of(c.call);
        // Exactly one error is expected: a call that reports its mistake twice does not pass.
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_NE(errors[0].find(c.error_part), std::string::npos) << c.name << ": " << errors[0];
    }
}

TEST(Errors, AnInvalidCommandBufferRunsNothingOfItsSubmission) {
    Device& device = test_device();
    Texture target = make_texture(8, 8, TextureFormat::Rgba16Float,
                                  TextureUsage::RenderAttachment | TextureUsage::CopySrc);
    Texture other = make_texture(8, 8, TextureFormat::Rgba16Float, TextureUsage::CopySrc);
    auto errors = errors_of([&] {
        CommandEncoder good = device.create_command_encoder("good");
        good.render_pass({"clear", target, Color{1, 1, 1, 1}, {}});
        CommandEncoder bad = device.create_command_encoder("bad");
        // The row length of 100 is not a multiple of 256 and makes this recording invalid, which
        // gives the first error. The refused submission gives the second.
        bad.copy_texture_to_buffer({other}, {readback_buffer(64), 0, 100, 1}, {8, 1});
        // The valid clear to ones comes first, so running even part of the submission would show
        // in the target.
        device.queue().submit({std::move(good).finish(), std::move(bad).finish()});
    });
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[1].find("\"bad\": it is invalid"), std::string::npos) << errors[1];
    testing::CleanScope clean;
    // The refused submission never touched the target, so the readback is its first use and finds
    // zeros from the clear that Translator::use records.
    for (std::byte b : testing::read_texture(target)) ASSERT_EQ(b, std::byte{0});
}

TEST(Errors, SubmittingWorkThatUsesAMappedBufferIsRefused) {
    Device& device = test_device();
    Texture t = make_texture(8, 1, TextureFormat::Rgba16Float, TextureUsage::CopySrc);
    Buffer b = readback_buffer(256);
    bool mapped = false;
    b.map_async([&](bool ok) { mapped = ok; });
    ASSERT_TRUE(device.wait().has_value());
    ASSERT_TRUE(mapped);
    auto errors = errors_of([&] {
        CommandEncoder encoder = device.create_command_encoder("into mapped");
        // Recording this copy raises nothing; the mapping is looked at only on submission, hence
        // the single error.
        encoder.copy_texture_to_buffer({t}, {b, 0, 256, 1}, {8, 1});
        device.queue().submit({std::move(encoder).finish()});
    });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("mapped"), std::string::npos);
    b.unmap();
}

TEST(Errors, ErrorsWithoutAScopeReachTheUncapturedHandler) {
    auto instance = Instance::create();
    ASSERT_TRUE(instance);
    auto adapter = instance->request_adapter();
    ASSERT_TRUE(adapter);
    auto device = adapter->request_device({"own", default_limits()});
    ASSERT_TRUE(device);
    std::vector<std::string> seen;
    device->set_uncaptured_error_handler([&](std::string_view e) { seen.emplace_back(e); });
    device->create_texture({"too big", 100000, 1, TextureFormat::Rgba16Float, TextureUsage::CopySrc});
    ASSERT_EQ(seen.size(), 1u);
    // The limit of 8192 comes from default_limits, requested above, and the text from
    // descriptor_problem wrapped by labelled. A change to any of these has to be matched here.
    EXPECT_EQ(seen[0], "texture \"too big\": the size 100000 x 1 is outside 1 to 8192");
}

}  // namespace
}  // namespace platform::gpu
