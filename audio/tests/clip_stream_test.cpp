// Clip streams: frames rendered ahead of the claims into a ring, read back as rendered, silent
// before they are, started again after a jump either way, and a long pre-rendered clip played
// from a stream as it sounds rendered whole.

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "audio/session/clip_stream.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "audio/engine/audio_engine.hpp"
#include "audio/mixdown/collect_sequence_sound.hpp"
#include "audio/mixdown/prerender.hpp"
#include "audio/session/build_audio_session.hpp"
#include "audio_fixtures.hpp"
#include "sequence_fixtures.hpp"
#include "stream_reads.hpp"

namespace audio {
namespace {

using base::Time;

// Frame f renders as f on the left and -f on the right, counting the frames rendered.
std::shared_ptr<ClipStream> counting_stream(std::uint64_t frames, std::uint64_t ring,
                                            std::uint64_t piece, std::uint64_t& rendered) {
    return std::make_shared<ClipStream>(
        frames, 48000,
        [&rendered](std::uint64_t first, std::span<float> left, std::span<float> right) {
            for (std::size_t i = 0; i < left.size(); ++i) {
                left[i] = float(first + i);
                right[i] = -float(first + i);
            }
            rendered += left.size();
        },
        ring, piece);
}

// Claims [from, from + n) and checks what is ready against the render; gives the ready count.
std::uint64_t read_back(ClipStream& stream, std::uint64_t from, std::uint64_t n) {
    const auto [lo, hi] = stream.claim(from, from + n);
    for (std::uint64_t f = lo; f < hi; ++f) {
        EXPECT_EQ(stream.sample(0, f), float(f)) << f;
        EXPECT_EQ(stream.sample(1, f), -float(f)) << f;
    }
    if (lo < hi) {
        EXPECT_EQ(lo, from);
    }
    return hi - lo;
}

TEST(ClipStream, RendersAheadOfTheClaimsWithinItsRing) {
    std::uint64_t rendered = 0;
    const auto stream = counting_stream(1000, 64, 16, rendered);
    // Nothing is ready before a fill: silence, counted.
    EXPECT_EQ(read_back(*stream, 0, 10), 0u);
    EXPECT_EQ(stream->underruns(), 1u);
    stream->fill_from(0, 20);
    EXPECT_EQ(rendered, 32u);  // two pieces
    // The ring fills no further than its size ahead of the claim.
    while (stream->fill()) {
    }
    EXPECT_EQ(rendered, 64u);
    for (std::uint64_t at = 0; at + 10 <= 1000; at += 10) {
        EXPECT_EQ(read_back(*stream, at, 10), 10u) << at;
        while (stream->fill()) {
        }
        EXPECT_LE(rendered, at + 10 + 64) << at;
    }
    EXPECT_EQ(stream->underruns(), 1u);
    // The end of the clip is rendered once: nothing past it.
    EXPECT_EQ(rendered, 1000u);
    EXPECT_FALSE(stream->fill());
    EXPECT_EQ(read_back(*stream, 995, 10), 5u);
}

TEST(ClipStream, JumpsStartTheRenderAgainAtTheClaim) {
    struct Case {
        const char* name;
        std::uint64_t from;
        std::uint64_t to;
        bool ready_at_once;  // still within the ring
    };
    const Case cases[] = {
        {"a step back within what is rendered", 300, 304, true},
        {"a step back before it", 300, 280, false},
        {"back past the ring", 300, 100, false},
        {"forward past what is ready", 300, 700, false},
        {"to the start", 900, 0, false},
    };
    for (const Case& c : cases) {
        std::uint64_t rendered = 0;
        const auto stream = counting_stream(1000, 64, 16, rendered);
        stream->fill_from(c.from, 16);
        ASSERT_EQ(read_back(*stream, c.from, 8), 8u) << c.name;
        while (stream->fill()) {
        }
        ASSERT_EQ(read_back(*stream, c.from + 8, 8), 8u) << c.name;
        const std::uint64_t underruns = stream->underruns();
        EXPECT_EQ(read_back(*stream, c.to, 8) == 8u, c.ready_at_once) << c.name;
        EXPECT_EQ(stream->underruns(), underruns + (c.ready_at_once ? 0 : 1)) << c.name;
        while (stream->fill()) {
        }
        EXPECT_EQ(read_back(*stream, c.to, 8), 8u) << c.name;
        EXPECT_EQ(read_back(*stream, c.to + 8, 40), 40u) << c.name;
    }
}

TEST(ClipStream, TheFeederRendersWhatAReaderReachesAndAfterItsJumps) {
    std::uint64_t rendered = 0;
    const auto stream = counting_stream(200000, 1 << 14, 1 << 10, rendered);
    const auto feed = StreamFeeder::start()->feed({stream});
    // Each claim is ready soon, however the reader walks.
    const auto ready = [&](std::uint64_t at, std::uint64_t n) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (read_back(*stream, at, n) < n) {
            if (std::chrono::steady_clock::now() > limit) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    };
    for (std::uint64_t at = 0; at < 60000; at += 1024) ASSERT_TRUE(ready(at, 1024)) << at;
    for (const std::uint64_t jump : {150000u, 20000u, 199000u, 0u})
        for (std::uint64_t at = jump; at < jump + 4096 && at < 200000; at += 512)
            ASSERT_TRUE(ready(at, std::min<std::uint64_t>(512, 200000 - at))) << jump << " " << at;
}

// One feeder serves feed after feed: a feed gone, its stream is the caller's alone again (the
// reads below race with nothing), and the thread goes on with the next feed.
TEST(ClipStream, AFeederLetsAFeedGoAndServesTheNext) {
    const auto feeder = StreamFeeder::start();
    for (int round = 0; round < 3; ++round) {
        std::uint64_t rendered = 0;
        const auto stream = counting_stream(200000, 1 << 14, 1 << 10, rendered);
        auto feed = feeder->feed({stream});
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (read_back(*stream, 5000, 1024) < 1024 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(read_back(*stream, 5000, 1024), 1024u) << round;
        feed.reset();
        const std::uint64_t before = rendered;
        EXPECT_EQ(read_back(*stream, 100000, 1024), 0u) << round;
        stream->fill_from(100000, 1024);
        EXPECT_GT(rendered, before) << round;
        EXPECT_EQ(read_back(*stream, 100000, 1024), 1024u) << round;
    }
}

TEST(ClipStream, ALongKeyedClipPlaysAsItsWholeRender) {
    testing::ProjectBuilder b;
    b.media(1, testing::ffmpeg_fixture("music40.wav",
                                       testing::test_sound(48000, 2, 40) + " -c:a pcm_f32le"));
    document::Track track = b.track(10);
    document::Clip clip = b.media_clip(100, 1, Time{2}, Time{30});
    clip.source_in = Time{1};
    auto& audio = document::make_mut(clip.audio);
    audio.volume_db.set_key({.time = Time{0}, .value = 0.0});
    audio.volume_db.set_key({.time = Time{30}, .value = -12.0});
    b.place(track, std::move(clip));
    const auto cache = testing::sound_cache(b);
    constexpr std::uint32_t rate = 48000;
    const CollectedSound collected = collect_sequence_sound(b.project, b.tracks({track}), rate);
    ASSERT_EQ(collected.prerender.size(), 1u);
    const auto whole = render_clip(collected.prerender[0], *cache, rate);
    ASSERT_TRUE(whole);

    // Played from 12 s in: 10 s into the clip, with 0.7 s rendered before playback.
    const std::uint64_t playhead = 12 * rate;
    constexpr std::uint64_t lead = 2 * ClipStream::kPieceFrames;
    SourceTable table;
    ASSERT_TRUE(load_playback_sound(collected, *cache, table, playhead, lead));
    ASSERT_EQ(table.streams.size(), 1u);
    EXPECT_TRUE(table.sounds.find(collected.prerender[0].id) == table.sounds.end());
    ASSERT_TRUE(table.feeder);
    const std::shared_ptr<ClipStream> stream = table.streams.begin()->second;
    EXPECT_EQ(stream->frames(), 30u * rate);
    auto graph = build_audio_session(collected.session, table, rate, 1024);
    ASSERT_TRUE(graph);
    auto [engine, core] = AudioEngine::create(rate, 1024);
    ASSERT_TRUE(engine.send(EngineCommand::set_graph(std::make_unique<MixGraph>(std::move(*graph))),
                            false));
    ASSERT_TRUE(engine.send(EngineCommand::seek(playhead), false));
    ASSERT_TRUE(engine.send(EngineCommand::play(), false));
    // What was rendered before playback covers the first callbacks at once.
    std::vector<float> out(2 * 1024);
    const std::uint64_t clip_frame = 10 * rate;
    for (std::uint64_t done = 0; done < lead; done += 1024) {
        audio_render_callback(core, out, 2);
        for (std::uint64_t f = 0; f < 1024; ++f) {
            ASSERT_FLOAT_EQ(out[2 * f], whole->channels[0][clip_frame + done + f]) << done + f;
            ASSERT_FLOAT_EQ(out[2 * f + 1], whole->channels[1][clip_frame + done + f]) << done + f;
        }
    }
    EXPECT_EQ(stream->underruns(), 0u);
}

// The largest difference of a stream's frames [from, from + count) from the whole render's,
// read as the render thread reads them with the ring filled between claims.
double stream_difference(ClipStream& stream, const media::AudioBuffer& whole, std::uint64_t from,
                         std::uint64_t count) {
    const testing::StreamReads read = testing::read_alone(stream, from, count);
    if (read.left.size() != count) return 1;
    double most = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        most = std::max(most, double(std::fabs(read.left[i] - whole.channels[0][from + i])));
        most = std::max(most, double(std::fabs(read.right[i] - whole.channels[1][from + i])));
    }
    return most;
}

// A long keyed clip whose source is at another rate streams, its source converted as it plays:
// from its start as its whole render to the bit, from a jump into the middle within the
// resampler's rounding.
TEST(ClipStream, ALongClipFromAnotherRateStreamsAsItsWholeRender) {
    testing::ProjectBuilder b;
    testing::add_music_at_44k(b, 1, 2);
    struct Case {
        const char* name;
        std::uint64_t media;
        double ratio;
    };
    const Case cases[] = {
        {"stereo", 1, 1.0},
        {"mono", 2, 1.0},
        {"faster, its pitch following", 1, 1.25},
    };
    constexpr std::uint32_t rate = 48000;
    for (const Case& c : cases) {
        document::Track track = b.track(10);
        document::Clip clip = b.media_clip(100, c.media, Time{0}, Time{30});
        clip.source_in = Time{1, 3};
        clip.speed = {.ratio = c.ratio, .reverse = false, .keep_pitch = false};
        auto& audio = document::make_mut(clip.audio);
        audio.volume_db.set_key({.time = Time{0}, .value = 0.0});
        audio.volume_db.set_key({.time = Time{30}, .value = -12.0});
        b.place(track, std::move(clip));
        const auto cache = testing::sound_cache(b);
        const CollectedSound collected = collect_sequence_sound(b.project, b.tracks({track}), rate);
        ASSERT_EQ(collected.prerender.size(), 1u) << c.name;
        const auto whole = render_clip(collected.prerender[0], *cache, rate);
        ASSERT_TRUE(whole) << c.name;
        SourceTable table;
        ASSERT_TRUE(load_playback_sound(collected, *cache, table, 0, 1024)) << c.name;
        ASSERT_EQ(table.streams.size(), 1u) << c.name;
        EXPECT_FALSE(table.sounds.contains(collected.prerender[0].id)) << c.name;
        ClipStream& stream = *table.streams.begin()->second;
        ASSERT_EQ(stream.frames(), whole->frames()) << c.name;
        table.feeder.reset();  // the test reads the stream alone
        EXPECT_EQ(stream_difference(stream, *whole, 0, 3 * ClipStream::kPieceFrames), 0.0)
            << c.name;
        EXPECT_LE(stream_difference(stream, *whole, 20 * rate, 3 * ClipStream::kPieceFrames), 1e-6)
            << c.name;
        EXPECT_LE(stream_difference(stream, *whole, stream.frames() - 50000, 50000), 1e-6)
            << c.name;
    }
}

// A stream holds only its ring and its clip's own source; a reversed clip whose source is at
// another rate, which a stream cannot convert backwards, is rendered whole. A later load drops
// the streams of clips it no longer plays.
TEST(ClipStream, StreamsHoldOnlyTheirRingAndGoWithTheirClips) {
    testing::ProjectBuilder b;
    b.media(1, testing::ffmpeg_fixture("music40.wav",
                                       testing::test_sound(48000, 2, 40) + " -c:a pcm_f32le"));
    b.media(2, testing::ffmpeg_fixture("music40_44k.wav",
                                       testing::test_sound(44100, 2, 40) + " -c:a pcm_f32le"));
    const auto keyed = [&](std::uint64_t track_id, std::uint64_t clip_id, std::uint64_t media,
                           bool reverse) {
        document::Track track = b.track(track_id);
        document::Clip clip = b.media_clip(clip_id, media, Time{0}, Time{30});
        clip.speed.reverse = reverse;
        auto& audio = document::make_mut(clip.audio);
        audio.volume_db.set_key({.time = Time{0}, .value = 0.0});
        audio.volume_db.set_key({.time = Time{30}, .value = -12.0});
        b.place(track, std::move(clip));
        return track;
    };
    const document::Track first = keyed(10, 100, 1, false), second = keyed(11, 101, 1, true),
                          other_rate = keyed(12, 102, 2, false),
                          backwards = keyed(13, 103, 2, true);
    const auto cache = testing::sound_cache(b);
    constexpr std::uint32_t rate = 48000;
    const CollectedSound all =
        collect_sequence_sound(b.project, b.tracks({first, second, other_rate, backwards}), rate);
    ASSERT_EQ(all.prerender.size(), 4u);
    SourceTable table;
    ASSERT_TRUE(load_playback_sound(all, *cache, table, 0, 1024));
    EXPECT_EQ(table.streams.size(), 3u);
    EXPECT_TRUE(table.streams.contains(all.prerender[2].id));
    const std::uint64_t held = all.prerender[3].id;
    EXPECT_FALSE(table.streams.contains(held));
    ASSERT_TRUE(table.sounds.contains(held));
    EXPECT_EQ(table.sounds.at(held)->frames(), 30u * rate);

    const CollectedSound one = collect_sequence_sound(b.project, b.tracks({first}), rate);
    ASSERT_TRUE(load_playback_sound(one, *cache, table, 0, 1024));
    ASSERT_EQ(table.streams.size(), 1u);
    EXPECT_TRUE(table.streams.contains(one.prerender[0].id));
}

}  // namespace
}  // namespace audio
