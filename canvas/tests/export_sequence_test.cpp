// Movie exports end to end with frames made up by the test: what ffprobe reads in the file,
// the frames ffmpeg decodes against the processor's render, the failures in their order, the
// progress, cancels and the job around an export.

#include "canvas/exporting/export_sequence.hpp"

#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include "audio/decode/file_sound_decoder.hpp"
#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "canvas/exporting/export_job.hpp"
#include "compositor/frame_renderer.hpp"
#include "export_fixtures.hpp"
#include "ui/i18n/language.hpp"

namespace canvas::exporting {
namespace {

using base::Time;
using base::test::run_command;

// A frame whose background colour follows t and whose white square moves with it, so that
// every frame differs from its neighbours.
std::shared_ptr<const compositor::Composition> test_frame(std::uint32_t w, std::uint32_t h,
                                                          double t) {
    compositor::CompositionSettings settings;
    settings.width = w;
    settings.height = h;
    // The phase runs from 0 to 1 over two seconds and then starts again: at t = 0.5 it is 0.25, so
    // red is 0.25 and blue 0.75. Past two seconds the colours repeat, and the square's position
    // still tells the frames apart.
    const double phase = std::fmod(t, 2.0) / 2.0;
    settings.background = std::array<double, 4>{phase, 0.5, 1.0 - phase, 1};
    settings.frame_rate = 30;
    settings.duration = 1000;
    compositor::CompositionLayer square;
    square.id = 1;
    // The span is wide enough to keep the square present at whatever time a test asks for.
    square.start = -1e9;
    square.end = 1e9;
    square.source = compositor::CompositionSolid{w / 4, h / 4, compositor::ColourValue(
                                                                   std::array<double, 4>{1, 1, 1, 1})};
    // 60 pixels a second are 2 pixels a frame at 30 frames a second, enough for a neighbouring
    // frame to compare worse.
    square.position = compositor::PointKind::Value{t * 60.0, h / 3.0};
    std::vector<compositor::CompositionLayer> layers;
    layers.push_back(std::move(square));
    return std::make_shared<const compositor::Composition>(settings, std::move(layers));
}

// `dir` is declared first and so destroyed last: the tone file stays in place for as long as the
// project and the cache that refer to it.
struct Fixture {
    base::test::ScratchDir dir;
    std::shared_ptr<const document::Project> project;
    std::shared_ptr<media::MediaCache> cache;
    // Atomic because build_frame may run on one of the export's threads while the test's thread
    // owns the fixture.
    std::atomic<int> built{0};

    // A sequence of `width` x `height` at `rate` with a 440 Hz stereo tone of `seconds` on A1.
    explicit Fixture(std::uint32_t width = 320, std::uint32_t height = 180,
                     document::FrameRate rate = {30, 1}, Time seconds = Time{2, 1}) {
        const auto tone = dir / "tone.wav";
        // The file holds 3 seconds, which is the longest clip a test here puts on the track.
        // EXPECT is used because googletest's ASSERT returns from the function and does not
        // compile in a constructor.
        EXPECT_EQ(run_command("ffmpeg -v error -f lavfi -i sine=frequency=440:sample_rate=48000:"
                              "duration=3 -ac 2 '" + tone.string() + "'")
                      .status,
                  0);
        document::Project p = document::Project::with_sequence("S", {width, height, rate});
        document::MediaItem item;
        item.id = 100;
        item.name = "tone.wav";
        item.path = tone;
        item.kind = document::MediaKind::Audio;
        document::make_mut(p.timeline.media).push_back(document::share(std::move(item)));
        // Zero seconds leave the sequence without a clip, which is how the tests get an empty
        // timeline.
        if (seconds > Time{0, 1}) {
            // The way down goes through make_mut at each shared level: the list of sequences, the
            // sequence, its list of audio tracks, and the track itself.
            auto& sequence = document::make_mut(document::make_mut(p.timeline.sequences)[0]);
            auto& a1 = document::make_mut(document::make_mut(sequence.audio_tracks)[0]);
            EXPECT_TRUE(a1.insert_clip(
                document::Clip::create(200, document::MediaSource{100}, Time{0, 1}, seconds)));
        }
        project = std::make_shared<const document::Project>(std::move(p));
        // The ceiling is 1 TiB, far above what these tests use, so it plays no part in their
        // results.
        cache = media::MediaCache::create(
            media::CacheBudgets{},
            media::CacheServices{std::make_shared<media::MemoryCeiling>(1ULL << 40),
                                 std::make_shared<audio::FileSoundDecoder>()});
        // The id has to match the media item's and the clip's source, 100 in all three places; it
        // is what ties the clip to the tone file.
        cache->set_sources({{100, tone}});
    }

    // The closure keeps `this`, so the fixture must outlive the export. The default path is the
    // processor, which leaves the results independent of a graphics device.
    ExportOptions options(DrawPath path = DrawPath::Processor) {
        ExportOptions o;
        o.path = path;
        // Pictures come from test_frame() by time and not from the timeline, so a sequence with
        // nothing but a sound clip still yields a moving picture. Tests read `built` to see how
        // many frames were asked for.
        o.build_frame = [this](const auto&, const auto&, const document::Sequence& s, Time t,
                               double scale, bool, const auto&) {
            ++built;
            return test_frame(std::uint32_t(std::lround(s.video.width * scale)),
                              std::uint32_t(std::lround(s.video.height * scale)), t.seconds());
        };
        return o;
    }
};

// Every report, and a cancel once the reports pass `cancel_at`.
class RecordingSink final : public document::jobs::ProgressSink {
  public:
    // Fractions end at 1, so the default of 2 never cancels.
    explicit RecordingSink(float cancel_at = 2.0f) : cancel_at_(cancel_at) {}
    void report(float fraction) override {
        std::lock_guard lock(mutex_);
        reports_.push_back(fraction);
        // Once set the flag stays set, as a later report does not clear it. It is atomic, so
        // is_cancelled() can be polled without taking the lock.
        if (fraction >= cancel_at_) cancelled_ = true;
    }
    bool is_cancelled() const override { return cancelled_; }
    std::vector<float> reports() const {
        // A copy is handed out under the lock, so the caller can walk it while reports still come
        // in.
        std::lock_guard lock(mutex_);
        return reports_;
    }

  private:
    float cancel_at_;
    std::atomic<bool> cancelled_{false};
    mutable std::mutex mutex_;
    std::vector<float> reports_;
};

media::ExportPresetAlias preset(const char* id) { return {id, {}, {}, {}}; }

std::string probe(const std::filesystem::path& file, const std::string& what) {
    // The output option drops ffprobe's section lines and leaves plain key=value lines, which the
    // tests compare as whole strings.
    return run_command("ffprobe -v error " + what + " -of default=nw=1 '" + file.string() + "'")
        .output;
}

// The decoded frames as B, G, R, A bytes.
std::vector<std::uint8_t> decoded_frames(const std::filesystem::path& file) {
    // Raw video has no headers: frames follow one another at width x height x 4 bytes, so frame n
    // starts at n times that size.
    const auto run = run_command("ffmpeg -v error -i '" + file.string() +
                                 "' -f rawvideo -pix_fmt bgra -");
    EXPECT_EQ(run.status, 0);
    return {run.output.begin(), run.output.end()};
}

// Peak signal-to-noise ratio in decibels over the three colour channels, higher being closer. If
// each colour byte is off by 1, the mean square is 1 and the result about 48.1.
double psnr(const std::uint8_t* a, const std::uint8_t* b, std::size_t pixels) {
    double sum = 0;
    for (std::size_t i = 0; i < pixels * 4; ++i) {
        // Alpha is left out of the sum, which is why the mean below divides by three values a
        // pixel.
        if (i % 4 == 3) continue;
        const double d = double(a[i]) - double(b[i]);
        sum += d * d;
    }
    const double mse = sum / double(pixels * 3);
    // Equal pictures have no error to divide by, so they get 99, above the thresholds used here.
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

TEST(ExportSequence, MovieReadByFfprobeAndFramesMatchTheProcessor) {
    Fixture f;
    RecordingSink sink;
    const auto target = f.dir / "out.mp4";
    // No range means the whole sequence: 2 s at 30 frames a second, hence the 60 frames expected
    // below.
    auto done = export_sequence(f.project, f.cache, std::nullopt, target, preset("same_as_sequence"),
                                false, sink, f.options());
    ASSERT_TRUE(done) << done.error().text;
    EXPECT_EQ(*done, target);

    // -count_frames makes ffprobe decode the stream, so 60 is the number of frames that can be
    // read and not a figure from the header. The spare frames in the pipeline's limit must not
    // reach the file.
    EXPECT_EQ(probe(target, "-select_streams v -count_frames -show_entries "
                            "stream=codec_name,width,height,pix_fmt,color_space,r_frame_rate,"
                            "nb_read_frames"),
              "codec_name=h264\nwidth=320\nheight=180\npix_fmt=yuv420p\ncolor_space=bt709\n"
              "r_frame_rate=30/1\nnb_read_frames=60\n");
    EXPECT_EQ(probe(target, "-select_streams a -show_entries stream=codec_name,sample_rate,channels"),
              "codec_name=aac\nsample_rate=48000\nchannels=2\n");
    // The first 9 characters are "duration=". The tolerance leaves room for the sound, which AAC
    // stores in blocks of 1024 samples, about 21 ms at 48 kHz.
    const double duration = std::stod(probe(target, "-show_entries format=duration").substr(9));
    EXPECT_NEAR(duration, 2.0, 0.05);
    // moov before mdat
    const std::string bytes = base::test::read_file(target);
    ASSERT_NE(bytes.find("moov"), std::string::npos);
    // With the index ahead of the media data a player can start before it has the whole file.
    EXPECT_LT(bytes.find("moov"), bytes.find("mdat"));

    // each decoded frame is its own, closer to it than to its neighbours
    const auto decoded = decoded_frames(target);
    const std::size_t pixels = 320 * 180;
    // This has to stop the test on a mismatch, since the loops below index 60 frames by pointer.
    ASSERT_EQ(decoded.size(), 60 * pixels * 4);
    compositor::FrameRenderer renderer;
    // The references are the same compositions at the same times, n / 30, drawn directly by the
    // processor's renderer and never encoded.
    std::vector<compositor::Bgra8Frame> reference;
    for (int n = 0; n < 60; ++n)
        reference.push_back(
            *compositor::render_composition_checked(renderer, *test_frame(320, 180, n / 30.0), n / 30.0));
    for (int n = 0; n < 60; ++n) {
        const std::uint8_t* got = decoded.data() + std::size_t(n) * pixels * 4;
        const double own = psnr(got, reference[n].bytes->data(), pixels);
        // 38 dB is a mean square error of about 10, or some 3 levels of 255: room for the codec's
        // loss and the halved colour resolution of yuv420p.
        EXPECT_GE(own, 38) << n;
        // A movie shifted by one frame could still pass the threshold, so each frame must also
        // match its own reference better than those beside it. The first and last frames have a
        // single neighbour.
        for (int k : {n - 1, n + 1}) {
            if (k >= 0 && k < 60) {
                EXPECT_GT(own, psnr(got, reference[k].bytes->data(), pixels)) << n;
            }
        }
    }

    // progress only rises, from the mixdown's first tenth to 1
    const auto reports = sink.reports();
    ASSERT_FALSE(reports.empty());
    EXPECT_LE(reports.front(), 0.1f);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    // Exact equality: the last report has to be 1 itself and not a sum that comes close to it.
    EXPECT_EQ(reports.back(), 1.0f);
    EXPECT_TRUE(testing::wait_for_export_threads({}));
}

// The process's resident memory in bytes, as the kernel counts it.
std::uint64_t resident_bytes() {
    // The VmRSS line gives kilobytes after its 6-character label. stoull skips the blanks before
    // the number and stops at the unit.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) return std::stoull(line.substr(6)) * 1024;
    // Without such a line the result is 0, so a caller gets a number and no error.
    return 0;
}

// Once a 1080p export ends its freed pictures' memory goes back (about 680 MB of this export
// stayed when the heaps kept freed pictures for later frames).
TEST(ExportSequence, AnEndedExportGivesItsPicturesMemoryBack) {
    // A small export first, so that libraries, codecs and the GPU device are loaded before the
    // count starts.
    Fixture small;
    RecordingSink small_sink;
    ASSERT_TRUE(export_sequence(small.project, small.cache, std::nullopt, small.dir / "small.mp4",
                                preset("same_as_sequence"), false, small_sink, small.options()));
    Fixture f(1920, 1080, {30, 1}, Time{2, 1});
    RecordingSink sink;
    ExportOptions options = f.options();
    // Fixed, so that the export is not planned from the processor count of whichever machine runs
    // the test.
    options.online_processors = 8;
    // Threads of the small export would still hold stacks and pictures, so they have to be gone
    // before the first reading. The same wait stands before the second one.
    ASSERT_TRUE(testing::wait_for_export_threads({}));
    const std::uint64_t before = resident_bytes();
    ASSERT_TRUE(export_sequence(f.project, f.cache, std::nullopt, f.dir / "big.mp4",
                                preset("same_as_sequence"), false, sink, options));
    ASSERT_TRUE(testing::wait_for_export_threads({}));
    const std::uint64_t after = resident_bytes();
    // 400 MiB allows for caches and allocator slack and still lies clearly below the 680 MB that
    // used to stay behind.
    EXPECT_LT(after, before + (400ULL << 20)) << "before " << (before >> 20) << " MiB, after "
                                            << (after >> 20) << " MiB";
}

// An export leaves the allocator as it found it: after it, a large block freed goes back to the
// system at once instead of staying in the heap for frames to come.
TEST(ExportSequence, AfterAnExportALargeFreedBlockGoesBackToTheSystem) {
    Fixture f(640, 360);
    RecordingSink sink;
    ASSERT_TRUE(export_sequence(f.project, f.cache, std::nullopt, f.dir / "out.mp4",
                                preset("same_as_sequence"), false, sink, f.options()));
    // 200 MiB is above the size from which glibc by default maps a block on its own, and such a
    // block is unmapped when freed.
    constexpr std::size_t block = std::size_t{200} << 20;
    void* const large = std::malloc(block);
    ASSERT_NE(large, nullptr);
    std::free(large);
    // keepcost is the free space at the top of the heap that could be given back. If the export
    // had left a raised mapping threshold or trim limit behind, the block would come from the heap
    // and stay there, making keepcost at least 200 MiB.
    EXPECT_LT(mallinfo2().keepcost, block) << "the freed block stayed at the heap's top";
}

TEST(ExportSequence, GpuDrawnMovieMatchesTheProcessorsOne) {
    Fixture f;
    RecordingSink a, b;
    // Both movies come from one fixture and go through the same preset, so they differ in who drew
    // the frames.
    ASSERT_TRUE(export_sequence(f.project, f.cache, std::nullopt, f.dir / "cpu.mp4",
                                preset("same_as_sequence"), false, a, f.options(DrawPath::Processor)));
    ASSERT_TRUE(export_sequence(f.project, f.cache, std::nullopt, f.dir / "gpu.mp4",
                                preset("same_as_sequence"), false, b, f.options(DrawPath::Gpu)));
    const auto cpu = decoded_frames(f.dir / "cpu.mp4");
    const auto gpu = decoded_frames(f.dir / "gpu.mp4");
    // Equal sizes mean equal frame counts, and the loop below relies on that when it reads both
    // buffers at one offset.
    ASSERT_EQ(cpu.size(), gpu.size());
    const std::size_t pixels = 320 * 180;
    // 45 dB is a mean square error of about 2, stricter than the 38 dB against unencoded
    // references, since here both sides went through the encoder.
    for (std::size_t n = 0; n < cpu.size() / (pixels * 4); ++n)
        EXPECT_GE(psnr(cpu.data() + n * pixels * 4, gpu.data() + n * pixels * 4, pixels), 45) << n;
}

TEST(ExportSequence, FailuresInTheirOrder) {
    Fixture f;
    Fixture empty(320, 180, {30, 1}, Time{0, 1});
    RecordingSink sink;
    // Runs an export that has to fail and returns its failure. It also checks that no export
    // thread is left, so each refusal below is tested for that too.
    const auto run = [&](Fixture& fx, std::optional<base::TimeRange> range,
                         media::ExportPresetAlias choice) {
        auto r = export_sequence(fx.project, fx.cache, range, fx.dir / "x.mp4", choice, false, sink,
                                 fx.options());
        EXPECT_FALSE(r);
        EXPECT_TRUE(testing::wait_for_export_threads({}));
        // An export that succeeds by mistake yields an empty failure, which then misses the
        // expected text instead of reading an error that is not there.
        return r ? ExportFailure{} : r.error();
    };
    ui::set_ui_language(ui::UiLanguage::en);
    EXPECT_EQ(run(empty, std::nullopt, preset("same_as_sequence")).text,
              "There is nothing in the timeline to export yet.");
    // This range starts at 1 s and has no length; it gets the same message as the empty timeline
    // itself.
    EXPECT_EQ(run(empty, base::TimeRange{Time{1, 1}, Time{0, 1}}, preset("same_as_sequence")).text,
              "There is nothing in the timeline to export yet.");
    // The language is one setting for the whole process, so it has to go back to English before
    // the English texts that follow.
    ui::set_ui_language(ui::UiLanguage::de);
    EXPECT_EQ(run(empty, std::nullopt, preset("same_as_sequence")).text,
              "In der Zeitleiste gibt es noch nichts zu exportieren.");
    ui::set_ui_language(ui::UiLanguage::en);
    // Preset ids are matched by case: a capital S is already another name.
    EXPECT_EQ(run(f, std::nullopt, preset("Same_as_sequence")), (ExportFailure{false, "no such preset"}));
    // The width of 1080 is fine; 1351 is odd, and that alone makes the size unfit.
    EXPECT_EQ(run(f, std::nullopt, {"same_as_sequence", {}, media::PictureSize{1080, 1351}, {}}).text,
              "invalid request: 1080 x 1351 cannot be encoded (even sizes from 16 to 8192)");

    document::Project no_active = *f.project;
    // 77 is the id of no sequence in this project, so there is nothing to look up as active. The
    // change goes into a copy, and the fixture's project stays as it was.
    no_active.active = 77;
    auto none = export_sequence(std::make_shared<const document::Project>(no_active), f.cache,
                                std::nullopt, f.dir / "x.mp4", preset("same_as_sequence"), false, sink,
                                f.options());
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), (ExportFailure{false, "no sequence"}));
    EXPECT_FALSE(std::filesystem::exists(f.dir / "x.mp4"));
    // Checked once at the end for the failures run in this directory: neither the target nor a
    // temporary file may remain.
    EXPECT_TRUE(base::test::temp_leftovers(f.dir.path()).empty());
}

TEST(ExportSequence, ARangeAndTheFramesItAsksFor) {
    Fixture f;
    RecordingSink sink;
    const auto target = f.dir / "range.mp4";
    // The range is a start and a length: from 0.5 s for 1 s, which is 30 frames at this rate.
    ASSERT_TRUE(export_sequence(f.project, f.cache, base::TimeRange{Time{1, 2}, Time{1, 1}},
                                target, preset("same_as_sequence"), false, sink, f.options()));
    EXPECT_EQ(probe(target, "-select_streams v -count_frames -show_entries stream=nb_read_frames"),
              "nb_read_frames=30\n");
    // at most the frame limit is built
    EXPECT_LE(f.built.load(), 30 + 16);
}

TEST(ExportSequence, SoundOnlyStartsNoThread) {
    Fixture f;
    RecordingSink sink;
    ExportOptions options = f.options();
    int starts = 0;
    // Counts the starts and passes them on to the real function, so an unexpected thread shows up
    // as a wrong count and not as a hang.
    options.start_thread = [&](const std::string& name, std::function<void()> body) {
        ++starts;
        return start_named_thread(name, std::move(body));
    };
    const auto target = f.dir / "sound.m4a";
    ASSERT_TRUE(export_sequence(f.project, f.cache, std::nullopt, target, preset("audio_aac"), false,
                                sink, options));
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(f.built.load(), 0);
    // ffprobe lists one line per stream, so a single audio line also proves that the file has no
    // picture stream.
    EXPECT_EQ(probe(target, "-show_entries stream=codec_type"), "codec_type=audio\n");
}

// A cancel while the writer runs: Cancelled, the old target as it was, no temporary file and
// no export thread left.
TEST(ExportSequence, CancelWhileWritingLeavesTheTarget) {
    Fixture f(320, 180, {30, 1}, Time{3, 1});
    const auto target = f.dir / "kept.mp4";
    // An older file under the target's name has to survive the cancel, so it gets contents that
    // can be compared.
    base::test::write_file(target, "the old movie");
    // 0.3 lies past the first tenth, which belongs to the mixdown, so the cancel falls into the
    // writing of frames.
    RecordingSink sink(0.3f);
    auto r = export_sequence(f.project, f.cache, std::nullopt, target, preset("same_as_sequence"), false,
                             sink, f.options());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), (ExportFailure{true, "cancelled"}));
    EXPECT_EQ(base::test::read_file(target), "the old movie");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(f.dir.path()))
        names.push_back(e.path().filename().string());
    // A directory is listed in no set order, so the names are sorted before the comparison. The
    // full list also catches a leftover file whatever it is called.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"kept.mp4", "tone.wav"}));
    EXPECT_TRUE(testing::wait_for_export_threads({}));
}

TEST(ExportSequence, CancelDuringTheMixdown) {
    Fixture f;
    // At 0 the first report cancels, whatever its value, and that report comes from the mixdown.
    RecordingSink sink(0.0f);
    auto r = export_sequence(f.project, f.cache, std::nullopt, f.dir / "x.mp4",
                             preset("same_as_sequence"), false, sink, f.options());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), (ExportFailure{true, "cancelled"}));
    EXPECT_TRUE(testing::wait_for_export_threads({}));
}

// What is left to look at after a job has run. An empty `outcome` means that the callback was not
// called.
struct JobRun {
    document::jobs::JobState state;
    std::optional<ExportOutcome> outcome;
    float progress = 0;
};

// Runs one export job to its end on this thread. `cancel_first` asks for a cancel before the
// start, while a `cancel_at` of at most 1 has a second thread ask for it once the job's progress
// gets that far.
JobRun run_job_of(Fixture& f, const std::string& preset, bool cancel_first, float cancel_at = 2) {
    auto created = document::jobs::JobRegistry::create();
    auto job = created.registry->add("Export");
    if (cancel_first) job->request_cancel();
    JobRun run;
    // The callback writes into `run` by reference, which works because run_export_job() is called
    // in this function, while `run` is still alive.
    ExportRequest request{f.project, f.cache, std::nullopt, f.dir / "job.mp4",
                          ExportChoice{preset, {}, {}, {}}, false, job, created.events.sender,
                          [&](ExportOutcome o) { run.outcome = std::move(o); }, f.options()};
    std::atomic<bool> stop{false};
    std::thread canceller;
    if (cancel_at <= 1) {
        // Polls the progress, as the job is busy on the calling thread. `stop` gives the loop a
        // second way out, for a job that ends before it reaches `cancel_at`.
        canceller = std::thread([&] {
            while (!stop && job->progress() < cancel_at) std::this_thread::yield();
            job->request_cancel();
        });
    }
    run_export_job(std::move(request));
    // Has to come before the join: if the job failed early, the progress would stay below
    // `cancel_at` and the join would wait for ever.
    stop = true;
    if (canceller.joinable()) canceller.join();
    run.state = job->state();
    run.progress = job->progress();
    return run;
}

TEST(RunExportJob, OutcomesAndJobStates) {
    using Kind = ExportOutcome::Kind;
    {
        // A fixture for each case gives it an empty directory and a fresh count, so neither
        // job.mp4 nor `built` carries over from the case before.
        Fixture f;
        const JobRun done = run_job_of(f, "same_as_sequence", false);
        EXPECT_EQ(done.state, document::jobs::JobState::done());
        ASSERT_TRUE(done.outcome);
        EXPECT_EQ(done.outcome->kind, Kind::Done);
        EXPECT_EQ(done.outcome->path, f.dir / "job.mp4");
        EXPECT_EQ(done.progress, 1.0f);
    }
    {
        Fixture f;
        const JobRun before = run_job_of(f, "same_as_sequence", true);
        EXPECT_EQ(before.state, document::jobs::JobState::cancelled());
        ASSERT_TRUE(before.outcome);
        EXPECT_EQ(before.outcome->kind, Kind::Cancelled);
        EXPECT_EQ(f.built.load(), 0);  // nothing started
        EXPECT_FALSE(std::filesystem::exists(f.dir / "job.mp4"));
    }
    {
        Fixture f;
        // The cancel comes from the other thread in the middle of the run. There was no older file
        // here, so none may exist afterwards.
        const JobRun during = run_job_of(f, "same_as_sequence", false, 0.3f);
        EXPECT_EQ(during.state, document::jobs::JobState::cancelled());
        ASSERT_TRUE(during.outcome);
        EXPECT_EQ(during.outcome->kind, Kind::Cancelled);
        EXPECT_FALSE(std::filesystem::exists(f.dir / "job.mp4"));
    }
    {
        Fixture f;
        const JobRun failed = run_job_of(f, "no_such", false);
        // The job's state carries the same text as the outcome, so whoever watches the job sees
        // the reason as well.
        EXPECT_EQ(failed.state, document::jobs::JobState::failed("no such preset"));
        ASSERT_TRUE(failed.outcome);
        EXPECT_EQ(failed.outcome->kind, Kind::Failed);
        EXPECT_EQ(failed.outcome->text, "no such preset");
    }
    EXPECT_TRUE(testing::wait_for_export_threads({}));
}

}  // namespace
}  // namespace canvas::exporting
