// Render and compute passes through the interface against the same arithmetic on the processor.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>

#include "platform/gpu/half.hpp"
#include "platform/gpu/pipeline_cache.hpp"
#include "platform/gpu/uniform_ring.hpp"
#include "shaders/test_kernels.hpp"
#include "test_device.hpp"

namespace platform::gpu {
namespace {

using testing::CleanScope;
using testing::test_device;

constexpr std::uint32_t W = 21, H = 13;  // not multiples of the workgroup size

// Uploaded byte for byte as the uniform block, so the order and size of the fields are part of the
// contract with the shader. Draws given {} get all zeros.
struct Params {
    std::array<float, 4> scale, bias;
};

// The kernels' arithmetic on the processor, rounded to half precision as the target stores it.
std::vector<std::uint16_t> scale_on_processor(const std::vector<std::uint16_t>& in, const Params& p) {
    std::vector<std::uint16_t> out(in.size());
    // Four halves make a texel, so i % 4 picks the channel. Each result is rounded once, on being
    // stored, so feeding one call's output to the next repeats the rounding that happens between
    // two passes.
    for (std::size_t i = 0; i < in.size(); ++i)
        out[i] = float_to_half(half_to_float(in[i]) * p.scale[i % 4] + p.bias[i % 4]);
    return out;
}

// Copies the bytes instead of casting the pointer, which avoids aliasing trouble. The byte count
// has to be even, because the vector is sized from half of it and the copy takes all of it.
std::vector<std::uint16_t> halves_of(const std::vector<std::byte>& bytes) {
    std::vector<std::uint16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), bytes.size());
    return out;
}

// GoogleTest builds a new fixture for each test, so the pipeline cache starts empty every time and
// a test can check its exact size. The device behind it is the shared one.
class Passes : public ::testing::Test {
protected:
    // The trailing true on binding 0 makes the uniform buffer's offset dynamic: it is given with
    // each draw or dispatch and is not fixed in the bind group. The compute layout adds a storage
    // texture at binding 2, since a compute pass has no render target to write to.
    Passes()
        : device(test_device()),
          module(device.create_shader_module(shader_test_kernels())),
          render_layout(device.create_bind_group_layout(
              "scale render", {{0, BindingType::UniformBuffer, VisibleFragment, true},
                               {1, BindingType::SampledTexture, VisibleFragment}})),
          compute_layout(device.create_bind_group_layout(
              "scale compute", {{0, BindingType::UniformBuffer, VisibleCompute, true},
                                {1, BindingType::SampledTexture, VisibleCompute},
                                {2, BindingType::StorageTexture, VisibleCompute}})),
          pipelines(device, module, device.create_pipeline_layout("scale render", {render_layout}),
                    "vs"),
          compute(device.create_compute_pipeline(
              {"scale compute", device.create_pipeline_layout("scale compute", {compute_layout}),
               module, "cs_scale"})),
          ring(device, "test params", sizeof(Params)) {}

    // Pushes the parameters into the ring and binds them with the given textures. The buffer is
    // bound at offset 0 and the slice's real position goes in as the one dynamic offset; putting
    // it in both places would count it twice. Callers pass only bindings 1 and up, as entry 0 is
    // inserted here.
    BoundGroup params_group(const BindGroupLayout& layout, const Params& p,
                            std::vector<BindGroupEntry> textures) {
        UniformSlice slice = ring.push(std::as_bytes(std::span(&p, 1)));
        textures.insert(textures.begin(), {0, BufferBinding{slice.buffer, 0, sizeof(Params)}});
        return {0, device.create_bind_group({"scale", layout, std::move(textures)}), {slice.offset}};
    }

    // The pipeline is always the Rgba16Float one, so the draw fits only targets of that format;
    // the refusal test below relies on this to provoke a format mismatch.
    Draw draw(const Texture& input, const Params& p) {
        return {pipelines.get("fs_scale", TextureFormat::Rgba16Float),
                {params_group(render_layout, p, {{1, input}})}};
    }

    // Group counts are rounded up so that the edges are covered: 21 x 13 texels give 3 x 2 groups
    // of 8 x 8, or 24 x 16 invocations, some of which fall outside the texture.
    Dispatch dispatch(const Texture& input, const Texture& output, const Params& p) {
        return {compute, {params_group(compute_layout, p, {{1, input}, {2, output}})},
                (W + 7) / 8, (H + 7) / 8};
    }

    // Members are initialised in this order, whatever the constructor's list says. The module and
    // the layouts must stay ahead of the pipelines made from them, and the device ahead of
    // everything.
    Device device;
    ShaderModule module;
    BindGroupLayout render_layout, compute_layout;
    RenderPipelineCache pipelines;
    ComputePipeline compute;
    UniformRing ring;
};

std::vector<std::uint16_t> pattern() {
    std::vector<std::uint16_t> in(W * H * 4);
    // Gives multiples of 1/8 from -1.5 to 3, all exact in half precision. The cast to int comes
    // before the subtraction because an unsigned i % 37 below 12 would wrap. A row holds 84
    // halves, which 37 does not divide, so neighbouring rows differ and a shifted row would show.
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = float_to_half(float(int(i % 37) - 12) / 8);
    return in;
}

TEST_F(Passes, RenderThenComputeAgreeWithTheProcessor) {
    CleanScope clean;
    // Every channel has its own scale and bias, so swapped channels or mixed-up parameter slices
    // change the result. The first red value is -1.5: the render pass makes it -1.5 * 0.5 + 0.25 =
    // -0.5, and the compute pass -0.5 * 3 + 0 = -1.5.
    const Params first{{0.5f, 2, -1, 1}, {0.25f, 0, 1, 0}};
    const Params second{{3, 1, 0.125f, -2}, {0, -0.5f, 0, 4}};
    const auto in = pattern();
    Texture source = testing::make_texture(W, H, TextureFormat::Rgba16Float, testing::all_usages);
    Texture middle = testing::make_texture(W, H, TextureFormat::Rgba16Float, testing::all_usages);
    Texture out = testing::make_texture(W, H, TextureFormat::Rgba16Float, testing::all_usages);
    // A texel takes 8 bytes, so tight rows are W * 8 = 168 bytes long.
    device.queue().write_texture({source}, std::as_bytes(std::span(in)), {0, W * 8, H}, {W, H});

    CommandEncoder encoder = device.create_command_encoder("passes");
    // Both passes go into one encoder, so the compute pass must see what the render pass wrote to
    // middle without a submit or wait between them.
    encoder.render_pass({"fs_scale", middle, Color{}, {draw(source, first)}});
    encoder.compute_pass({"cs_scale", {dispatch(middle, out, second)}});
    device.queue().submit({std::move(encoder).finish()});

    const auto expect_middle = scale_on_processor(in, first);
    EXPECT_EQ(halves_of(testing::read_texture(middle)), expect_middle);
    EXPECT_EQ(halves_of(testing::read_texture(out)), scale_on_processor(expect_middle, second));
    // One draw with one entry point and one format makes one cached pipeline; the compute pipeline
    // is created directly on the device and does not count.
    EXPECT_EQ(pipelines.size(), 1u);
}

TEST_F(Passes, TextureReadByARecordedPassCanBeItsSuccessorsTarget) {
    CleanScope clean;
    const Params p{{2, 2, 2, 2}, {1, 1, 1, 1}};
    const auto in = pattern();
    Texture a = testing::make_texture(W, H, TextureFormat::Rgba16Float, testing::all_usages);
    Texture b = testing::make_texture(W, H, TextureFormat::Rgba16Float, testing::all_usages);
    device.queue().write_texture({a}, std::as_bytes(std::span(in)), {0, W * 8, H}, {W, H});

    CommandEncoder encoder = device.create_command_encoder("ping pong");
    // Each pass maps v to 2v + 1 and the textures swap roles between passes. A value of -1.5
    // becomes -2 in b, then -3 in a, then -5 in b, so at the end a holds two steps and b three.
    encoder.render_pass({"a to b", b, Color{}, {draw(a, p)}});
    encoder.render_pass({"b to a", a, Color{}, {draw(b, p)}});
    encoder.render_pass({"a to b", b, Color{}, {draw(a, p)}});
    device.queue().submit({std::move(encoder).finish()});

    const auto once = scale_on_processor(in, p);
    const auto twice = scale_on_processor(once, p);
    EXPECT_EQ(halves_of(testing::read_texture(a)), twice);
    EXPECT_EQ(halves_of(testing::read_texture(b)), scale_on_processor(twice, p));
}

TEST_F(Passes, ReadOnlyStorageBufferFeedsAFragmentEntry) {
    CleanScope clean;
    BindGroupLayout layout = device.create_bind_group_layout(
        "table", {{0, BindingType::UniformBuffer, VisibleFragment, true},
                  {1, BindingType::SampledTexture, VisibleFragment},
                  {2, BindingType::ReadOnlyStorageBuffer, VisibleFragment}});
    // This layout has a third binding, so the fixture's cache, built on the render layout, cannot
    // serve here and the test makes its own.
    RenderPipelineCache cache(device, module, device.create_pipeline_layout("table", {layout}), "vs");
    std::vector<float> column(W);
    for (std::uint32_t x = 0; x < W; ++x) column[x] = float(x) / 4;
    Buffer table = device.create_buffer_init("table", BufferUsage::Storage, std::as_bytes(std::span(column)));
    const auto in = pattern();
    Texture source = testing::make_texture(W, H, TextureFormat::Rgba16Float, testing::all_usages);
    Texture out = testing::make_texture(W, H, TextureFormat::Rgba16Float, testing::all_usages);
    device.queue().write_texture({source}, std::as_bytes(std::span(in)), {0, W * 8, H}, {W, H});
    // The expected values use no scale or bias, so nothing is pushed as data; the slice is there
    // because the layout still demands a buffer at binding 0.
    UniformSlice slice = ring.push({});
    BindGroup group = device.create_bind_group(
        {"table", layout,
         {{0, BufferBinding{slice.buffer, 0, sizeof(Params)}}, {1, source}, {2, BufferBinding{table}}}});
    CommandEncoder encoder = device.create_command_encoder("table");
    encoder.render_pass({"fs_table", out, Color{}, {{cache.get("fs_table", TextureFormat::Rgba16Float),
                                                     {{0, group, {slice.offset}}}}}});
    device.queue().submit({std::move(encoder).finish()});
    std::vector<std::uint16_t> expect(in.size());
    // i / 4 is the texel and its remainder by W the column: i = 84 is texel 21, which is column 0
    // of the second row.
    for (std::size_t i = 0; i < in.size(); ++i)
        expect[i] = float_to_half(half_to_float(in[i]) + column[(i / 4) % W]);
    EXPECT_EQ(halves_of(testing::read_texture(out)), expect);
}

TEST_F(Passes, BadPipelinesBindGroupsAndDrawsAreRefused) {
    // Each texture is given just the usages its cases need, so that a call fails for the reason
    // named in its case and for no other.
    Texture sampled = testing::make_texture(W, H, TextureFormat::Rgba16Float, TextureUsage::TextureBinding);
    Texture plain = testing::make_texture(W, H, TextureFormat::Rgba16Float, TextureUsage::CopySrc);
    Texture target = testing::make_texture(W, H, TextureFormat::Rgba16Float, testing::all_usages);
    UniformSlice slice = ring.push({});
    const BufferBinding params{slice.buffer, 0, sizeof(Params)};
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* error_part;
    };
    const Case cases[] = {
        {"unknown fragment entry", [&] { pipelines.get("fs_missing", TextureFormat::Rgba16Float); },
         "no fragment entry \"fs_missing\""},
        {"compute entry as fragment entry", [&] { pipelines.get("cs_scale", TextureFormat::Bgra8Unorm); },
         "no fragment entry \"cs_scale\""},
        {"texture without TextureBinding",
         [&] { device.create_bind_group({"g", render_layout, {{0, params}, {1, plain}}}); },
         "lacks TextureBinding"},
        {"missing entry", [&] { device.create_bind_group({"g", render_layout, {{0, params}}}); },
         "it has 1 entries, the layout 2"},
        {"buffer where a texture belongs",
         [&] { device.create_bind_group({"g", render_layout, {{0, params}, {1, params}}}); },
         "needs a texture"},
        {"wrong dynamic offset count",
         [&] {
             // The group itself is valid. The error comes from the pass, where the list of dynamic
             // offsets is left empty although binding 0 needs one.
             BindGroup g = device.create_bind_group({"g", render_layout, {{0, params}, {1, sampled}}});
             CommandEncoder e = device.create_command_encoder("e");
             e.render_pass({"p", target, Color{}, {{pipelines.get("fs_scale", TextureFormat::Rgba16Float), {{0, g, {}}}}}});
         },
         "needs 1 dynamic offsets"},
        {"target bound as input",
         [&] { CommandEncoder e = device.create_command_encoder("e"); e.render_pass({"p", target, Color{}, {draw(target, {})}}); },
         "also bound as a resource"},
        {"pipeline format differs from the target's",
         [&] {
             Texture bgra = testing::make_texture(W, H, TextureFormat::Bgra8Unorm, TextureUsage::RenderAttachment);
             CommandEncoder e = device.create_command_encoder("e");
             e.render_pass({"p", bgra, Color{}, {draw(sampled, {})}});
         },
         "draws Rgba16Float, the target is Bgra8Unorm"},
    };
    for (const Case& c : cases) {
        auto errors = testing::errors_of(c.call);
        // Exactly one error is required, so a follow-on error from the same call fails the case
        // too. ASSERT also leaves the test before errors[0] is read from an empty list.
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_NE(errors[0].find(c.error_part), std::string::npos) << c.name << ": " << errors[0];
    }
}

TEST_F(Passes, ClearWithoutDrawsFillsTheTargetAndLoadKeepsIt) {
    CleanScope clean;
    Texture t = testing::make_texture(W, H, TextureFormat::Bgra8Unorm,
                                      TextureUsage::RenderAttachment | TextureUsage::CopySrc);
    CommandEncoder encoder = device.create_command_encoder("clear");
    encoder.render_pass({"clear", t, Color{1, 0, 0, 1}, {}});
    // With no clear colour the pass loads the existing contents, so the red from the first pass
    // has to survive it.
    encoder.render_pass({"load", t, std::nullopt, {}});
    device.queue().submit({std::move(encoder).finish()});
    auto bytes = testing::read_texture(t);
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        // Bgra8Unorm stores blue, green, red, alpha.
        ASSERT_EQ(int(bytes[i]), 0);
        ASSERT_EQ(int(bytes[i + 2]), 255);
        ASSERT_EQ(int(bytes[i + 3]), 255);
    }
}

TEST_F(Passes, UniformRingReusesABlockOnlyWhenNothingHoldsIt) {
    UniformRing small(device, "small ring", 16, 256);  // one slice per block
    UniformSlice first = small.push({});
    UniformSlice second = small.push({});
    EXPECT_NE(first.buffer, second.buffer);  // the first block is still held
    // Kept as a bare address, used only for comparison, so that the test itself does not hold on
    // to the block.
    const auto first_state = first.buffer.state().get();
    first = {};
    second = {};
    // Both blocks are free by now, and the ring is expected to take the first one again, from its
    // start.
    UniformSlice third = small.push({});
    EXPECT_EQ(third.buffer.state().get(), first_state);
    EXPECT_EQ(third.offset, 0u);
}

}  // namespace
}  // namespace platform::gpu
