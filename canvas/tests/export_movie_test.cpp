// A cut of three ffmpeg-made films with two cross dissolves exported through the sequence's own
// frame builder: what ffprobe reads, each frame ffmpeg decodes against the processor's render
// of that time, and the GPU's export against the processor's.

#include <gtest/gtest.h>

#include <cmath>

#include "audio/decode/file_sound_decoder.hpp"
#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "canvas/exporting/export_sequence.hpp"
#include "canvas/render/frame_layers.hpp"
#include "compositor/frame_renderer.hpp"
#include "compositor/gpu_compositor.hpp"

namespace canvas::exporting {
namespace {

using base::Time;
using base::test::run_command;

constexpr std::uint32_t width = 640;
constexpr std::uint32_t height = 360;
constexpr std::size_t frame_bytes = std::size_t(width) * height * 4;
constexpr int frames = 180;  // 6 s at 30/1

class Sink final : public document::jobs::ProgressSink {
  public:
    void report(float) override {}
    bool is_cancelled() const override { return false; }
};

std::vector<std::uint8_t> decode_bgra(const std::string& input_and_filters) {
    const auto run = run_command("ffmpeg -nostdin -v error " + input_and_filters +
                                 " -f rawvideo -pix_fmt bgra -");
    EXPECT_EQ(run.status, 0) << input_and_filters;
    return {run.output.begin(), run.output.end()};
}

double psnr(const std::uint8_t* a, const std::uint8_t* b) {
    double sum = 0;
    for (std::size_t i = 0; i < frame_bytes; ++i) {
        if (i % 4 == 3) continue;
        const double d = double(a[i]) - double(b[i]);
        sum += d * d;
    }
    const double mse = sum / double(frame_bytes / 4 * 3);
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// A, B and C, 3 s each with a tone of their own; the cut shows A 0-2 s, B 2-4 s from 0.5 s of
// its film and C 4-6 s from 0.5 s of its film, with 1 s cross dissolves centred on 2 s and 4 s.
class ExportedCut : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new base::test::ScratchDir;
        // moving test patterns in three hues
        const char* hues[] = {"0", "120", "240"};
        document::Sequence sequence = document::Sequence::create(1, "cut", {width, height, {30, 1}});
        document::Track v1 = document::Track::create(2, document::TrackKind::Video, "V1");
        std::vector<document::MediaItem> media;
        for (int i = 0; i < 3; ++i) {
            const auto file = film(i);
            EXPECT_EQ(run_command("ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=640x360:rate=30:"
                                  "duration=3,hue=h=" + std::string(hues[i]) + " -f lavfi -i sine=frequency=" +
                                  std::to_string(300 + 200 * i) +
                                  ":sample_rate=48000:duration=3 -ac 2 -c:v libx264 -crf 12 "
                                  "-pix_fmt yuv420p -colorspace bt709 -color_primaries bt709 "
                                  "-color_trc bt709 -c:a aac '" + file.string() + "'")
                          .status,
                      0);
            document::MediaItem item;
            item.id = 10 + i;
            item.name = file.filename().string();
            item.path = file;
            item.kind = document::MediaKind::Video;
            item.duration = Time{3, 1};
            item.rate = document::FrameRate{30, 1};
            item.width = width;
            item.height = height;
            item.audio_channels = 2;
            media.push_back(item);
            document::Clip clip = document::Clip::create(20 + i, document::MediaSource{item.id},
                                                         Time{2 * i, 1}, Time{2, 1});
            clip.source_in = i == 0 ? Time{0, 1} : Time{1, 2};
            EXPECT_TRUE(v1.insert_clip(std::move(clip)));
        }
        for (int at : {2, 4}) {
            document::Transition t;
            t.id = 30 + at;
            t.at = Time{at, 1};
            t.duration = Time{1, 1};
            document::make_mut(v1.transitions).push_back(document::share(std::move(t)));
        }
        document::make_mut(sequence.video_tracks).push_back(document::share(std::move(v1)));
        document::Project project;
        document::make_mut(project.timeline.sequences).push_back(document::share(std::move(sequence)));
        for (auto& item : media)
            document::make_mut(project.timeline.media).push_back(document::share(std::move(item)));
        project.active = 1;
        project_ = new std::shared_ptr<const document::Project>(
            std::make_shared<const document::Project>(std::move(project)));
        cache_ = new std::shared_ptr<media::MediaCache>(media::MediaCache::create(
            media::CacheBudgets{},
            media::CacheServices{media::MemoryCeiling::process(),
                                 std::make_shared<audio::FileSoundDecoder>()}));
        (*cache_)->set_sources({{10, film(0)}, {11, film(1)}, {12, film(2)}});
        for (DrawPath path : {DrawPath::Processor, DrawPath::Gpu}) {
            ExportOptions options;
            options.path = path;
            Sink sink;
            auto done = export_sequence(*project_, *cache_, std::nullopt, movie(path),
                                        {"same_as_sequence", {}, {}, {}}, false, sink, options);
            EXPECT_TRUE(done) << (done ? "" : done.error().text);
        }
    }
    static void TearDownTestSuite() {
        delete cache_;
        delete project_;
        delete dir_;
    }

    static std::filesystem::path film(int i) { return *dir_ / ("film" + std::to_string(i) + ".mp4"); }
    static std::filesystem::path movie(DrawPath path) {
        return *dir_ / (path == DrawPath::Gpu ? "gpu.mp4" : "cpu.mp4");
    }

    static base::test::ScratchDir* dir_;
    static std::shared_ptr<const document::Project>* project_;
    static std::shared_ptr<media::MediaCache>* cache_;
};

base::test::ScratchDir* ExportedCut::dir_ = nullptr;
std::shared_ptr<const document::Project>* ExportedCut::project_ = nullptr;
std::shared_ptr<media::MediaCache>* ExportedCut::cache_ = nullptr;

TEST_F(ExportedCut, FfprobeReadsTheMovie) {
    const auto probe = [](const std::string& what) {
        return run_command("ffprobe -v error " + what + " -of default=nw=1 '" +
                           movie(DrawPath::Processor).string() + "'")
            .output;
    };
    EXPECT_EQ(probe("-select_streams v -count_frames -show_entries stream=codec_name,width,height,"
                    "pix_fmt,color_space,r_frame_rate,nb_read_frames"),
              "codec_name=h264\nwidth=640\nheight=360\npix_fmt=yuv420p\ncolor_space=bt709\n"
              "r_frame_rate=30/1\nnb_read_frames=180\n");
    EXPECT_EQ(probe("-select_streams a -show_entries stream=codec_name,sample_rate,channels"),
              "codec_name=aac\nsample_rate=48000\nchannels=2\n");
    EXPECT_NEAR(std::stod(probe("-show_entries format=duration").substr(9)), 6.0, 0.05);
}

// Every decoded frame against the processor's render of the sequence at its time: its own,
// closer to it than to its neighbours, so no frame is lost, doubled, reordered or blank.
TEST_F(ExportedCut, DecodedFramesAreTheProcessorsRenders) {
    const auto& project = *project_;
    const document::Sequence& sequence = *(*project->timeline.sequences)[0];
    compositor::FrameRenderer renderer;
    std::vector<std::vector<std::uint8_t>> rendered;
    for (int n = 0; n < frames; ++n) {
        const Time t{n, 30};
        const auto frame = render::build_frame_with_captions(project, sequence, t, *cache_, 1, false);
        auto drawn = compositor::render_composition_checked(renderer, frame, t.seconds());
        ASSERT_TRUE(drawn) << n;
        rendered.push_back(std::move(drawn->bytes));
    }
    const auto exported = decode_bgra("-i '" + movie(DrawPath::Processor).string() + "'");
    ASSERT_EQ(exported.size(), frames * frame_bytes);
    for (int n = 0; n < frames; ++n) {
        const std::uint8_t* got = exported.data() + n * frame_bytes;
        const double own = psnr(got, rendered[n].data());
        // H.264 at the writer's quality over 4:2:0 colour: about 35 dB here; a lost or blank
        // frame is far below
        EXPECT_GE(own, 32) << n;
        for (int k : {n - 1, n + 1}) {
            if (k >= 0 && k < frames) {
                EXPECT_GT(own, psnr(got, rendered[k].data())) << n;
            }
        }
    }
}

// The GPU's frames against the processor's, as the draw workers give them to the writer, and
// the two movies after encoding.
TEST_F(ExportedCut, TheGpuExportMatchesTheProcessors) {
    const auto& project = *project_;
    const document::Sequence& sequence = *(*project->timeline.sequences)[0];
    compositor::ExportRenderer gpu_renderer;
    gpu_renderer.gpu = std::make_unique<compositor::GpuCompositor>(*gpu::gpu_device());
    compositor::ExportRenderer cpu_renderer;
    cpu_renderer.cpu = std::make_unique<compositor::FrameRenderer>();
    for (int n = 0; n < frames; n += 4) {
        const Time t{n, 30};
        const auto frame = render::build_frame_with_captions(project, sequence, t, *cache_, 1, false);
        const auto on_gpu = draw_export_frame(gpu_renderer, frame, t.seconds());
        const auto on_cpu = draw_export_frame(cpu_renderer, frame, t.seconds());
        ASSERT_TRUE(on_gpu && on_cpu) << n;
        ASSERT_EQ(on_gpu->bytes.size(), on_cpu->bytes.size());
        int most = 0;
        for (std::size_t i = 0; i < on_gpu->bytes.size(); ++i)
            most = std::max(most, std::abs(int(on_gpu->bytes[i]) - int(on_cpu->bytes[i])));
        EXPECT_LE(most, 2) << n;
    }
    EXPECT_TRUE(gpu_renderer.gpu);  // the GPU drew them all
    gpu::wait_device(gpu::gpu_device()->device);

    const auto cpu = decode_bgra("-i '" + movie(DrawPath::Processor).string() + "'");
    const auto gpu = decode_bgra("-i '" + movie(DrawPath::Gpu).string() + "'");
    ASSERT_EQ(cpu.size(), frames * frame_bytes);
    ASSERT_EQ(gpu.size(), cpu.size());
    // two encodings of nearly equal frames
    for (int n = 0; n < frames; ++n)
        EXPECT_GE(psnr(cpu.data() + n * frame_bytes, gpu.data() + n * frame_bytes), 35) << n;
}

}  // namespace
}  // namespace canvas::exporting
