// A cut of three ffmpeg-made films with two cross dissolves exported through the sequence's own
// frame builder: what ffprobe reads, each frame ffmpeg decodes against the processor's render
// of that time, and the GPU's export against the processor's. A title, a burned-in caption and
// a shapes layer in the exported movies and the frame PNG: drawn at all, alike on both paths,
// and the title's glyphs where its position puts them, as pango-view and the font file measure
// them.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <thread>

#include "audio/decode/file_sound_decoder.hpp"
#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "canvas/exporting/export_sequence.hpp"
#include "canvas/exporting/frame_png.hpp"
#include "canvas/render/frame_layers.hpp"
#include "compositor/frame_renderer.hpp"
#include "compositor/gpu_compositor.hpp"
#include "document/container/project_file_form.hpp"
#include "document/container/project_read.hpp"
#include "document/container/project_write.hpp"
#include "document/title_spec.hpp"
#include "raster/picture_pool.hpp"
#include "frame_fixtures.hpp"
#include "shapes/shape_tree.hpp"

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
        document::Sequence sequence =
            document::Sequence::create(1, "cut", {width, height, {30, 1}});
        document::Track v1 = document::Track::create(2, document::TrackKind::Video, "V1");
        std::vector<document::MediaItem> media;
        for (int i = 0; i < 3; ++i) {
            const auto file = film(i);
            EXPECT_EQ(
                run_command("ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=640x360:rate=30:"
                            "duration=3,hue=h=" +
                            std::string(hues[i]) +
                            " -f lavfi -i sine=frequency=" + std::to_string(300 + 200 * i) +
                            ":sample_rate=48000:duration=3 -ac 2 -c:v libx264 -crf 12 "
                            "-pix_fmt yuv420p -colorspace bt709 -color_primaries bt709 "
                            "-color_trc bt709 -c:a aac '" +
                            file.string() + "'")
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
        document::make_mut(project.timeline.sequences)
            .push_back(document::share(std::move(sequence)));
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

    static std::filesystem::path film(int i) {
        return *dir_ / ("film" + std::to_string(i) + ".mp4");
    }
    // A cache of its own over copies of the films in `folder`, for exports that remove them.
    static std::shared_ptr<media::MediaCache> cache_of_copies(const base::test::ScratchDir& folder) {
        media::SourceMap sources;
        for (int i = 0; i < 3; ++i) {
            const auto copy = folder / film(i).filename().string();
            std::filesystem::copy_file(film(i), copy);
            sources.emplace(10 + i, copy);
        }
        auto cache = media::MediaCache::create(
            media::CacheBudgets{},
            media::CacheServices{media::MemoryCeiling::process(),
                                 std::make_shared<audio::FileSoundDecoder>()});
        cache->set_sources(std::move(sources));
        return cache;
    }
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

// Both exports walked the three films without adding a frame to the editor's cache.
TEST_F(ExportedCut, TheExportsKeepNoDecodedFrame) {
    EXPECT_EQ((*cache_)->frames().size(), 0u);
}

// A film the export has passed closes its reader while the export goes on: from the end of the
// first dissolve to the start of the second, the third film is read without the first one's
// reader still open.
TEST_F(ExportedCut, AFilmTheExportPassedClosesItsReader) {
    std::size_t most_open = 0;
    ExportOptions options;
    options.path = DrawPath::Processor;
    options.idle_reader_rest = std::chrono::steady_clock::duration::zero();
    options.build_frame = [&most_open, inner = sequence_frames()](
                              const std::shared_ptr<const document::Project>& project,
                              const std::shared_ptr<media::MediaCache>& cache,
                              const document::Sequence& sequence, Time t, double scale,
                              bool burn_in,
                              const std::shared_ptr<render::PersonMaskProvider>& people) {
        most_open = std::max(most_open, cache->open_readers());
        return inner(project, cache, sequence, t, scale, burn_in, people);
    };
    Sink sink;
    auto done = export_sequence(*project_, *cache_, base::TimeRange{Time{12, 5}, Time{6, 5}},
                                *dir_ / "passed.mp4",
                                {"same_as_sequence", {}, {}, {}}, false, sink, options);
    ASSERT_TRUE(done) << done.error().text;
    EXPECT_LT(most_open, 3u);
    EXPECT_EQ((*cache_)->open_readers(), 0u);
}

// Waits (at most a minute, against a hang) until `count` readers are open; open_readers waits
// for a reader being prepared.
bool wait_for_open_readers(media::MediaCache& cache, std::size_t count) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (cache.open_readers() < count) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The frame number of a time at 30 frames a second.
std::int64_t frame_at_30(Time t) {
    return std::llround(t.seconds() * 30);
}

// The sequence's own frames, `before` called with the cache and the time ahead of each.
BuildExportFrame frames_after(std::function<void(media::MediaCache&, Time)> before) {
    return [before = std::move(before), inner = sequence_frames()](
               const std::shared_ptr<const document::Project>& project,
               const std::shared_ptr<media::MediaCache>& cache, const document::Sequence& sequence,
               Time t, double scale, bool burn_in,
               const std::shared_ptr<render::PersonMaskProvider>& people) {
        before(*cache, t);
        return inner(project, cache, sequence, t, scale, burn_in, people);
    };
}

// The reader of the film a dissolve brings in is open before the dissolve's first frame is
// built: with each film's copy removed on the frame before (44 and 104, the dissolves starting
// at 1.5 s and 3.5 s), the export is the one made without preparing readers, frame for frame.
TEST_F(ExportedCut, TheNextFilmsReaderIsOpenBeforeItsFirstFrame) {
    const base::test::ScratchDir copies;
    const auto cache = cache_of_copies(copies);
    std::vector<std::size_t> open_before;
    ExportOptions options;
    options.path = DrawPath::Processor;
    options.idle_reader_rest = std::chrono::hours(1);
    options.build_frame = frames_after([&](media::MediaCache& used, Time t) {
        for (int i : {1, 2}) {
            if (frame_at_30(t) != 60 * i - 16) continue;
            open_before.push_back(wait_for_open_readers(used, i + 1) ? used.open_readers() : 0);
            std::filesystem::remove(copies / film(i).filename().string());
        }
    });
    Sink sink;
    auto done = export_sequence(*project_, cache, std::nullopt, copies / "prepared.mp4",
                                {"same_as_sequence", {}, {}, {}}, false, sink, options);
    ASSERT_TRUE(done) << done.error().text;
    EXPECT_EQ(open_before, (std::vector<std::size_t>{2, 3}));
    EXPECT_EQ(cache->open_readers(), 0u);

    ExportOptions unprepared;
    unprepared.path = DrawPath::Processor;
    unprepared.prepare_ahead = Time{};
    auto plain = export_sequence(*project_, *cache_, std::nullopt, copies / "plain.mp4",
                                 {"same_as_sequence", {}, {}, {}}, false, sink, unprepared);
    ASSERT_TRUE(plain) << plain.error().text;
    EXPECT_TRUE(decode_bgra("-i '" + (copies / "prepared.mp4").string() + "'") ==
                decode_bgra("-i '" + (copies / "plain.mp4").string() + "'"));
}

// The blocks of the first dissolve's walks are made before its first frame is built: the
// picture pool, emptied on frame 0, keeps them on frame 45, the dissolve starting at 1.5 s
// (waiting at most a minute, against a hang, for the thread that makes them).
TEST_F(ExportedCut, TheFirstDissolvesPictureBlocksAreMadeBeforeItsFirstFrame) {
    raster::PicturePool& pool = raster::PicturePool::process();
    const DrawPlan plan = plan_draw_workers(DrawPath::Processor, false, online_processor_count());
    const std::uint64_t stocked = std::uint64_t{export_walk_pictures} *
                                  frames_walked_at_once(width, height, plan.workers) * width *
                                  height * 4 * sizeof(float);
    std::uint64_t kept = 0;
    ExportOptions options;
    options.path = DrawPath::Processor;
    options.build_frame = frames_after([&](media::MediaCache&, Time t) {
        if (frame_at_30(t) == 0) pool.release(std::numeric_limits<std::uint64_t>::max());
        if (frame_at_30(t) != 45) return;
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (pool.spare_bytes() < stocked && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        kept = pool.spare_bytes();
    });
    Sink sink;
    auto done = export_sequence(*project_, *cache_, base::TimeRange{Time{0, 1}, Time{2, 1}},
                                *dir_ / "stocked.mp4", {"same_as_sequence", {}, {}, {}}, false,
                                sink, options);
    ASSERT_TRUE(done) << done.error().text;
    EXPECT_GE(kept, stocked);
    EXPECT_EQ(pool.spare_bytes(), 0u) << "the ended export gives the blocks back";
}

// A cancel on the frame after the next film's reader was hinted: once the export has returned,
// no reader is open, the prepared one included.
TEST_F(ExportedCut, ACancelledExportLeavesNoPreparedReaderOpen) {
    class CancelledSink final : public document::jobs::ProgressSink {
      public:
        void report(float) override {}
        bool is_cancelled() const override { return cancelled; }
        std::atomic<bool> cancelled{false};
    };
    const base::test::ScratchDir copies;
    const auto cache = cache_of_copies(copies);
    CancelledSink sink;
    ExportOptions options;
    options.path = DrawPath::Processor;
    options.idle_reader_rest = std::chrono::hours(1);
    options.build_frame = frames_after([&](media::MediaCache&, Time t) {
        if (frame_at_30(t) == 16) sink.cancelled = true;  // frame 15 hinted film 1 at 1.5 s
    });
    auto done = export_sequence(*project_, cache, std::nullopt, copies / "cancelled.mp4",
                                {"same_as_sequence", {}, {}, {}}, false, sink, options);
    ASSERT_FALSE(done);
    EXPECT_TRUE(done.error().cancelled);
    EXPECT_EQ(cache->open_readers(), 0u);
}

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
        const auto frame =
            render::build_frame_with_captions(project, sequence, t, *cache_, 1, false);
        auto drawn = compositor::render_composition_checked(renderer, frame, t.seconds());
        ASSERT_TRUE(drawn) << n;
        rendered.push_back(*drawn->bytes);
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
        const auto frame =
            render::build_frame_with_captions(project, sequence, t, *cache_, 1, false);
        const auto on_gpu = draw_export_frame(gpu_renderer, frame, t.seconds());
        const auto on_cpu = draw_export_frame(cpu_renderer, frame, t.seconds());
        ASSERT_TRUE(on_gpu && on_cpu) << n;
        ASSERT_EQ(on_gpu->bytes->size(), on_cpu->bytes->size());
        int most = 0;
        for (std::size_t i = 0; i < on_gpu->bytes->size(); ++i)
            most = std::max(most, std::abs(int((*on_gpu->bytes)[i]) - int((*on_cpu->bytes)[i])));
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

// Pixel boxes: x0, y0 inclusive, x1, y1 exclusive.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    friend bool operator==(const Box&, const Box&) = default;
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.x0 << ", " << b.y0 << ") to (" << b.x1 << ", " << b.y1 << ")";
}

// The box of the pixels whose green is above half in a `w`-wide picture of `channels` bytes a
// pixel, within `area`.
Box ink_box(const std::uint8_t* pixels, int w, int channels, Box area) {
    Box ink{area.x1, area.y1, area.x0, area.y0};
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x)
            if (pixels[(std::size_t(y) * w + x) * channels + 1] > 127) {
                ink = {std::min(ink.x0, x), std::min(ink.y0, y), std::max(ink.x1, x + 1),
                       std::max(ink.y1, y + 1)};
            }
    return ink;
}

// The share of the pixels of `area` whose colour differs by more than 64 between two frames.
double changed_share(const std::uint8_t* a, const std::uint8_t* b, Box area) {
    std::size_t changed = 0;
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x) {
            const std::size_t i = (std::size_t(y) * width + x) * 4;
            int most = 0;
            for (int c = 0; c < 3; ++c)
                most = std::max(most, std::abs(int(a[i + c]) - int(b[i + c])));
            changed += most > 64;
        }
    return double(changed) / double((area.x1 - area.x0) * (area.y1 - area.y0));
}

constexpr double title_size = 96;
constexpr double title_y = 0.3;
const char* const title_text = "Lumora";
// The red square the shapes layer draws, in frame pixels.
constexpr Box square{520, 220, 600, 300};
// Where the burned-in caption lies: the lowest fifth.
constexpr Box caption_band{0, 288, 640, 360};

// A 640 x 360, 1 s sequence of a dark colour clip under a title, with one cue; the plain twin
// has the colour clip only.
std::shared_ptr<const document::Project> titled_project(bool plain) {
    namespace rt = render::test;
    document::Sequence sequence = rt::make_sequence(1, width, height);
    rt::add_track(
        sequence,
        rt::video_track(2, {rt::colour_clip(3, {0.05f, 0.1f, 0.3f, 1}, Time{0, 1}, Time{1, 1})}));
    if (!plain) {
        document::TitleSpec spec = document::TitleSpec::default_with_text(title_text);
        spec.font = "DejaVu Sans";
        spec.size = title_size;
        spec.y = title_y;
        spec.shadow = false;
        spec.enter = spec.exit = document::TitleMotion::None;
        rt::add_track(
            sequence,
            rt::video_track(4, {document::Clip::create(
                                   5, document::TitleSource{document::write_title_spec(spec)},
                                   Time{0, 1}, Time{1, 1})}));
        sequence.captions = document::captions_to_shared_list(
            {{Time{0, 1}, Time{1, 1}, "A caption burned in", std::nullopt}});
    }
    document::Project project = rt::project_of({std::move(sequence)});
    project.active = 1;
    return std::make_shared<const document::Project>(std::move(project));
}

// The sequence's frames with a shapes layer on top: the red square.
BuildExportFrame frames_with_square() {
    raster::Path path{
        {raster::PathVerb::Move, {raster::Point2d{double(square.x0), double(square.y0)}}},
        {raster::PathVerb::Line, {raster::Point2d{double(square.x1), double(square.y0)}}},
        {raster::PathVerb::Line, {raster::Point2d{double(square.x1), double(square.y1)}}},
        {raster::PathVerb::Line, {raster::Point2d{double(square.x0), double(square.y1)}}},
        {raster::PathVerb::Close, {}}};
    auto trees = std::make_shared<compositor::ShapeTrees>(1);
    (*trees)[0].roots = {std::make_shared<const shapes::ShapeNode>(shapes::ShapeNode::of(
        shapes::PathContent{std::move(path),
                            shapes::FillRule::NonZero,
                            {shapes::FillLayer{shapes::SolidPaint{{1, 0, 0, 1}}}}}))};
    return [sequence_frame = sequence_frames(),
            trees = std::shared_ptr<const compositor::ShapeTrees>(trees)](
               const auto& project, const auto& cache, const document::Sequence& s, Time t,
               double scale, bool burn_in, const auto& people) {
        const auto frame = sequence_frame(project, cache, s, t, scale, burn_in, people);
        std::vector<compositor::CompositionLayer> layers(frame->layers().begin(),
                                                         frame->layers().end());
        compositor::CompositionLayer shapes;
        shapes.id = 1'000'000;
        shapes.end = 1'000'000;
        shapes.source =
            compositor::CompositionShapes{trees, {7}, {0, 0, double(width), double(height)}};
        layers.push_back(std::move(shapes));
        return std::make_shared<const compositor::Composition>(frame->settings(),
                                                               std::move(layers));
    };
}

class ExportedText : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new base::test::ScratchDir;
        for (DrawPath path : {DrawPath::Processor, DrawPath::Gpu}) {
            ExportOptions options;
            options.path = path;
            options.build_frame = frames_with_square();
            Sink sink;
            auto done =
                export_sequence(titled_project(false), media::MediaCache::create({}), std::nullopt,
                                movie(path), {"same_as_sequence", {}, {}, {}}, true, sink, options);
            EXPECT_TRUE(done) << (done ? "" : done.error().text);
        }
    }
    static void TearDownTestSuite() { delete dir_; }

    static std::filesystem::path movie(DrawPath path) {
        return *dir_ / (path == DrawPath::Gpu ? "gpu.mp4" : "cpu.mp4");
    }

    // The plain twin's frame at t on the processor.
    static compositor::Bgra8Frame plain_frame(Time t) {
        const auto project = titled_project(true);
        compositor::FrameRenderer renderer;
        const auto frame = render::build_frame_with_captions(
            project, *(*project->timeline.sequences)[0], t, media::MediaCache::create({}), 1, true);
        auto drawn = compositor::render_composition_checked(renderer, frame, t.seconds());
        EXPECT_TRUE(drawn);
        return drawn ? std::move(*drawn) : compositor::Bgra8Frame{};
    }

    static base::test::ScratchDir* dir_;
};

base::test::ScratchDir* ExportedText::dir_ = nullptr;

// Where the title's ink belongs: as wide as pango-view draws the string in the same face and
// size, centred on the title's x; from the glyphs' highest top to their lowest bottom in the font
// file (as fontTools reads them) about the baseline, which the title's anchor puts 0.35 of the
// size below its y.
Box expected_title_box(const base::test::ScratchDir& dir) {
    const auto png = dir / "pango.png";
    const auto drawn = run_command(
        "pango-view -q --pixels --font='DejaVu Sans Bold " + std::to_string(int(title_size)) +
        "' --hinting=none --hint-metrics=off --subpixel-positions --margin=0 --background=black "
        "--foreground=white -t " +
        title_text + " -o '" + png.string() + "' 2>&1");
    EXPECT_EQ(drawn.status, 0) << drawn.output;
    const auto size = run_command(
        "ffprobe -v error -show_entries stream=width,height -of csv=p=0 '" + png.string() + "'");
    int w = 0, h = 0;
    EXPECT_EQ(std::sscanf(size.output.c_str(), "%d,%d", &w, &h), 2) << size.output;
    const auto gray = decode_bgra("-i '" + png.string() + "'");
    EXPECT_EQ(gray.size(), std::size_t(w) * h * 4);
    if (gray.size() != std::size_t(w) * h * 4) return {};
    const Box ink = ink_box(gray.data(), w, 4, {0, 0, w, h});
    const double left = width / 2.0 - w / 2.0;

    const std::string font = run_command("fc-match -f '%{file}' 'DejaVu Sans:bold'").output;
    const auto extents =
        run_command(std::string(LUMORA_PYTHON) + " '" LUMORA_TEST_DATA "/glyph_extents.py' '" +
                    font + "' " + title_text);
    double above = 0, below = 0;
    EXPECT_EQ(std::sscanf(extents.output.c_str(), "%lf %lf", &above, &below), 2) << extents.output;
    const double baseline = title_y * height + 0.35 * title_size;
    return {int(std::lround(ink.x0 + left)), int(std::lround(baseline - above * title_size)),
            int(std::lround(ink.x1 + left)), int(std::lround(baseline + below * title_size))};
}

void expect_near_box(const Box& got, const Box& expected, const char* what) {
    for (const auto& [a, b] : {std::pair{got.x0, expected.x0},
                               {got.y0, expected.y0},
                               {got.x1, expected.x1},
                               {got.y1, expected.y1}})
        EXPECT_NEAR(a, b, 2) << what << ": " << got << ", expected " << expected;
}

TEST_F(ExportedText, TitleCaptionAndShapesAreInBothMovies) {
    const compositor::Bgra8Frame plain = plain_frame(Time{1, 2});
    ASSERT_EQ(plain.bytes->size(), frame_bytes);
    const Box title = expected_title_box(*dir_);
    const auto cpu = decode_bgra("-i '" + movie(DrawPath::Processor).string() + "'");
    const auto gpu = decode_bgra("-i '" + movie(DrawPath::Gpu).string() + "'");
    ASSERT_EQ(cpu.size(), 30 * frame_bytes);
    ASSERT_EQ(gpu.size(), cpu.size());
    for (const auto& [name, film] : {std::pair{"processor", &cpu}, {"gpu", &gpu}}) {
        const std::uint8_t* middle = film->data() + 15 * frame_bytes;
        EXPECT_GT(changed_share(middle, plain.bytes->data(), title), 0.25) << name << " title";
        EXPECT_GT(changed_share(middle, plain.bytes->data(), caption_band), 0.02)
            << name << " caption";
        EXPECT_GT(changed_share(middle, plain.bytes->data(), square), 0.9) << name << " shapes";
        EXPECT_LT(changed_share(middle, plain.bytes->data(), {0, 0, 640, 40}), 0.001) << name;
        expect_near_box(ink_box(middle, width, 4, {0, 0, width, caption_band.y0}), title, name);
    }
    for (int n = 0; n < 30; ++n)
        EXPECT_GE(psnr(cpu.data() + n * frame_bytes, gpu.data() + n * frame_bytes), 45) << n;
}

// The GPU's frame against the processor's as the draw workers give them to the writer.
TEST_F(ExportedText, TheGpuDrawsTheTextLikeTheProcessor) {
    const auto project = titled_project(false);
    const auto frame =
        frames_with_square()(project, media::MediaCache::create({}),
                             *(*project->timeline.sequences)[0], Time{1, 2}, 1, true, nullptr);
    compositor::ExportRenderer gpu_renderer;
    gpu_renderer.gpu = std::make_unique<compositor::GpuCompositor>(*gpu::gpu_device());
    compositor::ExportRenderer cpu_renderer;
    cpu_renderer.cpu = std::make_unique<compositor::FrameRenderer>();
    const auto on_gpu = draw_export_frame(gpu_renderer, *frame, 0.5);
    const auto on_cpu = draw_export_frame(cpu_renderer, *frame, 0.5);
    ASSERT_TRUE(on_gpu && on_cpu);
    EXPECT_TRUE(gpu_renderer.gpu) << "the processor drew the GPU's frame";
    ASSERT_EQ(on_gpu->bytes->size(), on_cpu->bytes->size());
    int most = 0;
    for (std::size_t i = 0; i < on_gpu->bytes->size(); ++i)
        most = std::max(most, std::abs(int((*on_gpu->bytes)[i]) - int((*on_cpu->bytes)[i])));
    EXPECT_LE(most, 2);
    EXPECT_GT(changed_share(on_cpu->bytes->data(), plain_frame(Time{1, 2}).bytes->data(), square),
              0.9);
    gpu::wait_device(gpu::gpu_device()->device);
}

TEST_F(ExportedText, TheFramePngShowsTheTitleAtItsPosition) {
    const auto png = *dir_ / "frame.png";
    ASSERT_TRUE(
        write_frame_png(titled_project(false), media::MediaCache::create({}), Time{1, 2}, png));
    const auto drawn = decode_bgra("-i '" + png.string() + "'");
    ASSERT_EQ(drawn.size(), frame_bytes);
    const compositor::Bgra8Frame plain = plain_frame(Time{1, 2});
    const Box title = expected_title_box(*dir_);
    EXPECT_GT(changed_share(drawn.data(), plain.bytes->data(), title), 0.25);
    expect_near_box(ink_box(drawn.data(), width, 4, {0, 0, width, height}), title, "png");
}

// A project file keeps a title's place: the project saved and opened again draws the same frame.
TEST_F(ExportedText, ASavedProjectOpenedAgainDrawsTheTitleInTheSamePlace) {
    const auto project = titled_project(false);
    const auto file = *dir_ / "titled.vproj";
    const auto data = document::write_project_value(*project, {});
    ASSERT_TRUE(data) << data.error();
    ASSERT_TRUE(document::container::write_project_file(file, *data, false));
    const auto opened = document::container::read_project_file(file);
    ASSERT_TRUE(opened);
    const auto reopened =
        std::make_shared<const document::Project>(opened->history.current_document());
    const auto before = *dir_ / "before.png", after = *dir_ / "after.png";
    ASSERT_TRUE(write_frame_png(project, media::MediaCache::create({}), Time{1, 2}, before));
    ASSERT_TRUE(write_frame_png(reopened, media::MediaCache::create({}), Time{1, 2}, after));
    EXPECT_EQ(decode_bgra("-i '" + after.string() + "'"),
              decode_bgra("-i '" + before.string() + "'"));
}

}  // namespace
}  // namespace canvas::exporting
