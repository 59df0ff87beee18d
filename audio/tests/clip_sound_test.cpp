// The sound of one clip: only the window the clip plays is prepared, keyed by that window and
// reused; a sound too short to stretch leaves that clip out, not the whole graph.

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "audio/session/clip_sound.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "audio/session/build_audio_session.hpp"
#include "audio/session/resample.hpp"
#include "audio/session/stretch_buffer.hpp"
#include "audio_fixtures.hpp"
#include "base/testing/log_capture.hpp"

namespace audio {
namespace {

// Two harmonics under a slow level swell, so that a misplaced window shows.
media::SharedAudio music(std::uint64_t frames, std::uint32_t rate) {
    std::vector<float> l(frames), r(frames);
    for (std::uint64_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double swell = 0.3 + 0.2 * std::sin(2 * M_PI * 3 * t);
        l[i] = static_cast<float>(swell * std::sin(2 * M_PI * 220 * t));
        r[i] = static_cast<float>(swell * std::sin(2 * M_PI * 330 * t));
    }
    return std::make_shared<const media::AudioBuffer>(*media::AudioBuffer::create({l, r}, rate));
}

// The level of x[from, from + n) in dB.
double level_db(const std::vector<float>& x, std::uint64_t from, std::uint64_t n) {
    double s = 0;
    for (std::uint64_t i = from; i < from + n; ++i) s += static_cast<double>(x[i]) * x[i];
    return 10 * std::log10(s / static_cast<double>(n) + 1e-30);
}

TEST(ClipSound, PreparesOnlyTheWindowItPlays) {
    const std::uint32_t rate = 48000;
    SourceTable table{.sounds = {{7, music(120 * rate, rate)}}};
    struct Case {
        double stretch;
        float pitch;
        std::uint32_t graph_rate;
    };
    for (const Case& c : {Case{1.5, 0, 48000}, Case{0.8, 3, 48000}, Case{1, 0, 44100}}) {
        const SessionClip clip{.media = 7,
                               .source_offset = 60 * rate,
                               .length = 3 * rate,
                               .stretch = c.stretch,
                               .pitch = c.pitch};
        const FrameRates rates = FrameRates::of(c.graph_rate, rate);
        table.prepared.clear();
        const auto sound = prepare_clip_sound(clip, table, rates);
        ASSERT_TRUE(sound && *sound) << c.stretch;
        // 0.25 s before the offset, then what the clip plays and 0.25 s more, in source frames.
        const std::uint64_t start = 60 * rate - rate / 4;
        const std::uint64_t end =
            60 * rate + static_cast<std::uint64_t>(std::ceil(3 * rate / c.stretch)) + rate / 4;
        ASSERT_EQ(table.prepared.size(), 1u);
        const PreparedKey& key = table.prepared.begin()->first;
        EXPECT_EQ(key.window_start, start);
        EXPECT_EQ(key.window_end, end);
        EXPECT_EQ(key, PreparedKey::of(7, c.graph_rate, c.stretch, c.pitch, start, end));
        const double graph_frames =
            std::round(static_cast<double>(end - start) * c.graph_rate / rate);
        EXPECT_EQ((*sound)->sound->frames(),
                  static_cast<std::uint64_t>(std::llround(graph_frames * c.stretch)));
        EXPECT_EQ(
            (*sound)->source_offset,
            static_cast<std::uint64_t>(std::llround(rate / 4.0 * c.graph_rate / rate * c.stretch)));

        // A second clip of the same window shares the entry; another window makes its own.
        const auto again = prepare_clip_sound(clip, table, rates);
        EXPECT_EQ((*again)->sound, (*sound)->sound);
        SessionClip later = clip;
        later.source_offset += rate;
        ASSERT_TRUE(prepare_clip_sound(later, table, rates));
        EXPECT_EQ(table.prepared.size(), 2u);
    }
}

TEST(ClipSound, WindowEqualsTheWholeSourceAwayFromItsEdges) {
    // Resampled alone, the window's samples equal the whole source's; stretched, a phase
    // vocoder keeps no phase, so each 50 ms piece keeps its level instead.
    const std::uint32_t rate = 48000;
    const auto source = music(12 * rate, rate);
    struct Case {
        double stretch;
        std::uint32_t graph_rate;
    };
    for (const Case& c : {Case{1, 44100}, Case{1.5, 48000}, Case{0.7, 32000}}) {
        SourceTable table{.sounds = {{7, source}}};
        const SessionClip clip{
            .media = 7, .source_offset = 5 * rate, .length = 3 * rate, .stretch = c.stretch};
        const auto sound = prepare_clip_sound(clip, table, FrameRates::of(c.graph_rate, rate));
        ASSERT_TRUE(sound && *sound);
        auto whole = resample_buffer(*source, c.graph_rate);
        ASSERT_TRUE(whole);
        if (c.stretch != 1)
            whole = stretch_buffer(
                *whole, static_cast<std::uint64_t>(std::llround(c.stretch * whole->frames())), 0);
        ASSERT_TRUE(whole);
        const double scale = static_cast<double>(c.graph_rate) / rate * c.stretch;
        const auto whole_offset = static_cast<std::uint64_t>(std::llround(5 * rate * scale));
        const std::uint64_t played = 3 * c.graph_rate;  // the clip's timeline length
        const std::uint64_t piece = c.graph_rate / 20;
        // The stretcher's own spread from piece to piece.
        constexpr double kLevelDb = 1.0;
        for (std::size_t ch = 0; ch < 2; ++ch) {
            const auto& ours = (*sound)->sound->channels[ch];
            const auto& ref = whole->channels[ch];
            for (std::uint64_t at = 0; at + piece <= played; at += piece) {
                const double ref_db = level_db(ref, whole_offset + at, piece);
                EXPECT_NEAR(level_db(ours, (*sound)->source_offset + at, piece), ref_db, kLevelDb)
                    << c.stretch << " " << at << " " << ch;
                if (c.stretch != 1) continue;
                std::vector<float> diff(piece);
                for (std::uint64_t i = 0; i < piece; ++i)
                    diff[i] = ours[(*sound)->source_offset + at + i] - ref[whole_offset + at + i];
                EXPECT_LT(level_db(diff, 0, piece) - ref_db, -60) << at << " " << ch;
            }
        }
    }
}

TEST(ClipSound, TooShortToStretchLeavesThatClipOut) {
    // Before, one such clip failed the whole build with "audio too short to stretch".
    base::test::LogCapture log;
    AudioSession s = AudioSession::make(48000);
    s.add_media({.id = 1});
    s.add_media({.id = 2});
    s.add_track({.id = 1});
    s.add_clip(0, {.id = 41, .media = 1, .length = 1000, .stretch = 2});
    s.add_clip(0, {.id = 42, .media = 2, .start = 1000, .length = 48000, .stretch = 2});
    SourceTable table{.sounds = {{1, music(500, 48000)}, {2, music(48000, 48000)}}};
    const auto g = build_audio_session(s, table, 48000, 1024);
    ASSERT_TRUE(g) << g.error().debug();
    ASSERT_EQ(g->tracks[0].clips.size(), 1u);
    EXPECT_EQ(g->tracks[0].clips[0].start, 1000u);
    const auto records = log.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, spdlog::level::warn);
    EXPECT_EQ(records[0].target, "audio");
    EXPECT_EQ(records[0].text, "clip 41 left out: invalid request: audio too short to stretch");
}

TEST(ClipSound, KeysCompareStretchAndPitchBitForBit) {
    SourceTable table{.sounds = {{7, music(4 * 48000, 48000)}}};
    const FrameRates rates = FrameRates::of(48000, 48000);
    const SessionClip a{.media = 7, .source_offset = 48000, .length = 48000, .stretch = 1.5};
    SessionClip b = a;
    b.stretch = std::nextafter(1.5, 2.0);
    SessionClip c = a;
    c.pitch = -0.0f;  // equal to 0 as a number, not as bits
    for (const SessionClip* clip : std::vector<const SessionClip*>{&a, &b, &c, &a})
        ASSERT_TRUE(prepare_clip_sound(*clip, table, rates));
    EXPECT_EQ(table.prepared.size(), 3u);
}

TEST(ClipSound, AClipLongerThanItsSoundReadsToTheSoundsEnd) {
    // What a huge clip plays at a stretch below 1 passes 2^64 source frames; the window ends at
    // the end of the sound.
    SourceTable table{.sounds = {{7, music(2 * 48000, 48000)}}};
    struct Case {
        std::uint64_t length;
        double stretch;
    };
    for (const Case& c : {Case{std::uint64_t(1) << 63, 0.25}, Case{~std::uint64_t{0}, 0.1},
                          Case{std::uint64_t(1) << 40, 0.5}}) {
        table.prepared.clear();
        const SessionClip clip{
            .media = 7, .source_offset = 24000, .length = c.length, .stretch = c.stretch};
        ASSERT_TRUE(prepare_clip_sound(clip, table, FrameRates::of(48000, 48000)));
        ASSERT_EQ(table.prepared.size(), 1u) << c.stretch;
        EXPECT_EQ(table.prepared.begin()->first.window_start, 12000u) << c.stretch;
        EXPECT_EQ(table.prepared.begin()->first.window_end, 96000u) << c.stretch;
    }
}

TEST(ClipSound, NoSoundOrAWindowPastTheEnd) {
    SourceTable table{.sounds = {{7, music(48000, 48000)}}};
    const FrameRates rates = FrameRates::of(48000, 48000);
    EXPECT_EQ(*prepare_clip_sound({.media = 8, .length = 10}, table, rates), std::nullopt);
    const SessionClip past{.media = 7, .source_offset = 60000, .length = 10, .stretch = 2};
    EXPECT_EQ(*prepare_clip_sound(past, table, rates), std::nullopt);
    EXPECT_TRUE(table.prepared.empty());
}

}  // namespace
}  // namespace audio
