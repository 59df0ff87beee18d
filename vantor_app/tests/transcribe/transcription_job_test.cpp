// The transcription job on small projects of ffmpeg-made sounds, mixed for real, with a
// scripted speech engine.

#include "vantor_app/transcribe/transcription_job.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "audio/decode/file_sound_decoder.hpp"
#include "base/testing/command_run.hpp"
#include "base/testing/log_capture.hpp"
#include "base/testing/scratch_dir.hpp"
#include "document/jobs/progress.hpp"
#include "document/jobs/scaled_progress.hpp"
#include "transcribe/sequence_sound.hpp"

namespace vantor_app::transcribe {
namespace {

using base::Time;
using document::jobs::JobState;
using ml::models::ModelError;
using ml::speech::EngineSegment;
using Kind = TranscriptionError::Kind;

// An engine that hears one word, or what its test tells it, and counts what it heard.
class ScriptedBackend final : public ml::speech::SpeechBackend {
  public:
    // What run() returns: 0 is success, and any other value makes the job fail.
    int result = 0;
    // The text starts with a space, as the engine's words do; the job is expected to strip it.
    std::vector<EngineSegment> segments = {EngineSegment{
        .text = " hello",
        .t0 = 0,
        .t1 = 50,
        .no_speech_prob = 0,
        .tokens = {{.id = 1, .text = " hello", .t0 = 10, .t1 = 40, .t_dtw = -1, .p = 0.9f}}}};
    // Mutable because a state sees the backend only through a const reference. The counts grow
    // over all runs of a test, and loudest keeps the highest peak until a test sets it back to 0.
    mutable std::atomic<int> runs{0};
    mutable std::atomic<std::size_t> samples_heard{0};
    mutable std::atomic<float> loudest{0};
    mutable std::atomic<bool> cancel_while_running{false};
    std::shared_ptr<document::jobs::Job> job;

    std::expected<std::unique_ptr<ml::speech::SpeechState>, std::string> create_state()
        const override {
        // The state refers back to this backend, so the backend has to outlive it. In return, a
        // test can change the result or the segments between two runs.
        return std::make_unique<State>(*this);
    }

  private:
    class State final : public ml::speech::SpeechState {
      public:
        explicit State(const ScriptedBackend& b) : b_(b) {}
        int end_of_text() const override { return 50257; }
        int run(const ml::speech::ChunkParams&, std::span<const float> samples,
                std::atomic<int>& percent) override {
            // Records what arrived before returning the scripted result, so a run that fails is
            // counted too.
            ++b_.runs;
            b_.samples_heard += samples.size();
            // The absolute value, so that a negative peak counts as much as a positive one.
            for (float v : samples) b_.loudest = std::max(b_.loudest.load(), std::fabs(v));
            percent = 100;
            return b_.result;
        }
        std::vector<EngineSegment> segments() const override { return b_.segments; }
        std::optional<std::string> language() const override { return "en"; }

      private:
        const ScriptedBackend& b_;
    };
};

// Renders a generated ffmpeg source to a stereo WAV file at 48 kHz and returns its path. ffmpeg's
// error output is joined to its normal output, so a failure shows the reason.
std::string make_sound(const base::test::ScratchDir& dir, const std::string& name,
                       const std::string& source) {
    auto path = dir / name;
    auto run =
        base::test::run_command("ffmpeg -v error -y -f lavfi -i '" + source +
                                "' -ac 2 -ar 48000 -c:a pcm_s16le " + path.string() + " 2>&1");
    // Not an ASSERT, since those can only be used in functions that return nothing.
    EXPECT_EQ(run.status, 0) << run.output;
    return path.string();
}

// One track with one clip on it. Left as it is, it is an audible track without a role that plays
// the first two seconds from the start.
struct TrackSpec {
    std::uint64_t media = 1;
    bool muted = false;
    bool enabled = true;
    document::TrackRole role = document::TrackRole::None;
    Time start{0};
    Time duration{2};
    // A name longer than a mix allows makes the mixdown fail.
    bool unmixable = false;
};

// A test calls build() for the project and the media cache, then run() for one job over them. The
// engine cache, the backend and the load count live as long as the test, so several runs in it
// share them; build() does not reset them.
class TranscriptionJob : public testing::Test {
  protected:
    // Made once for all tests here, since each sound needs a run of ffmpeg.
    static void SetUpTestSuite() {
        dir_ = new base::test::ScratchDir();
        sine_ = make_sound(*dir_, "sine.wav", "sine=frequency=440:duration=2");
        silence_ = make_sound(*dir_, "silence.wav", "anullsrc=r=48000:cl=stereo:d=2");
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    // A project whose media 1 is the sine and 2 the silence.
    void build(const std::vector<TrackSpec>& tracks) {
        // Starts from an empty project, because some tests build several times.
        project_ = document::Project{};
        std::unordered_map<std::uint64_t, std::filesystem::path> sources;
        const std::pair<std::uint64_t, std::string> media[] = {{1, sine_}, {2, silence_}};
        for (const auto& [id, path] : media) {
            document::MediaItem item;
            item.id = id;
            item.name = std::filesystem::path(path).filename().string();
            item.path = path;
            item.kind = document::MediaKind::Audio;
            document::make_mut(project_.timeline.media).push_back(document::share(std::move(item)));
            sources.emplace(id, path);
        }
        sequence_ = document::Sequence::create(1, "S1", {});
        std::vector<document::Shared<document::Track>> list;
        // Tracks count from 1 and their clips from 101, so the ids never meet in these small
        // projects.
        std::uint64_t id = 1;
        for (const TrackSpec& spec : tracks) {
            auto track = document::Track::create(
                id, document::TrackKind::Audio,
                spec.unmixable ? std::string(1001, 'A') : "A" + std::to_string(id));
            track.muted = spec.muted;
            track.role = spec.role;
            auto clip = document::Clip::create(100 + id, document::MediaSource{spec.media},
                                               spec.start, spec.duration);
            clip.enabled = spec.enabled;
            // Ends build() early when the clip is refused, with the failure recorded.
            ASSERT_TRUE(track.insert_clip(std::move(clip)));
            list.push_back(document::share(std::move(track)));
            ++id;
        }
        sequence_.audio_tracks = document::share_list(std::move(list));
        // A new cache for each build, so no sound decoded for an earlier project is left in it.
        cache_ = media::MediaCache::create(
            media::CacheBudgets{},
            media::CacheServices{std::make_shared<media::MemoryCeiling>(1ULL << 40),
                                 std::make_shared<audio::FileSoundDecoder>()});
        cache_->set_sources(sources);
    }

    // What is left of a job after it returned: its outcome, if one was sent, its final state and
    // progress, and the number of events.
    struct Ran {
        std::optional<TranscriptionOutcome> outcome;
        JobState state;
        float progress = 0;
        // The ids the job announced.
        std::size_t notices = 0;
    };

    // Runs one job to its end on the calling thread. A test can change the input through adjust
    // just before the start.
    Ran run(const std::function<void(TranscriptionInput&)>& adjust = nullptr) {
        auto created = document::jobs::JobRegistry::create();
        // Kept in a member so that before_load can reach the job that is running.
        job_ = created.registry->add("Transcribe");
        auto [sender, receiver] = platform::ui::oneshot<TranscriptionOutcome>();
        TranscriptionInput input{
            .sequence = sequence_,
            .project = std::make_shared<const document::Project>(project_),
            .media_cache = cache_,
            .model_id = "speech-base",
            .use_gpu = use_gpu_,
            .language = std::nullopt,
            .engine = nullptr,
            .job = job_,
            .job_events = created.events.sender,
            .outcome = std::move(sender),
        };
        if (adjust) adjust(input);
        run_transcription_job(std::move(input), SpeechEngines{engines, source()});
        // The job has already returned, so the outcome is there without waiting, or it was never
        // sent.
        Ran ran{.outcome = receiver.try_recv(),
                .state = job_->state(),
                .progress = job_->progress(),
                .notices = 0};
        while (created.events.receiver.try_receive()) ++ran.notices;
        return ran;
    }

    static TranscriptionOutcome error_of(Kind kind) {
        return std::unexpected(TranscriptionError::of(kind));
    }

    // Stands in for the model files: only "speech-base" is installed, and loading hands out the
    // scripted backend.
    SpeechModelSource source() {
        return {
            .model_paths = [this](std::string_view id)
                -> std::expected<std::vector<std::filesystem::path>, ModelError> {
                // Called in the middle of the job, while it is getting its engine, so a test can
                // step in at that point.
                if (before_load) before_load();
                if (id != "speech-base")
                    return std::unexpected(
                        ModelError(ModelError::Kind::NotInstalled, std::string(id)));
                // The file need not exist, because load ignores the path. Its name still matters:
                // the alignment heads are chosen from it.
                return std::vector<std::filesystem::path>{"/models/speech-base/1/ggml-base.bin"};
            },
            .load = [this](const std::filesystem::path&,
                           const ml::speech::WhisperContextSettings& s)
                -> std::expected<std::shared_ptr<ml::speech::SpeechEngine>, std::string> {
                // Counts real loads; an engine taken from the cache does not come through here.
                ++loads;
                last_settings = s;
                // Shares ownership with the fixture's backend and points at the same object, so
                // the tests can read its counters and change its script after the engine is
                // loaded.
                return std::make_shared<ml::speech::SpeechEngine>(
                    std::shared_ptr<const ml::speech::SpeechBackend>(backend, &*backend));
            },
        };
    }

    static base::test::ScratchDir* dir_;
    static std::string sine_, silence_;
    document::Project project_;
    document::Sequence sequence_;
    std::shared_ptr<media::MediaCache> cache_;
    std::shared_ptr<document::jobs::Job> job_;
    bool use_gpu_ = true;

    SpeechEngineCache engines;
    std::shared_ptr<ScriptedBackend> backend = std::make_shared<ScriptedBackend>();
    int loads = 0;
    ml::speech::WhisperContextSettings last_settings;
    std::function<void()> before_load;
};

base::test::ScratchDir* TranscriptionJob::dir_ = nullptr;
std::string TranscriptionJob::sine_, TranscriptionJob::silence_;

TEST_F(TranscriptionJob, HeardWordsEndDone) {
    build({{.media = 1}});
    Ran ran = run();
    ASSERT_TRUE(ran.outcome);
    ASSERT_TRUE(*ran.outcome);
    EXPECT_EQ((*ran.outcome)->language, "en");
    ASSERT_EQ((*ran.outcome)->segments.size(), 1u);
    EXPECT_EQ((*ran.outcome)->segments[0].words[0].text, "hello");
    EXPECT_EQ(ran.state, JobState::done());
    EXPECT_EQ(ran.progress, 1.0f);
    // Two seconds at 16 kHz in one channel.
    EXPECT_EQ(backend->samples_heard.load(), 32000u);
    // Chosen from the file name "ggml-base.bin".
    EXPECT_EQ(last_settings.heads, ml::speech::AlignmentHeads::Base);
    EXPECT_TRUE(last_settings.use_gpu);
}

// In the third case the dialogue track is muted, yet its role still keeps music and effects out,
// so nothing is left to hear. The last case has no tracks at all.
TEST_F(TranscriptionJob, NothingToHearNeedsNoMixdown) {
    using document::TrackRole;
    // Every case also holds a clip that a mixdown would fail on.
    const std::vector<std::vector<TrackSpec>> cases = {
        {{.media = 1, .muted = true}, {.media = 1, .muted = true, .unmixable = true}},
        {{.media = 1, .enabled = false}, {.media = 1, .enabled = false, .unmixable = true}},
        {{.media = 1, .muted = true, .role = TrackRole::Dialogue},
         {.media = 1, .role = TrackRole::Music, .unmixable = true},
         {.media = 1, .role = TrackRole::Effects}},
        {},
    };
    for (const auto& tracks : cases) {
        build(tracks);
        Ran ran = run();
        EXPECT_EQ(ran.outcome, error_of(Kind::NoSoundClips)) << tracks.size();
        // Nothing to hear is a result and not a failure, so the job ends as done with full
        // progress.
        EXPECT_EQ(ran.state, JobState::done());
        EXPECT_EQ(ran.progress, 1.0f);
        // The count runs on over all cases, so a single call to the engine in one of them would
        // show here.
        EXPECT_EQ(backend->runs.load(), 0);
    }
}

TEST_F(TranscriptionJob, DialogueAloneIsHeardAndTheDocumentIsUntouched) {
    using document::TrackRole;
    build({{.media = 1, .role = TrackRole::Dialogue}});
    ASSERT_TRUE(run().outcome);
    // The peak of the dialogue track alone is the measure for the two mixes that follow.
    const float dialogue_alone = backend->loudest;
    // Makes sure that the measure is not silence, which would let the comparisons below pass
    // without meaning.
    EXPECT_GT(dialogue_alone, 0.05f);

    build({{.media = 1, .role = TrackRole::Dialogue}, {.media = 1, .role = TrackRole::Music}});
    const document::TrackList before = sequence_.audio_tracks;
    // Holds the track itself, so that a change made to it in place would be seen below.
    const document::Shared<document::Track> music = (*before)[1];
    // The backend keeps the highest peak, so without this the earlier run would hide a quieter
    // one.
    backend->loudest = 0;
    Ran ran = run();
    ASSERT_TRUE(ran.outcome && *ran.outcome);
    // Exactly equal: the music is the same sine, so any of it in the mix would raise the peak.
    EXPECT_EQ(backend->loudest.load(), dialogue_alone);
    EXPECT_EQ(sequence_.audio_tracks, before);
    EXPECT_EQ((*sequence_.audio_tracks)[1], music);
    EXPECT_FALSE(music->muted);

    // Without a dialogue track every track is heard.
    build({{.media = 1, .role = TrackRole::Music}, {.media = 1, .role = TrackRole::Effects}});
    backend->loudest = 0;
    run();
    // Two tracks play the same sine in step, which adds up to about twice the peak; 1.5 leaves
    // room below that.
    EXPECT_GT(backend->loudest.load(), 1.5f * dialogue_alone);
}

TEST_F(TranscriptionJob, SilenceIsNoSpeechWithoutTheEngine) {
    build({{.media = 2}});
    Ran ran = run();
    EXPECT_EQ(ran.outcome, error_of(Kind::NoSpeech));
    EXPECT_EQ(ran.state, JobState::done());
    EXPECT_EQ(ran.progress, 1.0f);
    EXPECT_EQ(backend->runs.load(), 0);
    // The engine is loaded although it never runs, because the job gets it before it mixes and
    // finds the silence.
    EXPECT_EQ(loads, 1);
}

TEST_F(TranscriptionJob, Cancelled) {
    build({{.media = 1}});
    // The request is there before the job starts, so it ends without loading an engine and sends a
    // single event.
    Ran ran = run([](TranscriptionInput& input) { input.job->request_cancel(); });
    EXPECT_EQ(ran.outcome, error_of(Kind::Stopped));
    EXPECT_EQ(ran.state, JobState::cancelled());
    EXPECT_EQ(ran.progress, 0.0f);
    EXPECT_EQ(ran.notices, 1u);
    EXPECT_EQ(loads, 0);

    // Asked to stop once the engine is there: the mixdown stops at its first block.
    before_load = [this] { job_->request_cancel(); };
    ran = run();
    EXPECT_EQ(ran.outcome, error_of(Kind::Stopped));
    EXPECT_EQ(ran.state, JobState::cancelled());
    // Mixing covers the first tenth of the progress and the engine the rest, so a job stopped
    // while mixing cannot be past 0.1.
    EXPECT_LE(ran.progress, 0.1f);
    EXPECT_EQ(backend->runs.load(), 0);
}

TEST_F(TranscriptionJob, UnreadableSoundFailsTheJob) {
    build({{.media = 1, .unmixable = true}});
    base::test::LogCapture capture;
    Ran ran = run();
    // The outcome names only the kind of error; the details are in the job's state and in the log.
    EXPECT_EQ(ran.outcome, error_of(Kind::SoundUnreadable));
    ASSERT_EQ(ran.state.kind, JobState::Kind::Failed);
    EXPECT_TRUE(ran.state.message.starts_with("the sequence sound could not be mixed for speech: "))
        << ran.state.message;
    EXPECT_LT(ran.progress, 1.0f);
    bool logged = false;
    for (const auto& record : capture.records()) {
        // The log must carry the same text as the failed job, at info level.
        logged |= record.level == spdlog::level::info &&
                  record.target == "vantor_app::transcribe" && record.text == ran.state.message;
    }
    EXPECT_TRUE(logged);
}

TEST_F(TranscriptionJob, EngineFailuresAndNoWords) {
    build({{.media = 1}});
    // Any value other than 0 would do; it does not appear in the text.
    backend->result = 7;
    Ran ran = run();
    const std::string reason = "the model could not run: whisper: Failed to run the encoder.";
    EXPECT_EQ(ran.outcome,
              TranscriptionOutcome(std::unexpected(TranscriptionError::failed(reason))));
    EXPECT_EQ(ran.state, JobState::failed(reason));
    // The backend reported 100 percent before it failed, and still the job must not show itself as
    // complete.
    EXPECT_LT(ran.progress, 1.0f);

    // The engine now succeeds but returns no segments, which ends the same way as silence does.
    // The cached engine uses this same backend, so the change takes effect without a new load.
    backend->result = 0;
    backend->segments.clear();
    ran = run();
    EXPECT_EQ(ran.outcome, error_of(Kind::NoSpeech));
    EXPECT_EQ(ran.state, JobState::done());
    EXPECT_EQ(ran.progress, 1.0f);
}

TEST_F(TranscriptionJob, MoreThanSixHoursIsRefusedBeforeMixing) {
    // One second of sine that ends 6 h and 1 s into the sequence.
    build({{.media = 1, .start = Time{21600}, .duration = Time{1}}});
    Ran ran = run();
    // The length counts from the start of the sequence: 21600 s and 1 s make 21601 s, over the
    // limit of 21600, although only one second of it holds sound.
    const std::string reason = "the input is not usable: the recording is longer than six hours";
    EXPECT_EQ(ran.outcome,
              TranscriptionOutcome(std::unexpected(TranscriptionError::failed(reason))));
    EXPECT_EQ(ran.state, JobState::failed(reason));
    EXPECT_EQ(ran.progress, 0.0f);
    EXPECT_EQ(backend->runs.load(), 0);
}

// Uses the silent sound, so the jobs get their engine but never run it.
TEST_F(TranscriptionJob, GettingTheEngine) {
    build({{.media = 2}});
    run();
    run();
    EXPECT_EQ(loads, 1);
    // The GPU choice is part of what the cache compares, so changing it loads the engine again.
    use_gpu_ = false;
    run();
    EXPECT_EQ(loads, 2);
    EXPECT_FALSE(last_settings.use_gpu);

    // An engine the command holds is used as it is.
    auto held = std::make_shared<ml::speech::SpeechEngine>(
        std::shared_ptr<const ml::speech::SpeechBackend>(backend, &*backend));
    Ran ran = run([&](TranscriptionInput& input) {
        input.engine = held;
        // The fixture's source would refuse this model, so ending without that error shows that
        // the source was not asked.
        input.model_id = "speech-best";
    });
    EXPECT_EQ(ran.outcome, error_of(Kind::NoSpeech));
    EXPECT_EQ(loads, 2);

    // A model that is not installed fails the job with the model's text.
    ran = run([](TranscriptionInput& input) { input.model_id = "speech-small"; });
    const std::string reason = "the model speech-small is not downloaded";
    EXPECT_EQ(ran.outcome,
              TranscriptionOutcome(std::unexpected(TranscriptionError::failed(reason))));
    EXPECT_EQ(ran.state, JobState::failed(reason));
    EXPECT_EQ(ran.progress, 0.0f);
}

// Does not go through run(), because the receiver has to be gone before the job starts.
TEST_F(TranscriptionJob, AnOutcomeNobodyWaitsForIsDropped) {
    build({{.media = 1}});
    auto created = document::jobs::JobRegistry::create();
    auto job = created.registry->add("Transcribe");
    auto [sender, receiver] = platform::ui::oneshot<TranscriptionOutcome>();
    { auto gone = std::move(receiver); }
    run_transcription_job({.sequence = sequence_,
                           .project = std::make_shared<const document::Project>(project_),
                           .media_cache = cache_,
                           .model_id = "speech-base",
                           .use_gpu = true,
                           .language = "en",
                           .engine = nullptr,
                           .job = job,
                           .job_events = created.events.sender,
                           .outcome = std::move(sender)},
                          SpeechEngines{engines, source()});
    // The outcome could not be delivered, but the work was finished, so the job still ends as
    // done.
    EXPECT_EQ(job->state(), JobState::done());
}

TEST(SequenceSound, MonoOfAShorterSecondChannel) {
    media::AudioBuffer sound{.channels = {{0.5f, 0.5f, 0.5f, 0.5f}, {0.25f, -0.5f}},
                             .sample_rate = 16000};
    // Missing samples count as 0 and the sum is still halved: (0.5 + 0.25) / 2 is 0.375, (0.5 -
    // 0.5) / 2 is 0, and 0.5 / 2 is 0.25 where the second channel has ended.
    EXPECT_EQ(mix_to_mono(sound), (std::vector<float>{0.375f, 0.0f, 0.25f, 0.25f}));
    EXPECT_TRUE(mix_to_mono(media::AudioBuffer{.channels = {}, .sample_rate = 16000}).empty());
    EXPECT_TRUE(is_silent({}));
    // The limit is 0.0001 in either direction: just below it is still silence, and a sample that
    // reaches it is not.
    EXPECT_TRUE(is_silent(std::vector<float>{0.f, 0.0000999f, -0.0000999f}));
    EXPECT_FALSE(is_silent(std::vector<float>{0.f, -0.0001f}));
}

TEST(SequenceSound, ScaledProgressMapsThePhase) {
    struct Sink final : document::jobs::ProgressSink {
        std::vector<float> seen;
        bool cancelled = false;
        void report(float f) override { seen.push_back(f); }
        bool is_cancelled() const override { return cancelled; }
    } sink;
    document::jobs::ScaledProgress scaled(sink);
    scaled.report(0.f);
    scaled.report(0.5f);
    scaled.report(1.f);
    // A value f becomes 0.1 + 0.9 * f, so 0.5 arrives as 0.55. The sum is written out because the
    // floats are compared exactly.
    EXPECT_EQ(sink.seen, (std::vector<float>{0.1f, 0.1f + 0.9f * 0.5f, 1.0f}));
    EXPECT_FALSE(scaled.is_cancelled());
    sink.cancelled = true;
    // The request is read from the sink at the time of the call, so one made after the wrapper was
    // built still counts.
    EXPECT_TRUE(scaled.is_cancelled());
}

}  // namespace
}  // namespace vantor_app::transcribe
