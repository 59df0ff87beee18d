/*
 * Holds the shared machinery of GPU drawing: pooled textures, full-picture shader passes, clears
 * and the submission of encoded work. A pass takes a target from the pool, pushes its parameters
 * into the uniform buffer, binds its inputs and is encoded; count_pass then counts it and submits
 * the encoder once enough passes have gathered. Pictures own their textures through shared
 * pointers, and a texture goes back to being reusable when the last picture holding it is gone.
 */
#include "compositor/gpu_compositor.hpp"

#include <algorithm>
#include <cstring>

#include "base/log.hpp"
#include "shaders/compositor_box_blur.hpp"
#include "shaders/compositor_kernels.hpp"

namespace compositor {

namespace pg = platform::gpu;

namespace {

constexpr std::string_view log_target = "compositor::gpu";
// One set of uses for every pooled texture, so that an idle one can serve as a render target, a
// compute target or an input alike.
constexpr pg::TextureUsage pooled_usage =
    pg::TextureUsage::CopySrc | pg::TextureUsage::CopyDst | pg::TextureUsage::TextureBinding |
    pg::TextureUsage::StorageBinding | pg::TextureUsage::RenderAttachment;
// Holds 64 floats, which is 16 rows of four; run_pass relies on the same figure.
constexpr std::uint32_t params_bytes = 256;
constexpr std::uint32_t stages = pg::VisibleFragment | pg::VisibleCompute;

pg::BindGroupLayout make_kernels_layout(const pg::Device& device) {
    return device.create_bind_group_layout(
        "compositor kernels", {{0, pg::BindingType::UniformBuffer, stages, true},
                               {1, pg::BindingType::SampledTexture, stages},
                               {2, pg::BindingType::SampledTexture, stages},
                               {3, pg::BindingType::SampledTexture, stages},
                               {4, pg::BindingType::ReadOnlyStorageBuffer, pg::VisibleFragment}});
}

pg::BindGroupLayout make_box_layout(const pg::Device& device) {
    return device.create_bind_group_layout(
        "compositor box blur", {{0, pg::BindingType::UniformBuffer, stages, true},
                                {1, pg::BindingType::SampledTexture, stages},
                                {2, pg::BindingType::StorageTexture, pg::VisibleCompute}});
}

// Rgba16Float takes eight bytes a pixel, so a 1920 x 1080 texture counts as 16,588,800 bytes.
std::uint64_t texture_bytes(const PooledTexture& t) {
    return std::uint64_t(t.texture.width()) * t.texture.height() * 8;
}

bool idle(const SharedTexture& t) {
    // The pool's own reference is the one left when no picture uses the texture.
    return t.use_count() == 1;
}

// Releases idle textures oldest first until the idle total is within the budget.
void release_idle_beyond(std::vector<SharedTexture>& pool, std::uint64_t budget) {
    std::uint64_t total = 0;
    for (const SharedTexture& t : pool)
        if (idle(t)) total += texture_bytes(*t);
    // New textures are appended, so walking from the front meets the oldest first. With idle
    // textures of 30, 20 and 10 bytes and a budget of 35, the total of 60 drops to 30 once the
    // first goes, and the others stay. Textures in use are neither counted nor released.
    std::erase_if(pool, [&](const SharedTexture& t) {
        if (total <= budget || !idle(t)) return false;
        total -= texture_bytes(*t);
        return true;
    });
}

}  // namespace

void count_pass(GpuCompositor& c, std::string_view entry) {
    auto it = c.counters.passes.find(entry);
    // The name is copied into a string only the first time an entry is counted.
    if (it == c.counters.passes.end()) it = c.counters.passes.emplace(std::string(entry), 0).first;
    ++it->second;
    // Submits what has gathered. Callers count a pass after encoding it, so the pass is part of
    // the submission it triggers.
    if (++c.core.pass_count >= passes_per_submission) finish_gpu_encoder(c);
}

GpuCompositor::GpuCompositor(gpu::GpuDevice device_, GpuCacheBudgets budgets)
    : core(std::move(device_)),
      making_(std::in_place, core),
      kernels_layout(make_kernels_layout(device())),
      kernels_pipeline_layout(
          device().create_pipeline_layout("compositor kernels", {kernels_layout})),
      pipelines(device(), device().create_shader_module(shader_compositor_kernels()),
                kernels_pipeline_layout, "vs"),
      params(device(), "compositor params", params_bytes),
      box_layout(make_box_layout(device())),
      box_pipeline(device().create_compute_pipeline(
          {"compositor box blur",
           device().create_pipeline_layout("compositor box blur", {box_layout}),
           device().create_shader_module(shader_compositor_box_blur()), "box_pass"})),
      blank(device().create_texture(
          {"compositor image", 1, 1, pg::TextureFormat::Rgba16Float, pooled_usage})),
      empty_table(device().create_buffer({"compositor empty table", 64, pg::BufferUsage::Storage})),
      layer_cache(budgets.layers),
      mask_cache(budgets.masks) {
    // Needed only while the members above are being made, so it ends with the construction.
    making_.reset();
}

std::string too_large_text(std::uint64_t width, std::uint64_t height) {
    return std::to_string(width) + " x " + std::to_string(height) +
           " image is larger than this graphics card holds";
}

SharedTexture acquire_texture(GpuCompositor& c, std::uint64_t width, std::uint64_t height) {
    const gpu::ErrorCapture capture(c.core);
    // At least 1, so the clamps below have a valid range even if the device reports 0.
    const std::uint64_t largest = std::max<std::uint64_t>(c.core.device.max_texture_side(), 1);
    if (width > largest || height > largest) {
        const std::string text = "a " + too_large_text(width, height);
        base::log_record(spdlog::level::err, log_target, "compositor: " + text);
        // An oversized request is logged each time, but an earlier error is kept as the first. The
        // call still returns a texture, clamped to the largest side, so callers need no failure
        // path.
        if (!c.core.first_error) c.core.first_error = text;
    }
    // Zero sides become 1: a request for 0 x 50 gets a 1 x 50 texture.
    const auto w = std::uint32_t(std::clamp<std::uint64_t>(width, 1, largest));
    const auto h = std::uint32_t(std::clamp<std::uint64_t>(height, 1, largest));
    // Returning a copy of the pointer raises the use count, so the texture stops being idle at
    // once. The contents are whatever the last use left, so the pass must write the whole target.
    for (const SharedTexture& t : c.pool)
        if (idle(t) && t->texture.width() == w && t->texture.height() == h) return t;
    // Trims the idle textures before making another, when none of the right size could be reused.
    release_idle_beyond(c.pool, c.idle_budget);
    auto made = std::make_shared<PooledTexture>(PooledTexture{c.device().create_texture(
        {"compositor image", w, h, pg::TextureFormat::Rgba16Float, pooled_usage})});
    c.pool.push_back(made);
    return made;
}

GpuPicture run_pass(GpuCompositor& c, std::string_view entry, std::uint64_t width,
                    std::uint64_t height, std::span<const GpuPicture> inputs,
                    std::span<const ParamRow> rows, const pg::Buffer* table) {
    const gpu::ErrorCapture capture(c.core);
    const std::string name(entry);
    const pg::RenderPipeline& pipeline = c.pipelines.get(name, pg::TextureFormat::Rgba16Float);
    SharedTexture target = acquire_texture(c, width, height);

    std::array<float, 64> block{};
    // Rows past the sixteenth are dropped, and unused rows stay zero in the block.
    const std::size_t used = std::min<std::size_t>(rows.size(), 16);
    std::memcpy(block.data(), rows.data(), used * sizeof(ParamRow));
    const pg::UniformSlice slice = c.params.push(std::as_bytes(std::span(block)));

    const auto input = [&](std::size_t i) {
        // A missing input binds the 1 x 1 blank texture, because the layout requires every slot to
        // be filled.
        return i < inputs.size() && inputs[i].texture ? inputs[i].texture->texture : c.blank;
    };
    // The buffer is bound from offset 0 and the slice's own position is given as the dynamic
    // offset of the draw, which the layout allows for binding 0.
    pg::BindGroup group =
        c.device().create_bind_group({name,
                                      c.kernels_layout,
                                      {{0, pg::BufferBinding{slice.buffer, 0, params_bytes}},
                                       {1, input(0)},
                                       {2, input(1)},
                                       {3, inputs.size() == 3 ? input(2) : c.blank},
                                       {4, pg::BufferBinding{table ? *table : c.empty_table}}}});
    c.core.encoder().render_pass(
        {name, target->texture, pg::Color{}, {pg::Draw{pipeline, {{0, group, {slice.offset}}}}}});
    if (c.pass_log)
        c.pass_log->push_back({name, width, height, {rows.begin(), rows.begin() + used}});
    count_pass(c, entry);
    // The picture keeps the size asked for, even where the texture was clamped. Its channel count
    // comes from the first input, or is 4 when there is none.
    return {std::move(target), width, height, inputs.empty() ? 4 : inputs[0].channels};
}

GpuPicture clear_picture(GpuCompositor& c, std::uint64_t width, std::uint64_t height,
                         std::array<float, 4> colour) {
    const gpu::ErrorCapture capture(c.core);
    SharedTexture target = acquire_texture(c, width, height);
    // The pass has no draws; clearing the target to the colour is all it does.
    c.core.encoder().render_pass({"compositor blank",
                                  target->texture,
                                  pg::Color{colour[0], colour[1], colour[2], colour[3]},
                                  {}});
    if (c.pass_log) c.pass_log->push_back({"compositor blank", width, height, {colour}});
    count_pass(c, "compositor blank");
    return {std::move(target), width, height, 4};
}

bool finish_gpu_encoder(GpuCompositor& c) {
    return gpu::finish_gpu_encoder(c.core);
}

}  // namespace compositor
