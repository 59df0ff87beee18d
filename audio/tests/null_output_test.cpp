// The null output driven by a test clock: what it plays equals the offline mix, a late wake
// counts as an xrun, the latency is one buffer, and its thread allocates nothing while the main
// thread keeps sending commands and graphs.

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "audio/output/null_output.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <mutex>

#include "allocation_counter.hpp"
#include "audio/mixdown/collect_sequence_sound.hpp"
#include "audio/mixdown/mixdown_sequence.hpp"
#include "audio/mixdown/prerender.hpp"
#include "audio/output/audio_output.hpp"
#include "audio/playback/playback_tick.hpp"
#include "audio/session/build_audio_session.hpp"
#include "audio/session/mix_render.hpp"
#include "audio_fixtures.hpp"
#include "document/audio_effect.hpp"
#include "sequence_fixtures.hpp"

namespace audio {
namespace {

// Runs the null output on a clock stepped by hand, so deadlines and late wakes do not depend on
// the machine's speed. The tests queue commands on an engine, let the output's thread render a set
// number of buffers through StepClock, and compare the capture with an offline render or a mixdown
// of the same material. The clock is the meeting point of the two threads: it holds the render
// thread in its sleep until the test allows more wakes. Destroying the output ends that thread, so
// captures and final counters are read after it.
constexpr std::uint32_t rate = 48000;

// Virtual time: a sleep waits until the test allows another wake, then jumps to its deadline
// (plus any lateness asked for that wake). It also counts the render thread's allocations
// between one sleep and the next.
class StepClock final : public OutputClock {
  public:
    std::chrono::nanoseconds now() override {
        const std::lock_guard lock(mutex_);
        return now_;
    }
    // Entering the sleep tells play() that the work of the previous wake is finished, which is why
    // entered_ is raised before the wait and wakes_ after it. Between wakes the render thread is
    // parked here, so entered_ stands one above wakes_.
    void sleep_until(std::chrono::nanoseconds deadline) override {
        // Read before the lock and before anything else in the clock, so that only what the thread
        // did since its last wake is counted.
        const std::uint64_t allocated = testing::thread_allocations();
        std::unique_lock lock(mutex_);
        // The first entry has no wake before it to measure from, and the second closes the first
        // buffer. Both are left out, so counting begins with the work after the second wake.
        if (entered_ > 1) render_allocations_ += allocated - last_allocations_;
        ++entered_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return interrupted_ || wakes_ < allowed_; });
        // An interrupted sleep is not a wake: time and wakes_ stay as they are, even if more wakes
        // were allowed.
        if (interrupted_) return;
        // Time never runs backwards. After a wake that came more than a buffer late the next
        // deadline may already have passed, and then the clock stays where it is instead of
        // jumping back to it.
        now_ = std::max(now_, deadline) +
               (wakes_ == late_wake_ ? late_by_ : std::chrono::nanoseconds(0));
        ++wakes_;
        last_allocations_ = testing::thread_allocations();
    }
    void interrupt() override {
        const std::lock_guard lock(mutex_);
        // This stays set, so a later sleep returns at once too and the thread cannot be caught
        // again on its way out.
        interrupted_ = true;
        changed_.notify_all();
    }

    // Lets n more buffers render and waits until they have.
    void play(std::uint64_t n) {
        std::unique_lock lock(mutex_);
        allowed_ += n;
        changed_.notify_all();
        // One entry more than the allowed wakes means that the last allowed buffer is done and the
        // thread is asleep again. After play(3) on a new clock that is the fourth entry: one
        // before any wake and one after each of the three buffers. Call it only while the output
        // is running, as an interrupted thread may never reach the count.
        changed_.wait(lock, [&] { return entered_ == allowed_ + 1; });
    }
    // Wakes are counted from 0, so wake 40 is the 41st. Set it before play() lets that wake
    // through. There is room for one late wake; a second call replaces the first.
    void make_late(std::uint64_t wake, std::chrono::nanoseconds by) {
        const std::lock_guard lock(mutex_);
        late_wake_ = wake;
        late_by_ = by;
    }
    std::uint64_t render_allocations() {
        const std::lock_guard lock(mutex_);
        return render_allocations_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::chrono::nanoseconds now_{1'000'000'000};
    std::chrono::nanoseconds late_by_{0};
    // No wake reaches this number, so nothing is late until make_late() is called.
    std::uint64_t late_wake_ = UINT64_MAX;
    std::uint64_t allowed_ = 0;
    std::uint64_t wakes_ = 0;
    std::uint64_t entered_ = 0;
    std::uint64_t last_allocations_ = 0;
    std::uint64_t render_allocations_ = 0;
    bool interrupted_ = false;
};

// Builds a fresh graph at each call, because a graph handed to the engine is gone for the caller.
// It holds four seconds of a 440 Hz tone, the same in both channels, behind the given effects.
std::unique_ptr<MixGraph> tone_graph(std::vector<SessionEffect> effects = {}) {
    std::vector<float> x(rate * 4);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = 0.3f * float(std::sin(2 * M_PI * 440 * double(i) / rate));
    AudioSession s = AudioSession::make(rate);
    s.add_media({.id = 1});
    s.add_track({.id = 1, .channels = 2, .effects = std::move(effects)});
    s.add_clip(0, {.id = 2, .media = 1, .length = x.size()});
    SourceTable table{.sounds = {{1, std::make_shared<const media::AudioBuffer>(
                                         *media::AudioBuffer::create({x, x}, rate))}}};
    auto g = build_audio_session(s, table, rate, 1024);
    EXPECT_TRUE(g);
    return std::make_unique<MixGraph>(std::move(*g));
}

TEST(NullOutput, PlaysTheOfflineMixAndCountsLateWakes) {
    // Without a rack, behind a rack of limiter, reverb and echo, and behind a pitch shift,
    // rendered in the output's buffers (shorter than the graph's 1024-frame blocks, and not
    // dividing them): what it plays is the offline render of the graph in 1024-frame blocks.
    const std::vector<SessionEffect> latency_rack = {{.settings = document::Limiter{}},
                                                     {.settings = document::Reverb{}},
                                                     {.settings = document::Echo{}}};
    const std::vector<SessionEffect> pitch_rack = {
        {.settings = document::PitchShift{.semitones = 5}}, {.settings = document::Limiter{}}};
    struct Case {
        const char* name;
        std::vector<SessionEffect> rack;
        std::uint64_t buffer;
    };
    const Case cases[] = {
        {"no rack", {}, 256},
        {"latency rack", latency_rack, 256},
        {"pitch shift", pitch_rack, 64},
        {"pitch shift", pitch_rack, 256},
        {"pitch shift", pitch_rack, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.name << " in " << c.buffer << "-frame buffers");
        // Rounded up to whole buffers, so the length differs by case: 256 gives 100 buffers and
        // 25600 frames, while 480 gives 54 buffers and 25920 frames. Each case has more than 41
        // buffers, so the late wake at 40 does happen.
        const std::uint64_t buffers = (25600 + c.buffer - 1) / c.buffer;
        const std::uint64_t frames = buffers * c.buffer;
        auto [engine, core] = AudioEngine::create(rate, c.buffer);
        // Both commands are queued before the core has a thread, so the very first buffer already
        // plays the graph. The exact position and the frame-by-frame comparison below depend on
        // that.
        ASSERT_TRUE(engine.send(EngineCommand::set_graph(tone_graph(c.rack)), false));
        ASSERT_TRUE(engine.send(EngineCommand::play(), false));
        auto clock = std::make_shared<StepClock>();
        auto status = std::make_shared<OutputStatus>();
        // The capture counts single samples, two to a frame.
        auto capture = std::make_shared<OutputCapture>(2 * frames);
        // Wake 40 comes one and a half buffers late: one xrun.
        clock->make_late(40, std::chrono::nanoseconds(3 * c.buffer * 1'000'000'000 / (2 * rate)));
        {
            // The inner scope destroys the output, and with it the render thread, before the
            // capture and the status are read.
            NullOutput output(std::move(core), status, rate, c.buffer, clock, capture);
            clock->play(buffers);
        }
        ASSERT_EQ(capture->written.load(), 2 * frames);
        EXPECT_EQ(status->xruns.load(), 1u);
        // For 256 frames this is 5333333 ns, cut to a whole number.
        EXPECT_EQ(status->latency_ns.load(), c.buffer * 1'000'000'000 / rate);
        // The late wake costs an xrun but no sound: the position still counts all the frames of
        // all the buffers.
        EXPECT_EQ(engine.status().position.load(), frames);

        auto reference = tone_graph(c.rack);
        // The reference is rendered in whole 1024-frame blocks and may run past the end. 25920
        // frames take 26 blocks, or 26624 frames, which the extra 1024 leave room for.
        std::vector<float> left(frames + 1024, 0.0f), right(frames + 1024, 0.0f);
        float* out[2] = {left.data(), right.data()};
        for (std::uint64_t a = 0; a < frames; a += 1024) mix_render(*reference, a, 1024, out, a);
        for (std::size_t i = 0; i < frames; ++i) {
            ASSERT_NEAR(capture->samples[2 * i], left[i], 1e-6) << i;
            ASSERT_NEAR(capture->samples[2 * i + 1], right[i], 1e-6) << i;
        }
    }
}

// Replaces the graph again and again while the thread renders. Graphs are built and returned
// objects reclaimed on the test's own thread, whose allocations the clock does not count.
TEST(NullOutput, TheRenderThreadAllocatesNothingUnderCommands) {
    const std::vector<SessionEffect> heavy = {
        {.settings = document::PitchShift{.semitones = -3}},
        {.settings = document::Limiter{}},
        {.settings = document::Reverb{}},
        {.settings = document::Phaser{}},
        {.settings = document::Echo{}},
    };
    auto [engine, core] = AudioEngine::create(rate, 256);
    ASSERT_TRUE(engine.send(EngineCommand::set_graph(tone_graph(heavy)), false));
    ASSERT_TRUE(engine.send(EngineCommand::play(), false));
    auto clock = std::make_shared<StepClock>();
    auto status = std::make_shared<OutputStatus>();
    {
        NullOutput output(std::move(core), status, rate, 256, clock);
        // 10 s of 256-frame buffers; a new graph every 100 ms (about 19 buffers) and transport
        // commands in between.
        for (int step = 0; step < 100; ++step) {
            ASSERT_TRUE(engine.send(EngineCommand::set_graph(tone_graph(heavy)), true));
            ASSERT_TRUE(engine.send(EngineCommand::seek(std::uint64_t(step) * 1000), false));
            // The loop is on in even steps and off in odd ones. The seeks reach frame 99000, so
            // they land both inside and beyond the 60000-frame loop.
            ASSERT_TRUE(
                engine.send(EngineCommand::set_loop(step % 2 == 0, std::pair{0, 60000}), false));
            ASSERT_TRUE(engine.send(EngineCommand::play(), false));
            // 19 buffers are 4864 frames, about 101 ms, so 100 steps come to a little over 10 s.
            clock->play(19);
            engine.reclaim_returned_objects();
            // Empties the tap in each step, as no meter reads it here.
            engine.tap().release(engine.tap().peek().size());
        }
    }
    // Repeated once the output is gone, since the graph in use at the end may only come back then.
    // After it nothing sent to the engine may still be outstanding.
    engine.reclaim_returned_objects();
    EXPECT_EQ(engine.outstanding(), 0u);
    EXPECT_EQ(clock->render_allocations(), 0u);
    EXPECT_EQ(status->xruns.load(), 0u);
}

TEST(NullOutput, ACalmRunPlaysTheMixdownAfterTheLatency) {
    // A sequence on three tracks whose racks hold every kind of effect but the phaser (which
    // steps with its calls), one track ducked under another: played from 1 s on the null
    // output in 256-frame buffers, it sounds as the mixdown of 1 s to 3 s, shifted by the
    // graph's latency.
    using base::Time;
    using namespace document;
    testing::ProjectBuilder b;
    b.media(1, testing::ffmpeg_fixture("calm-tone.wav",
                                       "-f lavfi -i sine=frequency=330:sample_rate=48000:"
                                       "duration=4 -ac 2 -c:a pcm_f32le"));
    b.media(2, testing::ffmpeg_fixture("calm-noise.wav",
                                       testing::test_sound(48000, 2, 4) + " -c:a pcm_f32le"));
    const std::vector<std::vector<AudioEffect>> racks = {
        {Gain{.db = -3}, Invert{}, RemoveDc{}, Equalizer{}, GraphicEq{}, Filter{}, Compressor{},
         Limiter{}},
        {Gate{}, DeEsser{}, Leveler{}, HumRemoval{}, Reverb{}, Echo{}, Chorus{}, Flanger{}},
        {Distortion{}, ChannelMixer{}, PitchShift{.semitones = -4}},
    };
    std::vector<Track> tracks;
    for (std::uint64_t t = 0; t < racks.size(); ++t) {
        // Tracks get the ids 10, 20 and 30, and their clips 11, 21 and 31. The first and third
        // play the tone, the second the noise.
        Track track = b.track(10 * (t + 1));
        track.volume_db = -9;
        base::JsonArray chain;
        for (const AudioEffect& e : racks[t]) chain.push_back(write_audio_effect(e));
        track.extras.insert("effects", std::move(chain));
        // The first track has the dialogue role and the third carries the 9 dB of ducking.
        if (t == 0) track.role = TrackRole::Dialogue;
        if (t == 2) track.extras.insert("duck_db", base::JsonValue::number(9));
        b.place(track, b.media_clip(10 * (t + 1) + 1, 1 + t % 2, Time{0}, Time{4}));
        tracks.push_back(std::move(track));
    }
    const auto cache = testing::sound_cache(b);
    const auto mixdown = mixdown_sequence(b.project, share_list<Track>(), b.tracks(tracks), *cache,
                                          rate, std::pair{Time{1}, Time{3}}, {});
    ASSERT_TRUE(mixdown) << mixdown.error().debug();
    ASSERT_EQ(mixdown->frames(), 2u * rate);

    // From here the same tracks take the live path: they are collected into a session, their
    // sounds fill the table, and a graph is built for the engine.
    const CollectedSound collected = collect_sequence_sound(b.project, b.tracks(tracks), rate);
    SourceTable table;
    ASSERT_TRUE(mix_sequence_audio(collected, *cache, table));
    auto graph = build_audio_session(collected.session, table, rate, 1024);
    ASSERT_TRUE(graph) << graph.error().debug();
    const std::uint64_t latency = graph->latency_frames;
    ASSERT_GT(latency, 1000u);

    // Always enough for the two seconds plus the latency. With a latency of 2400 frames, 98400 /
    // 256 gives 384, and one more makes 385 buffers or 98560 frames.
    const std::uint64_t buffers = (2 * rate + latency) / 256 + 1;
    auto [engine, core] = AudioEngine::create(rate, 256);
    ASSERT_TRUE(engine.send(EngineCommand::set_graph(std::make_unique<MixGraph>(std::move(*graph))),
                            false));
    // The seek is in frames: 48000 is the 1 s at which the mixdown begins.
    ASSERT_TRUE(engine.send(EngineCommand::seek(rate), false));
    ASSERT_TRUE(engine.send(EngineCommand::play(), false));
    auto clock = std::make_shared<StepClock>();
    auto capture = std::make_shared<OutputCapture>(2 * 256 * buffers);
    {
        NullOutput output(std::move(core), std::make_shared<OutputStatus>(), rate, 256, clock,
                          capture);
        clock->play(buffers);
    }
    float loudest = 0;
    for (std::uint64_t i = 0; i < 2 * rate; ++i)
        for (std::size_t c = 0; c < 2; ++c) {
            const float want = mixdown->channels[c][i];
            loudest = std::max(loudest, std::fabs(want));
            // The first frames of the capture, as many as the latency, are skipped; mixdown frame
            // 0 is looked for right after them.
            ASSERT_NEAR(capture->samples[2 * (latency + i) + c], want, 1e-6) << c << " " << i;
        }
    // Two silent signals would also agree, so the mixdown must hold something audible.
    EXPECT_GT(loudest, 0.05f);
}

TEST(NullOutput, OpenedForTheNullDevice) {
    auto clock = std::make_shared<StepClock>();
    auto capture = std::make_shared<OutputCapture>(2 * 512 * 3);
    auto output = open_audio_output({.device = "null", .buffer_frames = 512}, clock, capture);
    ASSERT_TRUE(output);
    EXPECT_EQ(output->device, "null");
    EXPECT_EQ(output->sample_rate, 48000u);
    EXPECT_EQ(output->buffer_frames, 512u);
    EXPECT_EQ(output->channels, 2);
    // No graph was sent: the transport still advances and whole buffers are still written.
    ASSERT_TRUE(output->engine.send(EngineCommand::play(), false));
    clock->play(3);
    output->stream.reset();
    EXPECT_EQ(output->engine.status().position.load(), 3u * 512);
    EXPECT_EQ(capture->written.load(), 2u * 512 * 3);

    // This clock never allows a wake, so only an interrupt can free the thread when the output is
    // destroyed.
    auto defaults = open_audio_output({.device = "null"}, std::make_shared<StepClock>());
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->buffer_frames, 1024u);
}

TEST(NullOutput, TheClockReadsWhatIsHeardBehindAPitchShift) {
    // A click at 2.000 s on a track behind a pitch shift; a second track without a rack is
    // delayed to line up with it.
    std::vector<float> x(rate * 3, 0.0f);
    x[2 * rate] = 1;
    AudioSession s = AudioSession::make(rate);
    s.add_media({.id = 1});
    s.add_track(
        {.id = 1, .channels = 2, .effects = {{.settings = document::PitchShift{.semitones = 2}}}});
    s.add_track({.id = 2, .channels = 2});
    // The clip goes on the second track, index 1, which has no effects. The click therefore comes
    // out as one sharp sample, moved only by the delay that matches the first track's rack.
    s.add_clip(1, {.id = 2, .media = 1, .length = x.size()});
    SourceTable table{.sounds = {{1, std::make_shared<const media::AudioBuffer>(
                                         *media::AudioBuffer::create({x, x}, rate))}}};
    auto g = build_audio_session(s, table, rate, 1024);
    ASSERT_TRUE(g);
    const std::uint64_t latency = g->latency_frames;
    ASSERT_GT(latency, 1000u);  // tens of milliseconds

    auto clock = std::make_shared<StepClock>();
    // 500 buffers are 128000 frames, which leaves 32000 after the click's own place at 96000 for
    // the latency.
    auto capture = std::make_shared<OutputCapture>(2 * 256 * 500);
    auto output = open_audio_output({.device = "null", .buffer_frames = 256}, clock, capture);
    ASSERT_TRUE(output);
    ASSERT_TRUE(output->engine.send(
        EngineCommand::set_graph(std::make_unique<MixGraph>(std::move(*g))), false));
    ASSERT_TRUE(output->engine.send(EngineCommand::play(), false));
    clock->play(500);
    output->stream.reset();
    std::uint64_t click = 0;
    for (std::uint64_t i = 0; i < 256 * 500; ++i)
        if (capture->samples[2 * i] > 0.5f) {
            click = i;
            break;
        }
    // If no sample passes 0.5, click is still 0 and this fails.
    ASSERT_EQ(click, 2 * rate + latency);
    // At the play instant of the buffer holding the click the engine has published the end of
    // that buffer.
    const std::uint64_t published = (click / 256 + 1) * 256;
    const base::Time heard =
        heard_position(published, 0, latency, output->status->latency_ns.load(), rate);
    // With a latency of 2400 the click is at frame 98400 and its buffer ends at 98560. Taking off
    // 2400 and the output's 256 leaves 95904, or 1.998 s: at most one buffer before the click and
    // never after it.
    EXPECT_LE(heard, base::Time{2});
    EXPECT_GT(heard, base::Time{2} - base::Time::normalize(256, rate));
}

}  // namespace
}  // namespace audio
