// The tick's audio steps with a test clock: which clock moves the playhead, the heard position
// behind the racks and the output, the end of the play range, falling meters and the live
// short-term loudness beside ffmpeg's.

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "audio/playback/playback_tick.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <regex>

#include "audio_fixtures.hpp"

namespace audio {
namespace {

using base::Time;
using namespace std::chrono_literals;

// Stands in for the application: it keeps what the tick sets, and its clock moves only if a test
// moves it. A test puts the start instant in the past to make time seem to have gone by.
struct TestHost : PlaybackHost {
    PlaybackState state;
    std::optional<std::pair<Time, Time>> range = std::pair{Time{0}, Time{100}};
    bool looping = false;
    bool stopped = false;
    Time playhead;
    Instant clock = Instant{} + 1000s;

    PlaybackState& playback() override { return state; }
    std::optional<std::pair<Time, Time>> play_range() const override { return range; }
    bool loop() const override { return looping; }
    void stop_playback() override {
        stopped = true;
        // A cleared start instant is the stopped state.
        state.start_instant.reset();
    }
    void set_playhead(Time position) override { playhead = position; }
    Instant now() const override { return clock; }
};

// An engine that has played 96000 frames at 48000 Hz and reports playing.
AudioPlayback playing_engine(EngineSession session) {
    AudioPlayback audio;
    auto [engine, core] = AudioEngine::create(48000, 1024);
    EXPECT_TRUE(engine.send(EngineCommand::play(), false));
    std::vector<float> out(2 * 4800);
    // 20 calls of 4800 frames make the 96000. They run on the test's thread, so the position is
    // settled before the first tick.
    for (int i = 0; i < 20; ++i) audio_render_callback(core, out, 2);
    audio.engine.emplace(std::move(engine));
    audio.session = session;
    // Set by hand, because a new AudioPlayback takes its value from the environment.
    audio.no_audio = false;
    return audio;
}

TEST(PlaybackTick, WhichClockMovesThePlayhead) {
    struct Case {
        const char* what;
        EngineSession session;
        double rate;
        bool no_audio;
        Time expected;
    };
    // The engine has played 96000 frames, so it says 2 s whatever the start position. The wall
    // clock says 5 s plus half a second times the rate: 5.5 s at rate 1 and 6 s at rate 2. The
    // engine leads only when its session is installed, the rate is 1 and audio is on.
    const Case cases[] = {
        {"engine", EngineSession::Installed, 1, false, Time{2}},
        {"not installed", EngineSession::Preparing, 1, false, Time{11, 2}},
        {"shuttle", EngineSession::Installed, 2, false, Time{6}},
        {"no audio", EngineSession::Installed, 1, true, Time{11, 2}},
    };
    for (const Case& c : cases) {
        AudioPlayback audio = playing_engine(c.session);
        audio.no_audio = c.no_audio;
        TestHost host;
        host.state = {
            .start_instant = host.clock - 500ms, .start_position = Time{5}, .rate = c.rate};
        tick_playback_audio(audio, host);
        EXPECT_EQ(host.playhead, c.expected) << c.what;
    }
    // The variable counts when set to anything, even empty.
    ::setenv("VANTOR_NO_AUDIO", "", 1);
    EXPECT_TRUE(AudioPlayback::no_audio_requested());
    EXPECT_TRUE(AudioPlayback{}.no_audio);
    ::unsetenv("VANTOR_NO_AUDIO");
    EXPECT_FALSE(AudioPlayback::no_audio_requested());
}

TEST(PlaybackTick, HeardPositionBehindRacksAndOutput) {
    // 2.000 s played, a 2400-frame rack and 20 ms of output latency at 48000 Hz.
    EXPECT_EQ(heard_position(96000 + 2400 + 960, 0, 2400, 20'000'000, 48000), Time{2});
    // Never before where playback started or sought from.
    EXPECT_EQ(heard_position(48100, 48000, 2400, 20'000'000, 48000), Time{1});
    // Less than the rack's latency has played; the result stops at the start and does not go below
    // zero.
    EXPECT_EQ(heard_position(100, 0, 2400, 0, 48000), Time{0});
    // A rate of 0 must not divide by zero; the 5 frames then read as 5 s.
    EXPECT_EQ(heard_position(5, 0, 0, 0, 0), Time{5});
}

TEST(PlaybackTick, EndOfThePlayRange) {
    TestHost host;
    // Start and end are the same, so going back to the start would reach the end again at once.
    host.range = std::pair{Time{1}, Time{1}};
    host.looping = true;
    host.state = {.start_instant = host.clock - 2s, .start_position = Time{0}};
    AudioPlayback audio;
    tick_playback_audio(audio, host);
    // A loop of no length stops at its end.
    EXPECT_TRUE(host.stopped);
    // The clock had run to 2 s, but the playhead is held at the end of the range.
    EXPECT_EQ(host.playhead, Time{1});

    AudioPlayback looped = playing_engine(EngineSession::Preparing);
    TestHost loop;
    loop.range = std::pair{Time{1}, Time{3}};
    loop.looping = true;
    loop.state = {.start_instant = loop.clock - 4s, .start_position = Time{0}};
    tick_playback_audio(looped, loop);
    EXPECT_FALSE(loop.stopped);
    // 4 s have passed and the range ends at 3 s. Playback begins again at the start of the range;
    // the second of overrun is not carried into the next round.
    EXPECT_EQ(loop.playhead, Time{1});
    EXPECT_EQ(loop.state.start_instant, loop.clock);
    // The engine's anchor moves with the playhead: 1 s is frame 48000.
    EXPECT_EQ(looped.anchor_frame, 48000u);

    TestHost none;
    // With no range there is nothing to play, and the tick stops playback even though no time has
    // passed.
    none.range.reset();
    none.state = {.start_instant = none.clock, .start_position = Time{0}};
    AudioPlayback quiet;
    tick_playback_audio(quiet, none);
    EXPECT_TRUE(none.stopped);
}

TEST(PlaybackTick, MetersFall) {
    AudioPlayback audio = playing_engine(EngineSession::Installed);
    audio.meters = std::make_shared<LevelMeters>(2);
    // Keys and peaks go by index: peak 0 belongs to the key with id 7, which the metered tracks
    // map to track 70. The second key belongs to no track and feeds the master levels.
    audio.meter_keys = {{.kind = 0, .id = 7}, {.kind = 2, .id = 99}};
    audio.metered_tracks = {{.key = {.kind = 0, .id = 7}, .track = 70},
                            {.key = {.kind = 0, .id = 8}, .track = 80}};
    TestHost host;
    host.state = {.start_instant = host.clock, .start_position = Time{0}};
    audio.meters->peak[0].store(0.3f, 0.5f);
    audio.meters->peak[1].store(0.25f, 0.125f);
    std::vector<float> levels;
    for (int i = 0; i < 3; ++i) {
        tick_playback_audio(audio, host);
        levels.push_back(audio.track_levels[70]);
    }
    // The louder channel counts. Later ticks find no new peak, so the level falls to 0.85 of
    // itself each time: 0.5, 0.425, 0.36125.
    EXPECT_FLOAT_EQ(levels[0], 0.5f);
    EXPECT_FLOAT_EQ(levels[1], 0.425f);
    EXPECT_FLOAT_EQ(levels[2], 0.36125f);
    EXPECT_FLOAT_EQ(audio.master_left, 0.25f * 0.85f * 0.85f);
    // Its key is not among the meter keys, so the track gets no level at all, not a zero.
    EXPECT_FALSE(audio.track_levels.contains(80));
    // Reading a peak clears it; otherwise the old peak would hold the level up in each tick.
    EXPECT_EQ(audio.meters->peak[0].load_right(), 0.0f);
}

TEST(PlaybackTick, ShortTermLoudnessOfASteadyTone) {
    const auto tone = testing::ffmpeg_fixture(
        "tone997.wav",
        "-f lavfi -i sine=frequency=997:sample_rate=48000:duration=3 -ac 2 -c:a pcm_f32le");
    const std::vector<float> samples = testing::ffmpeg_samples(tone);
    // Holds one second of stereo. The tone lasts three, so the meter has to drain it after each
    // push of 4000 frames or the pushes would stop fitting.
    SpscRing<float> tap(2 * 48000);
    LiveLoudness meter(48000);
    EXPECT_FALSE(meter.short_term());
    for (std::size_t at = 0; at < samples.size(); at += 2 * 4000) {
        const std::size_t n = std::min<std::size_t>(2 * 4000, samples.size() - at);
        ASSERT_TRUE(tap.push_all(std::span(samples).subspan(at, n)));
        meter.drain(tap);
    }
    const auto ours = meter.short_term();
    // Short-term loudness covers 3 s, which is the length of the whole tone.
    ASSERT_TRUE(ours);
    // ffmpeg logs to the error stream, hence the redirection. The last S: value is taken because
    // its window too has then seen the whole tone.
    const std::string text =
        testing::run("ffmpeg -nostats -hide_banner -i " + testing::quoted(tone) +
                     " -af ebur128 -f null - 2>&1 | grep ' S:' | tail -1");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex("S:\\s*(-?[0-9.]+)"))) << text;
    EXPECT_NEAR(*ours, std::stod(m[1]), 0.1);
}

}  // namespace
}  // namespace audio
