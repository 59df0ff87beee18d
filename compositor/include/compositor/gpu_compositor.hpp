#pragma once
// The GPU compositor's state and the primitives every GPU pass goes through: textures from a
// pool reused by exact size, one fragment entry of "compositor kernels" drawn over a whole
// target (run_pass), a target filled with one colour (clear_picture) and submission.
//
// A compositor is made, used and dropped on one thread (an export draw worker) and takes no
// lock; the device and its queue are shared. Every operation here that calls the device runs
// inside the compositor's error capture, so the device errors of its work are its own, whatever
// else the thread has open; they are folded into its failure text at each submission and
// read-back.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compositor/frame_renderer.hpp"
#include "compositor/picture_cache.hpp"
#include "gpu/compositor.hpp"
#include "platform/gpu/pipeline_cache.hpp"
#include "platform/gpu/uniform_ring.hpp"

namespace compositor {

// A texture of the pool: Rgba16Float with all five usages. Idle while the pool holds the only
// reference.
struct PooledTexture {
    platform::gpu::Texture texture;
};
using SharedTexture = std::shared_ptr<PooledTexture>;

// A picture on the GPU: linear, premultiplied light. The sides are those asked for; the
// texture may be smaller when they were clamped to the device. `channels` travels with the
// picture (1 for mask coverages); the texture always has four.
struct GpuPicture {
    SharedTexture texture;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint64_t channels = 4;
};

// A layer's content on the GPU before placement: where its top-left pixel corner lies in layer
// units, and its pixels per layer unit.
struct PlacedGpuPicture {
    GpuPicture picture;
    raster::Point2d origin{};
    double scale = 1;
};

using ParamRow = std::array<float, 4>;

// One recorded pass, kept while the compositor's pass log is on.
struct PassRecord {
    std::string entry;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::vector<ParamRow> rows;
};

// What the compositor did, for tests that check its behaviour by counts rather than time.
struct GpuCounters {
    std::map<std::string, std::uint64_t, std::less<>> passes;  // by entry
    std::uint64_t uploads = 0;
    std::uint64_t masks_rasterised = 0;
    std::uint64_t cache_hits = 0;
};

// The mask cache's budget.
inline constexpr std::uint64_t mask_cache_budget = 268435456;

// Idle pooled textures above this many bytes are released, oldest first.
inline constexpr std::uint64_t idle_pool_budget = 512ull << 20;

// The byte budgets of a compositor's picture caches.
struct GpuCacheBudgets {
    std::uint64_t layers = PictureCache<PlacedGpuPicture>::renderer_budget;
    std::uint64_t masks = mask_cache_budget;
};

class GpuCompositor {
  public:
    // Builds the modules, layouts, blank texture and empty table; waits for nothing.
    explicit GpuCompositor(gpu::GpuDevice device, GpuCacheBudgets budgets = {});

    // Pending encoder, pass count, submissions and the first failure text.
    gpu::GpuCompositor core;

  private:
    // Open while the members below are made, so that the device errors of making them are ours.
    std::optional<gpu::ErrorCapture> making_;

  public:
    platform::gpu::BindGroupLayout kernels_layout;
    platform::gpu::PipelineLayout kernels_pipeline_layout;
    platform::gpu::RenderPipelineCache pipelines;
    platform::gpu::UniformRing params;
    // The running-sum box pass "compositor box blur".
    platform::gpu::BindGroupLayout box_layout;
    platform::gpu::ComputePipeline box_pipeline;
    platform::gpu::Texture blank;
    platform::gpu::Buffer empty_table;
    // Packed lookup tables by table id; emptied before a 17th is added.
    std::map<std::array<std::uint8_t, 32>, platform::gpu::Buffer> lut_buffers;
    std::vector<SharedTexture> pool;  // oldest first
    std::uint64_t idle_budget = idle_pool_budget;
    // Whole descriptions, transitions, uploaded pixel sources and rasterised shapes and text.
    PictureCache<PlacedGpuPicture> layer_cache;
    // Feathered mask coverages (gpu_masks.hpp), within 256 MiB.
    PictureCache<GpuPicture> mask_cache;
    // Draws the shapes and text sources, as the processor renderer's does; a shapes or text
    // source met without one leaves the failure text set.
    std::unique_ptr<VectorRasteriser> vectors = process_layer_vectors();
    // The kernel of each layer effect.
    raster::CpuEffect (*effect_kernel)(const raster::LayerEffect&) = &raster::as_cpu_effect;
    GpuCounters counters;
    // Every pass recorded while engaged.
    std::optional<std::vector<PassRecord>> pass_log;

    const platform::gpu::Device& device() const { return core.device.device; }
};

// Passes recorded after a submission before the next one is made.
inline constexpr std::uint64_t passes_per_submission = 256;

// "a {} x {} image is larger than this graphics card holds"
std::string too_large_text(std::uint64_t width, std::uint64_t height);

// A pooled texture for a width x height target, each side clamped to 1 .. the device's
// largest. A side above the largest logs "compositor: " + too_large_text at error level and
// becomes the failure text unless one is waiting. An idle texture of exactly that size is
// shared again; else idle textures beyond the idle budget are released oldest first and a new
// one is made.
SharedTexture acquire_texture(GpuCompositor& compositor, std::uint64_t width, std::uint64_t height);

// Draws fragment entry `entry` over a new width x height target with 1 to 3 inputs at bindings
// 1 to 3 (the blank texture where fewer), the first 16 rows as parameters (the rest zero) and
// `table` at binding 4 (an empty one when absent). The result has the first input's channels.
// Every 256th pass since a submission submits.
GpuPicture run_pass(GpuCompositor& compositor, std::string_view entry, std::uint64_t width,
                    std::uint64_t height, std::span<const GpuPicture> inputs,
                    std::span<const ParamRow> rows = {},
                    const platform::gpu::Buffer* table = nullptr);

// A width x height picture of one premultiplied colour.
GpuPicture clear_picture(GpuCompositor& compositor, std::uint64_t width, std::uint64_t height,
                         std::array<float, 4> colour);

// Counts one recorded pass of `entry`; the 256th since a submission submits.
void count_pass(GpuCompositor& compositor, std::string_view entry);

// Submits the pending work and takes the scope's device errors; true when any came.
bool finish_gpu_encoder(GpuCompositor& compositor);

}  // namespace compositor
