// A frame drawn by the GPU walk (read back included) beside the processor walk drawing the
// same frame, at 1080p and 4K: a picture laid normal and multiplied, one of them under a
// feathered mask, over a background. The picture moves every frame, so only its upload is
// cached. The ratio of the two times tells whether the device is worth using for exports.

#include <benchmark/benchmark.h>

#include <random>

#include "compositor/frame_renderer.hpp"
#include "compositor/gpu_walk.hpp"
#include "gpu/readback.hpp"

namespace {

using namespace compositor;

raster::Picture noise_picture(std::uint64_t w, std::uint64_t h) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<float> s(w * h * 4);
    for (std::size_t i = 0; i < w * h; ++i) {
        const float a = unit(rng);
        for (int c = 0; c < 3; ++c) s[i * 4 + c] = unit(rng) * a;
        s[i * 4 + 3] = a;
    }
    return *raster::Picture::from_rgba_f32(std::move(s), w, h, 4);
}

FrameDescription frame_at(const raster::Picture& picture, std::uint32_t w, std::uint32_t h, int i) {
    FrameDescription d;
    d.width = w;
    d.height = h;
    d.background = raster::Rgba{0.1f, 0.2f, 0.3f, 1};
    const double shift = 0.001 * i;  // a new description every frame
    for (const auto& [blend, masked] :
         {std::pair{raster::BlendMode::Normal, false}, {raster::BlendMode::Multiply, true}}) {
        LayerSample s;
        s.source = PixelsSource{picture, double(w), double(h)};
        s.matrix = {1, 0, 0, 1, shift + (masked ? 30 : 0), 10};
        s.opacity = 0.8f;
        if (masked) {
            raster::FrameMask m;
            m.path.closed = true;
            const double x1 = w * 0.8, y1 = h * 0.8;
            m.path.vertices = {{{w * 0.2, h * 0.2}, {0, 0}, {0, 0}},
                               {{x1, h * 0.2}, {0, 0}, {0, 0}},
                               {{x1, y1}, {0, 0}, {0, 0}},
                               {{w * 0.2, y1}, {0, 0}, {0, 0}}};
            m.feather = 8;
            s.masks = {m};
        }
        FrameLayer l;
        l.blend = blend;
        l.samples = {s};
        d.layers.push_back(l);
    }
    return d;
}

const gpu::GpuDevice* device() {
    const auto& made = gpu::gpu_device();
    return made ? &*made : nullptr;
}

void BM_GpuWalkFrame(benchmark::State& state) {
    const auto w = std::uint32_t(state.range(0)), h = std::uint32_t(state.range(1));
    const gpu::GpuDevice* d = device();
    if (!d) {
        state.SkipWithError("no graphics device");
        return;
    }
    GpuCompositor c(*d);
    const raster::Picture picture = noise_picture(w, h);
    int i = 0;
    for (auto _ : state) {
        const GpuPicture p = render_comp_gpu(c, frame_at(picture, w, h, i++), 0);
        auto frame = gpu::download_frame(c.core, {p.texture->texture, w, h, 4});
        benchmark::DoNotOptimize(frame);
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(d->info.name);
}

void BM_ProcessorWalkFrame(benchmark::State& state) {
    const auto w = std::uint32_t(state.range(0)), h = std::uint32_t(state.range(1));
    FrameRenderer renderer;
    const raster::Picture picture = noise_picture(w, h);
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(render_comp_cpu(renderer, frame_at(picture, w, h, i++), 0));
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_GpuWalkFrame)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ProcessorWalkFrame)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
