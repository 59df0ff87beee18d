// Frames per second of the movie writer exporting 10 s of 1080p frames with H.264 at the export's
// settings (CRF 21, key frames every 2 s, High profile, AAC sound), beside the ffmpeg program
// converting and encoding the same raw frames with the same settings: the encoder's own speed is
// the limit.
//
// The writer's frames are 30 testsrc2 pictures made once and shown in a loop.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "media/export_preset.hpp"
#include "media/movie_writer.hpp"
#include "scratch_folder.hpp"

namespace {

constexpr std::uint32_t width = 1920;
constexpr std::uint32_t height = 1080;
constexpr std::int64_t clip_frames = 300;  // 10 s at 30 frames a second
constexpr std::int64_t distinct_frames = 30;

std::vector<media::VideoFrame> make_frames() {
    std::vector<media::VideoFrame> out;
    const std::string command =
        "ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=1920x1080:rate=30 -frames:v " +
        std::to_string(distinct_frames) + " -pix_fmt bgra -f rawvideo -";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    for (std::int64_t i = 0; i < distinct_frames; ++i) {
        std::vector<std::uint8_t> bytes(std::size_t(width) * height * 4);
        if (std::fread(bytes.data(), 1, bytes.size(), pipe) != bytes.size()) break;
        out.push_back(*media::VideoFrame::from_bgra8(width, height, std::move(bytes)));
    }
    ::pclose(pipe);
    return out;
}

class Loop : public media::FrameSource {
  public:
    explicit Loop(const std::vector<media::VideoFrame>& frames) : frames_(frames) {}
    std::expected<media::VideoFrame, base::MediaError> frame(std::int64_t index) override {
        return frames_[std::size_t(index) % frames_.size()];
    }

  private:
    const std::vector<media::VideoFrame>& frames_;
};

class Sine : public media::SoundSource {
  public:
    std::expected<std::size_t, base::MediaError> fill(std::uint64_t first,
                                                      std::span<float> out) override {
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = 0.25f * float(std::sin(double(first + i / 2) * 0.0576));
        return out.size() / 2;
    }
};

class Quiet : public media::ProgressSink {
  public:
    void report(float) override {}
    bool is_cancelled() override { return false; }
};

const std::filesystem::path target =
    std::filesystem::temp_directory_path() / "lumora-movie-bench.mp4";

void BM_WriteMovie(benchmark::State& state) {
    const std::vector<media::VideoFrame> frames = make_frames();
    if (frames.size() != std::size_t(distinct_frames)) {
        state.SkipWithError("ffmpeg made no frames");
        return;
    }
    const auto settings =
        media::resolve_movie_settings(*media::ExportPreset::by_id("same_as_sequence"), {},
                                      {width, height, {30, 1}}, base::Time{clip_frames, 30});
    for (auto _ : state) {
        Loop source(frames);
        Sine sound;
        Quiet sink;
        std::optional<media::MovieWriterResult> result;
        auto written = media::write_movie(target, settings, sink, result, &source, &sound);
        if (!written) state.SkipWithError(written.error().text().c_str());
    }
    state.SetItemsProcessed(state.iterations() * clip_frames);
    std::filesystem::remove(target);
}
BENCHMARK(BM_WriteMovie)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The ffmpeg program with the writer's settings on the same raw frames, shown in the same loop:
// it converts them to Y'CbCr and encodes them as the writer does.
void BM_FfmpegX264(benchmark::State& state) {
    const std::vector<media::VideoFrame> frames = make_frames();
    if (frames.size() != std::size_t(distinct_frames)) {
        state.SkipWithError("ffmpeg made no frames");
        return;
    }
    const bench::ScratchFolder folder;
    const std::string raw = folder / "frames.bgra";
    {
        std::ofstream out(raw, std::ios::binary);
        for (const media::VideoFrame& f : frames)
            out.write(reinterpret_cast<const char*>(f.planes[0].bytes->data()),
                      std::streamsize(f.planes[0].bytes->size()));
    }
    const std::string command =
        "ffmpeg -nostdin -v error -y -stream_loop " +
        std::to_string(clip_frames / distinct_frames - 1) +
        " -f rawvideo -pix_fmt bgra -s 1920x1080 -r 30 -i '" + raw +
        "' -f lavfi -i sine=r=48000 -t 10 -c:v libx264 -profile:v high -crf 21 -g 60 "
        "-pix_fmt yuv420p -color_primaries bt709 -color_trc bt709 -colorspace bt709 -c:a aac "
        "-b:a 256k -ac 2 -movflags +faststart '" +
        target.string() + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("ffmpeg failed");
    }
    state.SetItemsProcessed(state.iterations() * clip_frames);
    std::filesystem::remove(target);
}
BENCHMARK(BM_FfmpegX264)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
