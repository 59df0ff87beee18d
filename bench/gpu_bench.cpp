// Upload and read-back of frames, and one full-frame pass, on the process's GPU device.

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "gpu/device.hpp"
#include "gpu/readback.hpp"
#include "platform/gpu/half.hpp"
#include "platform/gpu/uniform_ring.hpp"
#include "shaders/bench_kernels.hpp"

namespace {

namespace pg = platform::gpu;

constexpr pg::TextureUsage frame_usage = pg::TextureUsage::CopySrc | pg::TextureUsage::CopyDst |
                                         pg::TextureUsage::TextureBinding |
                                         pg::TextureUsage::RenderAttachment;

pg::Texture frame_texture(const gpu::GpuDevice& device, std::uint32_t w, std::uint32_t h) {
    return device.device.create_texture({"bench frame", w, h, pg::TextureFormat::Rgba16Float, frame_usage});
}

void upload_and_read_back(benchmark::State& state) {
    const auto& device = gpu::gpu_device();
    if (!device) return state.SkipWithError(device.error().text().c_str());
    const auto w = std::uint32_t(state.range(0)), h = std::uint32_t(state.range(1));
    std::vector<std::uint16_t> halves(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < halves.size(); ++i) halves[i] = pg::float_to_half(float(i % 255) / 255);
    pg::Texture texture = frame_texture(*device, w, h);
    gpu::GpuCompositor compositor(*device);
    for (auto _ : state) {
        device->queue.write_texture({texture}, std::as_bytes(std::span(halves)), {0, w * 8, h}, {w, h});
        auto picture = gpu::download_frame(compositor, {texture, w, h, 4});
        if (!picture) return state.SkipWithError(picture.error().message.c_str());
        benchmark::DoNotOptimize(picture);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(upload_and_read_back)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime();

void full_frame_pass(benchmark::State& state) {
    const auto& device = gpu::gpu_device();
    if (!device) return state.SkipWithError(device.error().text().c_str());
    const pg::Device& d = device->device;
    const auto w = std::uint32_t(state.range(0)), h = std::uint32_t(state.range(1));
    pg::ShaderModule module = d.create_shader_module(shader_bench_kernels());
    pg::BindGroupLayout layout = d.create_bind_group_layout(
        "bench", {{0, pg::BindingType::UniformBuffer, pg::VisibleFragment, true},
                  {1, pg::BindingType::SampledTexture, pg::VisibleFragment}});
    pg::RenderPipeline pipeline = d.create_render_pipeline(
        {"fs_scale", d.create_pipeline_layout("bench", {layout}), module, "vs", "fs_scale",
         pg::TextureFormat::Rgba16Float});
    pg::UniformRing ring(d, "bench params", 16);
    pg::Texture source = frame_texture(*device, w, h), target = frame_texture(*device, w, h);
    const std::array<float, 4> scale{0.5f, 0.5f, 0.5f, 1};
    for (auto _ : state) {
        pg::UniformSlice slice = ring.push(std::as_bytes(std::span(scale)));
        pg::BindGroup group = d.create_bind_group(
            {"bench", layout, {{0, pg::BufferBinding{slice.buffer, 0, 16}}, {1, source}}});
        pg::CommandEncoder encoder = d.create_command_encoder("bench");
        encoder.render_pass({"fs_scale", target, pg::Color{}, {{pipeline, {{0, group, {slice.offset}}}}}});
        device->queue.submit({std::move(encoder).finish()});
        gpu::wait_device(d);
        std::swap(source, target);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(full_frame_pass)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
