// The processor walk of a 1080p frame: a full-frame picture, a picture scaled to 0.75 and turned
// 10 degrees, one in multiply, one at opacity 0.5 and a cross-dissolve between two pictures, with
// a new description and an empty cache every frame, converted to 8-bit bytes; with the pool at
// 1, 8 and 15 threads, beside FFmpeg drawing the same frames (scale, rotate, overlay,
// blend=all_mode=multiply and xfade to -f null) with as many threads.

#include <benchmark/benchmark.h>
#include <oneapi/tbb/task_arena.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "compositor/frame_renderer.hpp"
#include "raster/affine.hpp"
#include "raster/srgb.hpp"
#include "scratch_folder.hpp"

namespace {

// Compares the rate at which the compositor draws one layered frame with FFmpeg's rate for the
// same stack. pictures() makes the four sources once, as PNG files for FFmpeg and as decoded
// pictures for the compositor, and frame_at() builds descriptions from them. BM_ProcessorFrame
// renders those in an arena of the given size, then calls ffmpeg_fps() with the same thread count.
// The stack is written twice, in frame_at() and in FFmpeg's filter graph, so a change to one needs
// the same change in the other.
constexpr int width = 1920;
constexpr int height = 1080;
// Inputs of 2 s at 25 frames per second give exactly 50, so changing this means changing the rate
// or -t in ffmpeg_fps() too.
constexpr int ffmpeg_frames = 50;
const char* const patterns[] = {"testsrc2", "smptehdbars", "testsrc", "rgbtestsrc"};

struct Pictures {
    bench::ScratchFolder folder;
    std::vector<raster::Picture> pictures;
};

// The four FFmpeg patterns as PNG files and as keyed linear pictures of the same pixels.
Pictures& pictures() {
    static Pictures p = [] {
        Pictures made;
        for (const char* name : patterns) {
            const std::string png = made.folder / (std::string(name) + ".png");
            const std::string raw = made.folder / (std::string(name) + ".rgb");
            const std::string source = "ffmpeg -v error -nostdin -y -f lavfi -i " +
                                       std::string(name) +
                                       "=s=1920x1080 -frames:v 1 -pix_fmt rgb24 ";
            // A pattern that fails is left out, which shifts the later ones down, so
            // BM_ProcessorFrame checks for four pictures before any is indexed.
            if (std::system((source + png).c_str()) != 0 ||
                std::system((source + "-f rawvideo " + raw).c_str()) != 0)
                continue;
            std::ifstream in(raw, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), {}};
            // Filling with 1 makes every alpha opaque, since the loop below writes only the three
            // colours.
            std::vector<float> samples(std::size_t(width) * height * 4, 1.0f);
            const auto& decode = raster::srgb8_to_linear();
            // The second condition stops at the last whole pixel of a short file. Bytes go through
            // uint8_t because a signed char of 0xFF would index the table at -1.
            for (std::size_t i = 0; i < std::size_t(width) * height && i * 3 + 2 < bytes.size();
                 ++i)
                for (int c = 0; c < 3; ++c)
                    samples[4 * i + c] = decode[static_cast<std::uint8_t>(bytes[3 * i + c])];
            made.pictures.push_back(
                *raster::Picture::from_rgba_f32(std::move(samples), width, height, 4));
        }
        return made;
    }();
    return p;
}

compositor::LayerSample shown(const raster::Picture& picture, raster::Affine matrix,
                              float opacity = 1) {
    compositor::LayerSample s;
    s.source = compositor::PixelsSource{picture, width, height};
    s.matrix = matrix;
    s.opacity = opacity;
    return s;
}

compositor::FrameLayer layer(compositor::LayerSample s,
                             raster::BlendMode blend = raster::BlendMode::Normal) {
    compositor::FrameLayer l;
    l.blend = blend;
    l.samples.push_back(std::move(s));
    return l;
}

compositor::FrameDescription full(std::vector<compositor::FrameLayer> layers) {
    compositor::FrameDescription d;
    d.width = width;
    d.height = height;
    d.layers = std::move(layers);
    return d;
}

compositor::FrameDescription frame_at(int n) {
    const auto& p = pictures().pictures;
    const double r = 10 * std::numbers::pi / 180, k = 0.75;
    const double a = k * std::cos(r), b = k * std::sin(r), cx = width / 2.0, cy = height / 2.0;
    // The last two terms bring the frame's centre back to its place: with a = 0.7386 and b =
    // 0.1302 they are about 321.3 and 16.1, and (960, 540) maps to itself.
    const raster::Affine turned{a, b, -b, a, cx - (a * cx - b * cy), cy - (b * cx + a * cy)};
    compositor::LayerSample dissolve;
    // Progress repeats every 50 frames and runs from 0 to 0.98: frame 25 gives 0.5 and frame 50
    // starts again at 0.
    dissolve.source = compositor::TransitionSource{
        raster::CrossDissolveTransition{}, float(n % ffmpeg_frames) / ffmpeg_frames,
        full({layer(shown(p[0], raster::identity_affine))}),
        full({layer(shown(p[1], raster::identity_affine))})};
    return full({layer(shown(p[0], raster::identity_affine)), layer(shown(p[1], turned)),
                 layer(shown(p[2], raster::identity_affine), raster::BlendMode::Multiply),
                 layer(shown(p[3], raster::identity_affine, 0.5f)), layer(std::move(dissolve))});
}

// The time includes starting the shell and the program. A failed command gives -1, which no real
// duration can be.
double seconds_of(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return status == 0 ? took.count() : -1.0;
}

// Frames per second of FFmpeg drawing the same layers, best of three.
double ffmpeg_fps(int threads) {
    Pictures& p = pictures();
    std::string inputs;
    // Inputs 4 and 5 repeat the first two pictures, because the cross-dissolve reads them apart
    // from the layers that use inputs 0 and 1.
    for (const int i : {0, 1, 2, 3, 0, 1})
        inputs +=
            " -loop 1 -framerate 25 -t 2 -i " + (p.folder / (std::string(patterns[i]) + ".png"));
    const std::string graph =
        "[0]format=rgba[bg];"
        "[1]format=rgba,scale=iw*0.75:ih*0.75,rotate=10*PI/180:c=none[turned];"
        "[bg][turned]overlay=(W-w)/2:(H-h)/2,format=rgba[a];"
        "[2]format=rgba[m];[a][m]blend=all_mode=multiply[b];"
        "[3]format=rgba,colorchannelmixer=aa=0.5[half];[b][half]overlay,format=rgba[c];"
        "[4]format=rgba[x0];[5]format=rgba[x1];[x0][x1]xfade=transition=fade:duration=2:offset=0[x]"
        ";"
        "[c][x]overlay";
    const std::string t = std::to_string(threads);
    const std::string command = "ffmpeg -v error -nostdin -filter_complex_threads " + t +
                                " -threads " + t + inputs + " -filter_complex '" + graph +
                                "' -frames:v " + std::to_string(ffmpeg_frames) + " -f null -";
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const double s = seconds_of(command);
        if (s < 0) return -1;
        best = std::min(best, s);
    }
    return ffmpeg_frames / best;
}

void BM_ProcessorFrame(benchmark::State& state) {
    const int threads = int(state.range(0));
    if (pictures().pictures.size() != 4)
        return state.SkipWithError("ffmpeg could not make the pictures");
    // The calling thread counts towards the limit, so with 1 it draws the frame alone.
    tbb::task_arena arena(threads);
    int n = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        arena.execute([&] {
            compositor::FrameRenderer renderer;
            const auto picture = compositor::render_comp_cpu(renderer, frame_at(n++), 0);
            benchmark::DoNotOptimize(raster::Picture::to_bgra8_frame(**picture).data());
        });
    }
    // Read before FFmpeg starts, as its runs would otherwise count towards the compositor's time.
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const double fps = double(state.iterations()) / took.count();
    state.counters["fps"] = fps;
    // This repeats on every call, and the library may call the function several times while it
    // settles on an iteration count.
    const double theirs = ffmpeg_fps(threads);
    if (theirs <= 0) return state.SkipWithError("ffmpeg failed");
    state.counters["ffmpeg_fps"] = theirs;
    // Above 1 the compositor is faster: 60 against 40 frames per second gives 1.5.
    state.counters["ratio_to_ffmpeg"] = fps / theirs;
}
// Real time is used because the main thread's processor time would miss work done by the pool's
// other threads.
BENCHMARK(BM_ProcessorFrame)->Arg(1)->Arg(8)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
