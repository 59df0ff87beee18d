// Colour lookup tables: map_color over a 1080p frame on one thread and on the pool, and parsing
// of large ".cube" texts, each beside FFmpeg doing the same work (lut3d=interp=tetrahedral on
// gbrpf32le, and loading the table for one 16x16 frame). FFmpeg's share is the time of its run
// with the filter less the time of the same run without it.

#include <benchmark/benchmark.h>
#include <oneapi/tbb/parallel_for.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "color/lut_text.hpp"
#include "scratch_folder.hpp"

namespace {

constexpr int width = 1920;
constexpr int height = 1080;
// Frames in one FFmpeg run of the mapping comparison. report_against_ffmpeg uses it for both the
// loop count and the pixel total, which must agree.
constexpr int ffmpeg_frames = 20;

// The stream is a temporary, closed when the statement ends, so an FFmpeg run started afterwards
// reads the whole file.
void write(const std::string& path, const void* data, std::size_t size) {
    std::ofstream(path, std::ios::binary)
        .write(static_cast<const char*>(data), std::streamsize(size));
}

// A random table of edge `size`, rows "%.5f %.5f %.5f" (24 bytes each).
std::string cube_text(int size) {
    // Seeding with the edge length gives the same table on each run for a given size.
    std::mt19937 random(size);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    std::string text = "LUT_3D_SIZE " + std::to_string(size) + "\n";
    const std::size_t rows = std::size_t(size) * size * size;
    // Reserves the rows and a little for the header, so appending need not reallocate. Size 33 has
    // 35,937 rows, or 862,488 bytes.
    text.reserve(rows * 24 + 32);
    char row[64];
    for (std::size_t i = 0; i < rows; ++i) {
        const int n = std::snprintf(row, sizeof row, "%.5f %.5f %.5f\n", value(random),
                                    value(random), value(random));
        text.append(row, std::size_t(n));
    }
    return text;
}

// Seconds of one run of a shell command; negative when it failed.
double seconds_of(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return status == 0 ? took.count() : -1.0;
}

// The seconds that `filter` adds to an FFmpeg run over `input_options`, best of three.
double ffmpeg_filter_seconds(const std::string& input_options, const std::string& filter,
                             const std::string& threads) {
    const std::string run = "ffmpeg -v error -nostdin " + threads + " " + input_options + " -vf ";
    // The start values are larger than any real run. A failed run returns -1, which std::min then
    // keeps, so one failure among the six runs is still visible at the end.
    double with = 1e9, without = 1e9;
    for (int i = 0; i < 3; ++i) {
        with = std::min(with, seconds_of(run + "'" + filter + "' -f null -"));
        // The baseline passes frames through FFmpeg's do-nothing "null" filter, so start-up, input
        // and output cost the same in both runs and cancel out in the subtraction.
        without = std::min(without, seconds_of(run + "null -f null -"));
    }
    // With 0.50 s and 0.30 s this gives 0.20. If timing noise makes the filtered run no slower,
    // the result is 1e-9, so callers can divide by it and read zero or less as failure alone.
    return with > 0 && without > 0 ? std::max(with - without, 1e-9) : -1.0;
}

// The input shared by both mapping benchmarks, in memory for ours and on disk for FFmpeg. The
// folder is a member so that the files named by the two paths last as long as the frame.
struct Frame {
    color::CubeLut lut;
    std::vector<color::Rgb> colours;
    std::vector<color::Rgb> mapped;
    bench::ScratchFolder folder;
    std::string cube_path;
    std::string raw_path;
};

Frame& frame() {
    // Built on the first call and reused afterwards, so both benchmarks map the same colours
    // through the same table.
    static Frame f = [] {
        Frame made;
        const std::string text = cube_text(33);
        made.lut = color::parse_lut_text(text).value();
        made.cube_path = made.folder / "table.cube";
        write(made.cube_path, text.data(), text.size());
        std::mt19937 random(7);
        std::uniform_real_distribution<float> value(0.0f, 1.0f);
        made.colours.resize(std::size_t(width) * height);
        for (auto& c : made.colours) c = {value(random), value(random), value(random)};
        made.mapped.resize(made.colours.size());
        std::vector<float> planes(3 * made.colours.size());
        const std::size_t plane = made.colours.size();
        // gbrpf32le stores whole planes in the order green, blue, red, while a colour here is red,
        // green, blue. Pixel 0 therefore goes to floats 0, 2,073,600 and 4,147,200.
        for (std::size_t i = 0; i < plane; ++i) {
            planes[i] = made.colours[i][1];
            planes[plane + i] = made.colours[i][2];
            planes[2 * plane + i] = made.colours[i][0];
        }
        made.raw_path = made.folder / "frame.raw";
        write(made.raw_path, planes.data(), 4 * planes.size());
        return made;
    }();
    return f;
}

// Maps rows first up to but not including last. Each row writes only its own part of mapped, which
// lets BM_MapColorPool run rows at once without a lock.
void map_rows(Frame& f, int first, int last) {
    for (int y = first; y < last; ++y) {
        const std::size_t row = std::size_t(y) * width;
        for (int x = 0; x < width; ++x) f.mapped[row + x] = f.lut.map_color(f.colours[row + x]);
    }
}

void report_against_ffmpeg(benchmark::State& state, double ours_per_second, double pixels,
                           const std::string& threads) {
    Frame& f = frame();
    // The raw file has no header, so format and size must be given here and match what frame()
    // wrote. -stream_loop counts extra passes: 19 of them make 20 frames.
    const std::string input = "-f rawvideo -pix_fmt gbrpf32le -s " + std::to_string(width) + "x" +
                              std::to_string(height) + " -stream_loop " +
                              std::to_string(ffmpeg_frames - 1) + " -i " + f.raw_path;
    const double filter =
        ffmpeg_filter_seconds(input, "lut3d=file=" + f.cube_path + ":interp=tetrahedral", threads);
    if (filter <= 0) return state.SkipWithError("ffmpeg failed");
    // For example, 2,073,600 pixels times 20 frames in 0.2 s is 207.36 Mpx/s; at 414.72 Mpx/s of
    // our own the ratio is 2, so above 1 means ours is faster.
    const double ffmpeg_per_second = pixels * ffmpeg_frames / filter;
    state.counters["ffmpeg_Mpx_per_s"] = ffmpeg_per_second / 1e6;
    state.counters["ratio_to_ffmpeg"] = ours_per_second / ffmpeg_per_second;
}

void BM_MapColorOneThread(benchmark::State& state) {
    // Fetched before the clock starts, because the first call builds the table and writes the
    // files.
    Frame& f = frame();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        map_rows(f, 0, height);
        benchmark::DoNotOptimize(f.mapped.data());
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const double pixels = double(width) * height;
    const double per_second = pixels * double(state.iterations()) / took.count();
    state.counters["Mpx_per_s"] = per_second / 1e6;
    // Holds FFmpeg to one thread for coding and filtering, to match the loop above. The pool
    // benchmark passes no option and leaves FFmpeg its default threading.
    report_against_ffmpeg(state, per_second, pixels, "-threads 1 -filter_threads 1");
}
BENCHMARK(BM_MapColorOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MapColorPool(benchmark::State& state) {
    Frame& f = frame();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Returns only when all rows are done, so mapped is complete at the end of each iteration.
        tbb::parallel_for(0, height, [&f](int y) { map_rows(f, y, y + 1); });
        benchmark::DoNotOptimize(f.mapped.data());
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const double pixels = double(width) * height;
    const double per_second = pixels * double(state.iterations()) / took.count();
    state.counters["Mpx_per_s"] = per_second / 1e6;
    report_against_ffmpeg(state, per_second, pixels, "");
}
// Real time matters here: the main thread's CPU time would leave out the work done by the pool's
// other threads.
BENCHMARK(BM_MapColorPool)->Unit(benchmark::kMillisecond)->UseRealTime();

// Parsing a 65^3 (about 7 MB) and a 129^3 (about 52 MB) text.
void BM_ParseLutText(benchmark::State& state) {
    const int size = int(state.range(0));
    const std::string text = cube_text(size);
    const auto start = std::chrono::steady_clock::now();
    // The table is a local of the loop body, so releasing it is timed together with parsing.
    for (auto _ : state) {
        auto lut = color::parse_lut_text(text);
        if (!lut) return state.SkipWithError(lut.error().text().c_str());
        benchmark::DoNotOptimize(lut->data.get());
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const double bytes_per_second = double(text.size()) * double(state.iterations()) / took.count();
    state.SetBytesProcessed(std::int64_t(text.size()) * state.iterations());

    bench::ScratchFolder folder;
    const std::string path = folder / "table.cube";
    write(path, text.data(), text.size());
    // A 16x16 frame has only 256 pixels to map, so nearly all the time the filter adds is spent
    // loading the table.
    const double load = ffmpeg_filter_seconds("-f lavfi -i color=s=16x16:d=0.04 -frames:v 1",
                                              "lut3d=file=" + path, "-threads 1");
    if (load <= 0) return state.SkipWithError("ffmpeg failed");
    // Both rates count the same text. At size 65 it has 6,591,015 bytes, so a load of 0.5 s is
    // about 13.2 MB/s.
    const double ffmpeg_bytes_per_second = double(text.size()) / load;
    state.counters["MB_per_s"] = bytes_per_second / 1e6;
    state.counters["ffmpeg_MB_per_s"] = ffmpeg_bytes_per_second / 1e6;
    state.counters["ratio_to_ffmpeg"] = bytes_per_second / ffmpeg_bytes_per_second;
}
BENCHMARK(BM_ParseLutText)->Arg(65)->Arg(129)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
