// A long streamed clip played as the device plays it: only its first block is rendered before
// Play, and the feeder renders on ahead of the device's reads, the sound being what a stream
// read alone gives. How far ahead it keeps at real-time pace is the playback start bench's.

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <gtest/gtest.h>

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

constexpr std::uint32_t rate = 48000;
constexpr std::uint64_t block = 1024;

TEST(StreamedPlay, TheFeederRendersOnAheadOfTheDeviceWithTheStreamsOwnSound) {
    testing::ProjectBuilder b;
    const std::string wav = " -c:a pcm_f32le";
    b.media(1, testing::ffmpeg_fixture("music40.wav", testing::test_sound(48000, 2, 40) + wav));
    b.media(2, testing::ffmpeg_fixture("music40_44k.wav", testing::test_sound(44100, 2, 40) + wav));
    struct Case {
        const char* name;
        std::uint64_t media;
        double ratio;
    };
    const Case cases[] = {
        {"keyed", 1, 1.0},
        {"keyed, from 44.1 kHz", 2, 1.0},
        {"faster keeping its pitch", 1, 1.25},
        {"slower keeping its pitch, from 44.1 kHz", 2, 0.8},
    };
    const auto cache = testing::sound_cache(b);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CollectedSound collected = testing::collect_keyed_clip(
            b, {.media = c.media, .ratio = c.ratio, .key = Time{10}, .db = -6.0}, rate);
        ASSERT_EQ(collected.prerender.size(), 1u);

        SourceTable table;
        ASSERT_TRUE(load_playback_sound(collected, *cache, table, 0, block));
        ASSERT_EQ(table.streams.size(), 1u);
        const std::shared_ptr<ClipStream> stream = table.streams.begin()->second;
        auto graph = build_audio_session(collected.session, table, rate, block);
        ASSERT_TRUE(graph);
        auto [engine, core] = AudioEngine::create(rate, block);
        ASSERT_TRUE(engine.send(
            EngineCommand::set_graph(std::make_unique<MixGraph>(std::move(*graph))), false));
        ASSERT_TRUE(engine.send(EngineCommand::play(), false));
        // Two seconds pulled a block at a time, each once the feeder has rendered it: a feeder
        // that stops rendering fails here, and no read finds its frames missing.
        const std::uint64_t count = 2 * rate / block * block;
        std::vector<float> played, out(2 * block);
        for (std::uint64_t at = 0; at < count; at += block) {
            ASSERT_TRUE(testing::wait_until_rendered(*stream, at + block))
                << "the feeder stopped at " << at;
            audio_render_callback(core, out, 2);
            played.insert(played.end(), out.begin(), out.end());
        }
        EXPECT_EQ(stream->underruns(), 0u);

        SourceTable alone;
        ASSERT_TRUE(load_playback_sound(collected, *cache, alone, 0, block));
        alone.feeder.reset();
        const testing::StreamReads read =
            testing::read_alone(*alone.streams.begin()->second, 0, count);
        ASSERT_EQ(read.left.size(), count);
        for (std::uint64_t f = 0; f < count; ++f) {
            ASSERT_EQ(played[2 * f], read.left[f]) << f;
            ASSERT_EQ(played[2 * f + 1], read.right[f]) << f;
        }
    }
}

}  // namespace
}  // namespace audio
