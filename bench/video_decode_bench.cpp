// Frames per second of the video track reader on a 1080p H.264 file, sequentially and when
// scrubbing at random, beside `ffmpeg -i f -f null -` decoding the same frames of the same file
// (the practical limit), and beside ffmpeg scaling them to full-range two-plane 4:2:0 for the
// two-plane walk: the first 300 frames, or fewer when the file holds fewer.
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

void BM_SequentialDecode(benchmark::State& state) {
    const auto layout = static_cast<media::PlaneLayout>(state.range(0));
    const std::int64_t frames = walk_frames(state);
    for (auto _ : state) {
        media::VideoReader reader = open_reader(state, layout);
        for (std::int64_t k = 0; k < clip_frames; ++k)
            benchmark::DoNotOptimize(reader.frame_at(base::Time{k, 30}));
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_SequentialDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    const std::string command = "ffmpeg -nostdin -v error -i '" + bench_file().string() +
                                "' -frames:v " + std::to_string(frames) + " -f null -";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("ffmpeg failed");
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_FfmpegNull)->Unit(benchmark::kMillisecond)->UseRealTime();

// ffmpeg decoding the same frames into full-range two-plane 4:2:0, as the two-plane walk does.
void BM_FfmpegTwoPlane(benchmark::State& state) {
    const std::int64_t frames = walk_frames(state);
    const std::string command = "ffmpeg -nostdin -v error -i '" + bench_file().string() +
                                "' -frames:v " + std::to_string(frames) +
                                " -vf scale=in_range=tv:out_range=full,format=nv12 -f null -";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("ffmpeg failed");
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_FfmpegTwoPlane)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
