// Megapixels per second of the processor effect kernels on RGBA f32 frames at 1080p and 2160p on
// 1, 8 and 15 threads; the kernels that ffmpeg also has are set beside it doing the same job on
// the same frames with as many threads: one rawvideo frame read once, repeated by the loop
// filter (ffmpeg_filter_seconds says how often) and copied ahead of the filter measured, -f null
// output, the run with the null filter in its place subtracted. Repeating the decoded frame
// keeps the reading of the file (a fresh allocation and its page faults for every frame, as long
// as the filter itself at 1080p) out of both runs, so its noise does not swamp the difference;
// the copy makes each repeated frame writable, so a filter that works in place does not copy it
// itself, as our kernels do not, which work on a copy in a block of the picture pool as the
// effect chain's do. Both sides take medians: ours of its repetitions, ffmpeg's of
// runs with and without the filter taken in turn, so a busy machine sways both alike. Run with
// --benchmark_repetitions to take the median of several paired ratios. With
// LUMORA_BENCH_LANES=avx2 in the environment the kernels keep to their AVX2 paths, so those are
// measured on a processor with AVX-512 too.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <tbb/global_control.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "color/lut_text.hpp"
#include "raster/cpu_effect_dispatch.hpp"
#include "raster/lane_cap.hpp"
#include "raster/layer_effect.hpp"
#include "raster/picture.hpp"
#include "raster/picture_pool.hpp"
#include "peer_seconds.hpp"
#include "scratch_folder.hpp"

namespace {

// ffmpeg repeats its frame often enough that the filter adds about this much to a run, judged
// by our own time for the job: a run's start varies by tens of milliseconds, which would swamp
// the few milliseconds twenty frames of a fast filter add on many threads.
constexpr double ffmpeg_filter_seconds = 0.25;
constexpr int ffmpeg_min_frames = 20, ffmpeg_max_frames = 2000;
// Runs with the filter and without it, taken in turn.
constexpr int ffmpeg_runs = 5;

bench::ScratchFolder& folder() {
    static bench::ScratchFolder f;
    return f;
}

struct Size {
    std::uint64_t width, height;
};
constexpr Size sizes[] = {{1920, 1080}, {3840, 2160}};

raster::PictureData frame(const Size& s) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    raster::PictureData p{std::vector<float>(s.width * s.height * 4), s.width, s.height, 4};
    for (std::size_t i = 0; i < p.samples.size(); i += 4) {
        const float a = unit(rng) < 0.2f ? unit(rng) : 1.0f;
        for (int c = 0; c < 3; ++c) p.samples[i + c] = unit(rng) * a;
        p.samples[i + 3] = a;
    }
    return p;
}

const raster::PictureData& frame_of(std::size_t size) {
    static std::map<std::size_t, raster::PictureData> frames;
    auto it = frames.find(size);
    if (it == frames.end()) it = frames.emplace(size, frame(sizes[size])).first;
    return it->second;
}

std::shared_ptr<const color::CubeLutData> cube_table(const std::string& path) {
    std::mt19937 rng(33);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::ostringstream text;
    text << "LUT_3D_SIZE 33\n";
    for (int i = 0; i < 33 * 33 * 33; ++i)
        text << unit(rng) << ' ' << unit(rng) << ' ' << unit(rng) << '\n';
    std::ofstream(path) << text.str();
    return color::parse_lut_text(text.str()).value().data;
}

// Raw frames of ffmpeg's pixel format `format`: float planes from the frame, 16-bit values
// random.
std::string ffmpeg_input(const std::string& format, std::size_t size) {
    static std::map<std::string, std::string> made;
    const std::string key = format + std::to_string(size);
    if (auto it = made.find(key); it != made.end()) return it->second;
    const Size s = sizes[size];
    const std::size_t n = s.width * s.height;
    const raster::PictureData& p = frame_of(size);
    const std::string path = folder() / (key + ".raw");
    std::ofstream out(path, std::ios::binary);
    if (format == "gbrapf32le") {
        const int order[] = {1, 2, 0, 3};
        std::vector<float> plane(n);
        for (int k = 0; k < 4; ++k) {
            for (std::size_t i = 0; i < n; ++i) plane[i] = p.samples[4 * i + order[k]];
            out.write(reinterpret_cast<const char*>(plane.data()), std::streamsize(4 * n));
        }
    } else {
        // four 8-bit planes for gbrap, four 16-bit channels otherwise
        const std::size_t bytes = format == "gbrap" ? 4 * n : 8 * n;
        std::mt19937 rng(5);
        std::vector<std::uint8_t> values(bytes);
        for (auto& v : values) v = static_cast<std::uint8_t>(rng());
        out.write(reinterpret_cast<const char*>(values.data()), std::streamsize(bytes));
    }
    made.emplace(key, path);
    return path;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The seconds per frame that `filter` adds to an ffmpeg run, from the median runs with and
// without it; negative on failure.
double ffmpeg_seconds_per_frame(const std::string& format, std::size_t size,
                                const std::string& filter, int threads, int frames) {
    // ffmpeg's filters load OpenBLAS, whose pool starts a thread per core that spins at start:
    // on a pinned core they take the run's own time, elsewhere other cores'.
    setenv("OPENBLAS_NUM_THREADS", "1", 1);
    const Size s = sizes[size];
    const auto run = [&](const std::string& measured) {
        return bench::peer_seconds(
            {"ffmpeg", "-v", "error", "-nostdin", "-threads", std::to_string(threads),
             "-filter_threads", std::to_string(threads), "-f", "rawvideo", "-pix_fmt", format,
             "-s", std::to_string(s.width) + "x" + std::to_string(s.height), "-i",
             ffmpeg_input(format, size), "-vf",
             "loop=loop=" + std::to_string(frames - 1) + ":size=1:start=0,copy," +
                 measured,
             "-f", "null", "-"});
    };
    std::vector<double> with, without;
    for (int i = 0; i < ffmpeg_runs; ++i) {
        with.push_back(run(filter));
        without.push_back(run("null"));
    }
    const double added = median(with) - median(without);
    if (std::ranges::min(with) < 0 || std::ranges::min(without) < 0 || !(added > 0)) return -1.0;
    return added / frames;
}

struct Job {
    std::string name;
    raster::LayerEffect effect;
    // ffmpeg's filter doing the same job, and the pixel format it runs on; empty when none.
    std::string filter;
    std::string format;
};

// Fifteen pins spread over a 1080p frame, each pulled a little.
std::vector<raster::PuppetPinPair> puppet_pins() {
    std::vector<raster::PuppetPinPair> pins;
    for (int k = 0; k < 15; ++k) {
        const float x = 100.0f + 120.0f * float(k), y = 100.0f + 60.0f * float(k);
        pins.push_back({raster::Point2f{x, y}, raster::Point2f{x + 15.0f, y - 10.0f}});
    }
    return pins;
}

// Two thousand live particles of radius about 12 pixels over the frame.
raster::ParticlesEffect particles_2000() {
    raster::ParticlesEffect e;
    e.rate = 1000;
    e.life = 2.5f;
    e.producer = {960, 540};
    e.velocity = 500;
    e.spread = 360;
    e.gravity = 100;
    e.size = 24;
    e.color = {1, 0.6f, 0.2f, 1};
    e.end_color = {0.2f, 0.2f, 1, 0.5f};
    e.seed = 4;
    e.time = 5;
    return e;
}

std::vector<Job>& jobs() {
    static std::vector<Job> list = [] {
        using namespace raster;
        const std::string cube = folder() / "table.cube";
        std::string dilate = "dilation";
        for (int i = 1; i < 8; ++i) dilate += ",dilation";
        return std::vector<Job>{
            {"gaussian_sigma4", BlurEffect{4}, "gblur=sigma=4", "gbrapf32le"},
            {"gaussian_sigma10", BlurEffect{10}, "gblur=sigma=10", "gbrapf32le"},
            {"lut_33", LutEffect{{}, 1, false, cube_table(cube)},
             "lut3d=file=" + cube + ":interp=tetrahedral", "gbrapf32le"},
            {"sepia", SepiaEffect{1},
             "colorchannelmixer=.393:.769:.189:0:.349:.686:.168:0:.272:.534:.131", "gbrapf32le"},
            {"levels", LevelsEffect{0.1f, 0.9f, 2.2f, 0.05f, 0.95f},
             "colorlevels=rimin=0.1:gimin=0.1:bimin=0.1:rimax=0.9:gimax=0.9:bimax=0.9:"
             "romin=0.05:gomin=0.05:bomin=0.05:romax=0.95:gomax=0.95:bomax=0.95",
             "rgba64le"},
            {"curves",
             CurvesEffect{{{0, 0}, {0.3f, 0.2f}, {0.7f, 0.9f}, {1, 1}},
                          Curve{{0, 0.1f}, {0.4f, 0.3f}, {1, 0.9f}},
                          {},
                          {}},
             "curves=master=0/0 0.3/0.2 0.7/0.9 1/1:red=0/0.1 0.4/0.3 1/0.9", "rgba64le"},
            {"choker_8", ChokerEffect{-8}, dilate, "gbrap16le"},
            {"directional_blur_20", DirectionalBlurEffect{30, 20}, "", ""},
            {"median_5x5", MedianEffect{2}, "", ""},
            {"denoise", DenoiseEffect{0.5f}, "", ""},
            {"bevel", BevelEffect{6, 30, 0.8f}, "", ""},
            {"offset", OffsetEffect{{300, 200}}, "", ""},
            {"outline", OutlineEffect{{0, 0, 1, 1}, 5}, "", ""},
            {"color_correct", ColorCorrectEffect{0.3f, 10, 5, 4, 20, -10, 30, 1.2f}, "", ""},
            {"invert", InvertEffect{1}, "", ""},
            {"black_white", BlackWhiteEffect{1}, "", ""},
            {"posterize", PosterizeEffect{6}, "", ""},
            {"noise", NoiseEffect{0.3f, true, 1}, "", ""},
            {"tone", ToneEffect{0.2f, 0.1f, 0.1f, 0.05f, 0.3f, 0.1f}, "", ""},
            {"photo_filter", PhotoFilterEffect{{1, 0.7f, 0.3f}, 0.6f}, "", ""},
            {"tone_map", ToneMapEffect{{{0, 0, 0.2f}, {1, 0.5f, 0}, {1, 1, 1}}, 1}, "", ""},
            {"colorize", ColorizeEffect{200, 0.7f}, "", ""},
            {"luma_key", LumaKeyEffect{0.3f, 0.2f, false}, "", ""},
            {"vignette", VignetteEffect{0.8f, 0.7f}, "", ""},
            {"mirror", MirrorEffect{{960, 540}, 0}, "hflip", "gbrapf32le"},
            {"corner_pin", CornerPinEffect{{{{100, 50}, {1800, 0}, {0, 1000}, {1920, 1080}}}},
             "perspective=x0=100:y0=50:x1=1800:y1=0:x2=0:y2=1000:x3=1920:y3=1080:"
             "interpolation=linear",
             "gbrap"},
            {"reposition", RepositionEffect{{960, 540}, {900, 500}, 1.2f, 15, 1}, "", ""},
            {"puppet_15_pins", PuppetEffect{puppet_pins()}, "", ""},
            {"twirl", TwirlEffect{120, 400, {960, 540}}, "", ""},
            {"bulge", BulgeEffect{0.6f, 400, {960, 540}}, "", ""},
            {"radial_blur_zoom", RadialBlurEffect{0.5f, {960, 540}, true}, "", ""},
            {"turbulence", TurbulenceEffect{20, 60, 1.5f, 7}, "", ""},
            {"wave_warp", WaveWarpEffect{15, 120, 30, 0.2f}, "", ""},
            {"paint_noise", PaintEffect{NoiseLook{40, 1, 0, 4, 0.5f, 3}}, "", ""},
            {"paint_ramp", PaintEffect{RampLook{{0, 0}, {1920, 1080}, {1, 0, 0}, {0, 0, 1}, true}},
             "", ""},
            {"lens_flare", LensFlareEffect{{500, 300}, 1.5f, {1, 0.8f, 0.6f}}, "", ""},
            {"particles_2000", particles_2000(), "", ""},
            {"timecode", TimecodeEffect{80, {960, 900}, {1, 1, 1, 1}, 25, 3661.5}, "", ""},
            {"box_blur_20", BoxBlurEffect{20}, "avgblur=sizeX=20:sizeY=20", "gbrap16le"},
            {"mosaic_16", MosaicEffect{16}, "pixelize=w=16:h=16", "gbrap16le"},
            {"motion_tile", MotionTileEffect{2, 2, true}, "", ""},
            {"letterbox", LetterboxEffect{0.12f}, "", ""},
            {"blur_area", BlurAreaEffect{{960, 540}, {800, 600}, 24}, "", ""},
            {"find_edges", FindEdgesEffect{4}, "", ""},
            {"sharpen", SharpenEffect{0.8f, 2}, "", ""},
            {"fill", FillEffect{{0.3f, 0.1f, 0.05f, 0.6f}, 0.8f}, "", ""},
            {"chroma_key", ChromaKeyEffect{{0.1f, 0.9f, 0.2f}, 0.3f, 0.1f, 0.5f}, "", ""},
            {"wipe_linear", WipeEffect{LinearWipe{0.4f, 30, 40}}, "", ""},
            {"wipe_radial", WipeEffect{RadialWipe{0.6f, 45, {960, 540}}}, "", ""},
            {"wipe_blocks", WipeEffect{BlocksWipe{0.5f, 30, 4}}, "", ""},
            {"glow", GlowEffect{0.6f, 5, 0.8f, std::nullopt}, "", ""},
            {"drop_shadow", DropShadowEffect{{0, 0, 0, 1}, 0.7f, 135, 8, 6}, "", ""},
        };
    }();
    return list;
}

void run(benchmark::State& state, std::size_t job, std::size_t size, int threads) {
    const Job& j = jobs()[job];
    tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
    const raster::PictureData& source = frame_of(size);
    const raster::CpuEffect effect = raster::as_cpu_effect(j.effect);
    // the picture as the effect chain hands it to its kernels: a private copy in a block of the
    // picture pool
    raster::PictureHandle held = raster::pooled_copy(source);
    raster::PictureData& p = raster::Picture::make_mut(held);
    std::vector<double> seconds;
    for (auto _ : state) {
        p.samples = source.samples;
        const auto start = std::chrono::steady_clock::now();
        effect.apply(p, {});
        benchmark::DoNotOptimize(p.samples.data());
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        seconds.push_back(took.count());
    }
    const double pixels = double(source.width * source.height);
    const double ours = pixels / median(seconds) / 1e6;
    state.counters["Mpx_per_s"] = ours;
    if (j.filter.empty()) return;
    // Every repetition sets the same counters: the library's aggregates look up each
    // repetition's counters among the first one's, and a repetition skipped with an error has
    // fewer. A failed ffmpeg run reads as no figure.
    const int frames = static_cast<int>(std::clamp(
        std::ceil(ffmpeg_filter_seconds / median(seconds)), double(ffmpeg_min_frames),
        double(ffmpeg_max_frames)));
    const double ffmpeg = ffmpeg_seconds_per_frame(j.format, size, j.filter, threads, frames);
    const bool measured = ffmpeg > 0;
    if (!measured) state.SetLabel("ffmpeg failed or the filter added no time");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    state.counters["ffmpeg_Mpx_per_s"] = measured ? pixels / 1e6 / ffmpeg : nan;
    state.counters["ratio_to_ffmpeg"] = measured ? ours / (pixels / 1e6 / ffmpeg) : nan;
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* lanes = std::getenv("LUMORA_BENCH_LANES")) {
        if (std::string(lanes) != "avx2") {
            std::fprintf(stderr, "LUMORA_BENCH_LANES takes avx2, not %s\n", lanes);
            return 2;
        }
        raster::allow_avx512_lanes(false);
        benchmark::AddCustomContext("lanes", "avx2");
    }
    for (std::size_t job = 0; job < jobs().size(); ++job)
        for (std::size_t size = 0; size < 2; ++size)
            for (const int threads : {1, 8, 15}) {
                const std::string name = jobs()[job].name + "/" +
                                         std::to_string(sizes[size].height) +
                                         "p/threads:" + std::to_string(threads);
                benchmark::RegisterBenchmark(
                    name.c_str(), [=](benchmark::State& state) { run(state, job, size, threads); })
                    ->Unit(benchmark::kMillisecond)
                    ->UseManualTime();
            }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
