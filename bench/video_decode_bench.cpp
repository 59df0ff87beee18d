// Frames per second of the video track reader on a 1080p H.264 file, sequentially and when
// scrubbing at random. Each sequential walk (the first 300 frames, or fewer when the file holds
// fewer) is paired, repetition by repetition, with ffmpeg decoding the same frames and
// converting them as the walk does: to full-range B, G, R, A for the packed walk, to full-range
// two-plane 4:2:0 for the two-plane walk. "vs_ffmpeg" is our time over ffmpeg's. `ffmpeg -f null`
// decoding alone, with no conversion, is the practical limit of the decoder.
//
// LUMORA_BENCH_VIDEO_FILE names the file; by default a 10-second testsrc2 clip is made on the
// first run as lumora-video-bench.mp4 in the temporary folder, and kept for later runs.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "generated_movie.hpp"
#include "media/video_reader.hpp"

namespace {

constexpr std::int64_t clip_frames = 300;  // 10 s at 30 frames a second

const std::filesystem::path& bench_file() {
    static const std::filesystem::path file =
        bench::generated_movie({"LUMORA_BENCH_VIDEO_FILE", "lumora-video-bench.mp4",
                                "testsrc2=size=1920x1080:rate=30:duration=10", 60});
    return file;
}

media::VideoReader open_reader(benchmark::State& state, media::PlaneLayout layout) {
    auto reader = media::open_video_reader(bench_file(), {std::nullopt, layout}, {});
    if (!reader) {
        state.SkipWithError(reader.error().text().c_str());
        std::abort();
    }
    return std::move(*reader);
}

// The frames the sequential walk delivers, counted once.
std::int64_t walk_frames(benchmark::State& state) {
    static const std::int64_t frames = [&] {
        media::VideoReader reader = open_reader(state, media::PlaneLayout::Packed);
        std::int64_t delivered = 0;
        for (std::int64_t k = 0; k < clip_frames; ++k) {
            const auto frame = reader.frame_at(base::Time{k, 30});
            if (frame && *frame) ++delivered;
        }
        return delivered;
    }();
    return frames;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ffmpeg decoding the walk's frames, through the filter graph `filters` when it is not empty.
std::string ffmpeg_command(std::int64_t frames, const std::string& filters) {
    return "ffmpeg -nostdin -v error -i '" + bench_file().string() + "' -frames:v " +
           std::to_string(frames) + (filters.empty() ? "" : " -vf " + filters) + " -f null -";
}

// The ffmpeg filters that convert as the reader does for `layout`: bicubic, to full range.
std::string same_conversion(media::PlaneLayout layout) {
    return std::string("scale=flags=bicubic:in_range=tv:out_range=full,format=") +
           (layout == media::PlaneLayout::Packed ? "bgra" : "nv12");
}

void BM_SequentialDecode(benchmark::State& state) {
    const auto layout = static_cast<media::PlaneLayout>(state.range(0));
    const std::int64_t frames = walk_frames(state);
    const std::string peer = ffmpeg_command(frames, same_conversion(layout));
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (std::system(peer.c_str()) != 0) return state.SkipWithError("ffmpeg failed");
        theirs += seconds_since(start);
        start = std::chrono::steady_clock::now();
        media::VideoReader reader = open_reader(state, layout);
        for (std::int64_t k = 0; k < clip_frames; ++k)
            benchmark::DoNotOptimize(reader.frame_at(base::Time{k, 30}));
        ours += seconds_since(start);
        state.SetIterationTime(seconds_since(start));
    }
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["vs_ffmpeg"] = ours / theirs;
}
BENCHMARK(BM_SequentialDecode)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(3);

void BM_RandomScrub(benchmark::State& state) {
    media::VideoReader reader = open_reader(state, media::PlaneLayout::Packed);
    std::mt19937 random(1);
    std::uniform_int_distribution<std::int64_t> frame(0, clip_frames - 1);
    for (auto _ : state) benchmark::DoNotOptimize(reader.frame_at(base::Time{frame(random), 30}));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomScrub)->Unit(benchmark::kMillisecond)->UseRealTime();

// The ffmpeg program decoding the frames of the sequential walk and throwing them away.
void BM_FfmpegNull(benchmark::State& state) {
    const std::int64_t frames = walk_frames(state);
    const std::string command = ffmpeg_command(frames, "");
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("ffmpeg failed");
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_FfmpegNull)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
