// The compilation of a description: frames at the graph's rate, prepared clip sounds, racks,
// latency delay lines, bus order, meters and the master.

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "audio/session/build_audio_session.hpp"
#include "audio/session/session_check.hpp"
#include "audio_fixtures.hpp"

namespace audio {
namespace {

// A buffer of zeros for tests that look at clip placement and not at samples. The result of
// `create` is dereferenced unchecked, so the arguments must be ones it accepts.
media::SharedAudio silence(std::uint64_t channels, std::uint64_t frames, std::uint32_t rate) {
    return std::make_shared<const media::AudioBuffer>(*media::AudioBuffer::create(
        std::vector<std::vector<float>>(channels, std::vector<float>(frames, 0.0f)), rate));
}

// A sine of peak 0.5, the same in both channels. The stretch test needs a sound of real length
// here, as the stretcher has a minimum.
media::SharedAudio tone(std::uint64_t frames, std::uint32_t rate, double hz = 440) {
    std::vector<float> x(frames);
    for (std::uint64_t i = 0; i < frames; ++i)
        x[i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * hz * static_cast<double>(i) / rate));
    return std::make_shared<const media::AudioBuffer>(*media::AudioBuffer::create({x, x}, rate));
}

// Registers media by id alone. The sounds come separately through the SourceTable, so a test can
// name media that has no sound.
AudioSession with_media(std::uint32_t rate, std::initializer_list<std::uint64_t> ids) {
    AudioSession s = AudioSession::make(rate);
    for (const auto id : ids) s.add_media({.id = id});
    return s;
}

// For descriptions that must compile. On an error it records the failure and returns an empty
// graph, so callers assert sizes before indexing. The table is taken by reference because the
// build adds prepared sounds to it, which tests then inspect.
MixGraph build(const AudioSession& s, SourceTable& table, std::uint32_t rate,
               std::uint64_t block = 1024) {
    auto g = build_audio_session(s, table, rate, block);
    EXPECT_TRUE(g) << g.error().debug();
    return g ? std::move(*g) : MixGraph{};
}

TEST(MixGraph, EmptyDescription) {
    SourceTable table;
    const MixGraph g = build(AudioSession::make(48000), table, 48000);
    EXPECT_TRUE(g.tracks.empty());
    EXPECT_EQ(g.length_frames, 0u);
    // The one meter is the master's, there being no tracks or buses.
    EXPECT_EQ(g.meters->peak.size(), 1u);
    EXPECT_EQ(g.sample_rate, 48000u);
}

TEST(MixGraph, RefusesWhatTheCheckRefuses) {
    AudioSession s = with_media(999, {});
    SourceTable table;
    // Called directly, since the helper `build` counts an error as a test failure. 999 Hz is just
    // under the 1000 Hz that a later test compiles.
    const auto g = build_audio_session(s, table, 48000, 1024);
    ASSERT_FALSE(g);
    EXPECT_EQ(g.error().text(), "over a limit: sample rate 999 Hz");
}

// Description frames are converted by 44100 / 48000: a start at 48000 becomes 44100, a length of
// 96000 becomes 88200, and fades of 4800 and 480 become 4410 and 441.
TEST(MixGraph, FramesAtTheGraphRate) {
    AudioSession s = with_media(48000, {7});
    s.add_track({.id = 1,
                 .channels = 2,
                 .levels = {.volume_lane = {{1, -6}, {48000, 0}}, .pan_lane = {{96000, 0.5f}}}});
    s.add_clip(0, {.id = 1,
                   .fade_in = {4800, FadeCurve::Sine},
                   .fade_out = {480, FadeCurve::EaseIn},
                   .media = 7,
                   .start = 48000,
                   .source_offset = 0,
                   .length = 96000});
    // Already at 44100 Hz although the session runs at 48000: the graph's rate decides whether a
    // sound needs converting.
    SourceTable table{.sounds = {{7, tone(96000, 44100)}}};
    const MixGraph g = build(s, table, 44100);
    ASSERT_EQ(g.tracks.size(), 1u);
    ASSERT_EQ(g.tracks[0].clips.size(), 1u);
    const GraphClip& c = g.tracks[0].clips[0];
    EXPECT_EQ(c.start, 44100u);
    EXPECT_EQ(c.length, 88200u);
    EXPECT_EQ(c.fade_in.frames, 4410u);
    EXPECT_EQ(c.fade_in.curve, FadeCurve::Sine);
    EXPECT_EQ(c.fade_out.frames, 441u);
    EXPECT_EQ(c.fade_out.curve, FadeCurve::EaseIn);
    // Frame 1 maps to 0.91875 and is expected at 0: positions round down.
    EXPECT_EQ(g.tracks[0].strip.volume_lane[0].frame, 0u);
    EXPECT_EQ(g.tracks[0].strip.volume_lane[1].frame, 44100u);
    EXPECT_EQ(g.tracks[0].strip.pan_lane[0].frame, 88200u);
    // The end of the only clip, 44100 + 88200.
    EXPECT_EQ(g.length_frames, 132300u);
    // The source is at the graph's rate already and plays whole, unprepared.
    EXPECT_EQ(c.sound, table.sounds[7]);
    EXPECT_TRUE(table.prepared.empty());
}

TEST(MixGraph, StretchedOffsets) {
    // A 2000-frame sound (the stretcher works on no fewer than 1024 frames) at stretch 2.
    struct Case {
        // Expected values are in graph frames: 2000 frames stretched by 2 make 4000 at 48000 Hz
        // and 8000 at 96000 Hz.
        std::uint32_t graph_rate;
        std::uint64_t frames;
        // The description's offset of 100 counts in the unstretched source, so it becomes 100 * 2
        // = 200, and 400 when the graph's rate is double.
        std::uint64_t offset;
    };
    for (const Case& c : {Case{48000, 4000, 200}, Case{96000, 8000, 400}}) {
        AudioSession s = with_media(48000, {7});
        s.add_track({.id = 1});
        // The length is on the timeline, after stretching: 3800 is what remains of 4000 frames
        // past an offset of 200.
        s.add_clip(0, {.media = 7, .source_offset = 100, .length = 3800, .stretch = 2});
        SourceTable table{.sounds = {{7, tone(2000, 48000)}}};
        const MixGraph g = build(s, table, c.graph_rate);
        ASSERT_EQ(g.tracks[0].clips.size(), 1u) << c.graph_rate;
        const GraphClip& clip = g.tracks[0].clips[0];
        EXPECT_EQ(clip.sound->frames(), c.frames) << c.graph_rate;
        EXPECT_EQ(clip.sound->sample_rate, c.graph_rate);
        EXPECT_EQ(clip.source_offset, c.offset) << c.graph_rate;
        // One prepared sound is kept in the table and the clip shares it by pointer, so stretch
        // and rate change end in a single buffer.
        ASSERT_EQ(table.prepared.size(), 1u);
        EXPECT_EQ(table.prepared.begin()->second, clip.sound);
    }
}

TEST(MixGraph, ClipsLeftOutSortedAndGains) {
    AudioSession s = with_media(48000, {7, 8});
    s.add_track({.id = 1, .channels = 1});
    // Silent by its gain and yet kept in the graph, unlike the muted clip below.
    s.add_clip(0, {.id = 1, .media = 7, .start = 500, .length = 10, .gain_db = -144});
    s.add_clip(0, {.id = 2, .media = 7, .start = 100, .length = 10, .gain_db = -6});
    // Starts at the same frame as clip 1; their lengths, 10 and 20, tell them apart after sorting.
    s.add_clip(0, {.id = 3, .media = 7, .start = 500, .length = 20});
    s.add_clip(0, {.id = 4, .media = 7, .start = 50, .length = 0});                 // empty
    s.add_clip(0, {.id = 5, .media = 7, .start = 60, .length = 5, .muted = true});  // muted
    s.add_clip(0, {.id = 6, .media = 8, .start = 9000, .length = 10});              // no sound
    // Only media 7 has a sound, which leaves clip 6 with nothing to play.
    SourceTable table{.sounds = {{7, silence(1, 1000, 48000)}}};
    const MixGraph g = build(s, table, 48000);
    const auto& clips = g.tracks[0].clips;
    ASSERT_EQ(clips.size(), 3u);
    // Sorted by start: 100, then the two at 500 in the order they were added.
    EXPECT_EQ(clips[0].start, 100u);
    EXPECT_FLOAT_EQ(clips[0].gain, std::pow(10.0f, -6.0f / 20));
    EXPECT_EQ(clips[1].start, 500u);
    EXPECT_EQ(clips[1].length, 10u);
    EXPECT_EQ(clips[1].gain, 0.0f);  // -144 dB is silence
    EXPECT_EQ(clips[2].length, 20u);
    // Taken over the clips kept, in graph frames.
    EXPECT_EQ(g.tracks[0].longest_clip, 20u);
    // The length counts every clip of the description, sounding or not.
    EXPECT_EQ(g.length_frames, 9010u);
    // One buffer for a mono track, as long as the default block of 1024 that `build` passes.
    EXPECT_EQ(g.tracks[0].buffers, std::vector<std::vector<float>>(1, std::vector<float>(1024)));
}

TEST(MixGraph, LatencyDelayLines) {
    // At 12800 Hz the limiter looks 64 frames ahead.
    AudioSession s = with_media(12800, {});
    s.add_track({.id = 1, .channels = 2});
    // The slowest track sets the graph's latency, and the others are delayed by what they lack: 64
    // - 0 = 64 frames here.
    s.add_track({.id = 2, .channels = 1, .effects = {{.settings = document::Limiter{}}}});
    s.add_track(
        {.id = 3, .channels = 1, .effects = {{.settings = document::Limiter{}, .enabled = false}}});
    SourceTable table;
    const MixGraph g = build(s, table, 12800);
    EXPECT_EQ(g.latency_frames, 64u);
    EXPECT_EQ(g.tracks[1].latency, 64u);
    ASSERT_TRUE(g.tracks[0].delay);
    // One line per channel, filled with zeros.
    EXPECT_EQ(g.tracks[0].delay->lines,
              std::vector<std::vector<float>>(2, std::vector<float>(64, 0.0f)));
    EXPECT_EQ(g.tracks[0].delay->position, 0u);
    // This track has the full latency itself, so it needs no delay line.
    EXPECT_FALSE(g.tracks[1].delay);
    // A disabled slot adds no latency.
    ASSERT_TRUE(g.tracks[2].delay);
    EXPECT_EQ(g.tracks[2].delay->lines.size(), 1u);
    EXPECT_EQ(g.tracks[2].delay->lines[0].size(), 64u);
}

TEST(MixGraph, BusesStripsAndMaster) {
    AudioSession s = with_media(48000, {});
    // The ids 10, 20 and 30 get the indices 0, 1 and 2; the graph refers to buses by index, so the
    // checks below translate.
    s.add_bus({.id = 10});
    s.add_bus({.id = 20, .output = 10});
    s.add_bus({.id = 30, .muted = true, .effects = {{.settings = document::Reverb{}}}});
    s.add_track(
        {.id = 1,
         .output = 20,
         .levels = {.volume_db = -3, .pan = 0.25f},
         .solo = true,
         .pan_law = 2,
         .sends = {{.bus = 30, .level_db = -10, .level_lane = {{480, -12}}, .pre_fader = true}},
         .effects = {{.settings = document::Gain{}, .automation = {{5, {{0, 1}}}, {2, {{0, 2}}}}}},
         .ducking = 12,
         .role = SessionRole::Music});
    s.add_track({.id = 2, .channels = 1, .muted = true, .role = SessionRole::Dialogue});
    s.master.levels.volume_db = -1;
    s.master_effects = {{.settings = document::Limiter{}}};
    SourceTable table;
    const MixGraph g = build(s, table, 96000, 4096);

    const GraphTrack& t = g.tracks[0];
    // Output id 20 became index 1.
    EXPECT_EQ(t.output, std::optional<std::size_t>(1));
    ASSERT_EQ(t.sends.size(), 1u);
    EXPECT_EQ(t.sends[0].bus, 2u);
    EXPECT_EQ(t.sends[0].level_db, -10);
    EXPECT_TRUE(t.sends[0].pre_fader);
    // Lanes of sends are converted as well: frame 480 at 48000 Hz is 960 at 96000 Hz.
    EXPECT_EQ(t.sends[0].level_lane[0].frame, 960u);
    EXPECT_EQ(t.strip.volume_db, -3);
    EXPECT_EQ(t.strip.pan, 0.25f);
    EXPECT_EQ(t.strip.pan_law, 2);
    EXPECT_TRUE(t.strip.solo);
    // 1 for a strip that sounds and 0 for a muted one, as on the second track and the third bus
    // below.
    EXPECT_EQ(t.strip.mute_gain, 1);
    EXPECT_TRUE(t.ducked);
    // A ducking of 12 dB becomes a gain of 10^(-12/20), about 0.25.
    EXPECT_FLOAT_EQ(t.duck_depth_gain, std::pow(10.0f, -12.0f / 20));
    EXPECT_EQ(t.role, SessionRole::Music);
    ASSERT_EQ(t.rack.size(), 1u);
    ASSERT_EQ(t.rack[0].lanes.size(), 2u);
    // The automation listed parameter 5 before 2; lanes come out sorted by parameter.
    EXPECT_EQ(t.rack[0].lanes[0].param, 2u);
    EXPECT_EQ(t.rack[0].lanes[1].param, 5u);
    EXPECT_EQ(g.tracks[1].strip.mute_gain, 0);
    EXPECT_TRUE(g.tracks[1].strip.muted);
    EXPECT_FALSE(g.tracks[1].ducked);
    EXPECT_EQ(g.tracks[1].buffers.size(), 1u);
    EXPECT_TRUE(g.any_solo);

    ASSERT_EQ(g.buses.size(), 3u);
    EXPECT_EQ(g.buses[1].output, std::optional<std::size_t>(0));
    // No output index: bus 10 names no other bus to feed.
    EXPECT_FALSE(g.buses[0].output);
    EXPECT_EQ(g.buses[2].strip.mute_gain, 0);
    EXPECT_EQ(g.buses[2].rack.size(), 1u);
    EXPECT_EQ(g.buses[2].buffers.size(), 2u);
    // Bus 20 feeds 10; 30 stands alone.
    EXPECT_EQ(g.bus_order, (std::vector<std::size_t>{2, 1, 0}));
    // Bus racks are not compensated: only tracks get delay lines.
    EXPECT_EQ(g.latency_frames, 0u);

    EXPECT_EQ(g.master.volume_db, -1);
    ASSERT_EQ(g.master_rack.size(), 1u);
    // 5 ms at 96000 Hz, the same look-ahead that gives 64 frames at 12800 Hz. The graph's latency
    // above is still 0, so the master rack is not counted in it.
    EXPECT_EQ(g.master_rack[0].processor->latency(), 480u);
    for (const auto* list : {&g.master_buffers, &g.strip_buffers}) {
        ASSERT_EQ(list->size(), 2u);
        EXPECT_EQ((*list)[0].size(), 4096u);
    }
    // Scratch space is sized to the full block when the graph is built.
    for (const auto* scratch : {&g.gain_values, &g.pan_values, &g.duck_values})
        EXPECT_EQ(scratch->size(), 4096u);
    EXPECT_EQ(g.block_frames, 4096u);
    // Two tracks, three buses and the master.
    EXPECT_EQ(g.meters->peak.size(), 6u);
    EXPECT_EQ(g.meters->rms.size(), 6u);
    EXPECT_EQ(g.meters->peak[5].load_left(), 0.0f);
    EXPECT_EQ(g.duck_follower, 0.0f);
    EXPECT_EQ(g.duck_envelope, 0.0f);
}

TEST(MixGraph, FreeBusesInDescendingOrder) {
    AudioSession s = with_media(48000, {});
    for (std::uint64_t id : {1, 2, 3}) s.add_bus({.id = id});
    SourceTable table;
    // None of the three feeds another, so any order would mix correctly; the test pins the one the
    // build gives, highest index first.
    EXPECT_EQ(build(s, table, 48000).bus_order, (std::vector<std::size_t>{2, 1, 0}));
}

TEST(MixGraph, GraphRateZeroCountsAsOne) {
    AudioSession s = with_media(1000, {7});
    s.add_track({.id = 1});
    s.add_clip(0, {.media = 7, .start = 5000, .length = 1000});
    SourceTable table;
    const MixGraph g = build(s, table, 0);
    // The clip ends at frame 6000 of a 1000 Hz session, which is 6 seconds, or 6 frames at one
    // frame a second.
    EXPECT_EQ(g.length_frames, 6u);
    EXPECT_EQ(g.sample_rate, 0u);
}

TEST(MixGraph, AtTheBounds) {
    // 512 tracks and 200000 clips in all compile.
    AudioSession s = with_media(48000, {7});
    for (std::uint64_t i = 1; i <= 512; ++i) s.add_track({.id = i, .channels = 1});
    // Clips are written straight into the session's shared lists through make_mut, without a call
    // to add_clip for each.
    auto& tracks = document::make_mut(s.tracks);
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        auto& clips = document::make_mut(document::make_mut(tracks[t]).clips);
        // 200000 / 512 is 390 with 320 left over, so the first 320 tracks get 391 clips and the
        // other 192 get 390, which makes exactly 200000.
        for (std::uint64_t k = 0; k < 200000 / 512 + (t < 200000 % 512 ? 1 : 0); ++k)
            clips.push_back(
                document::share(SessionClip{.media = 7, .start = k * 10, .length = 10}));
    }
    // At the graph's rate already, so every clip can share this one short buffer.
    SourceTable table{.sounds = {{7, silence(1, 100, 48000)}}};
    const MixGraph g = build(s, table, 48000, 256);
    ASSERT_EQ(g.tracks.size(), 512u);
    std::size_t clips = 0;
    for (const auto& t : g.tracks) clips += t.clips.size();
    EXPECT_EQ(clips, 200000u);
    // One for each track and one for the master.
    EXPECT_EQ(g.meters->peak.size(), 513u);
}

}  // namespace
}  // namespace audio
