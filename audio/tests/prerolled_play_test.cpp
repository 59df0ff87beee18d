// A Play whose first device block was mixed ahead while the playhead rested sounds as one
// rendered at Play, to the sample, for streamed clips (resampled and stretched ones among them);
// a seek or a stop after it plays what the engine would have played without it.

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <gtest/gtest.h>

#include <algorithm>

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

enum class Start {
    AtPlay,                // installed, sought and played: the first block rendered at Play
    Prerolled,             // the first block mixed before Play
    PrerolledThenSought,   // to `heard_from` before the first callback
    PrerolledThenStopped,  // before the first callback, and played again
};

// `blocks` device blocks played from `heard_from` (interleaved stereo), the sound loaded for
// playback from `from`; each callback waits until the feeder has rendered its frames.
std::vector<float> play(const CollectedSound& collected, media::MediaCache& cache,
                        std::uint64_t from, Start start, std::uint64_t heard_from,
                        std::uint64_t blocks) {
    SourceTable table;
    if (!load_playback_sound(collected, cache, table, from, block)) return {};
    std::vector<std::shared_ptr<ClipStream>> streams;
    for (const auto& entry : table.streams) streams.push_back(entry.second);
    auto built = build_audio_session(collected.session, table, rate, block);
    if (!built) return {};
    auto graph = std::make_unique<MixGraph>(std::move(*built));
    auto [engine, core] = AudioEngine::create(rate, block);
    const auto sent = [&](EngineCommand command, bool returns = false) {
        return bool(engine.send(command, returns));
    };
    if (start == Start::AtPlay) {
        if (!sent(EngineCommand::set_graph(std::move(graph)), true) ||
            !sent(EngineCommand::seek(heard_from)) || !sent(EngineCommand::play()))
            return {};
    } else {
        preroll_graph(*graph, from, block);
        if (!sent(EngineCommand::play_prerolled(std::move(graph)), true)) return {};
        if (start == Start::PrerolledThenSought && !sent(EngineCommand::seek(heard_from)))
            return {};
        if (start == Start::PrerolledThenStopped &&
            (!sent(EngineCommand::stop()) || !sent(EngineCommand::play())))
            return {};
    }
    std::vector<float> played, out(2 * block);
    for (std::uint64_t b = 0; b < blocks; ++b) {
        for (const auto& stream : streams)
            if (!testing::wait_until_rendered(*stream, heard_from + (b + 1) * block)) return {};
        audio_render_callback(core, out, 2);
        played.insert(played.end(), out.begin(), out.end());
    }
    for (const auto& stream : streams)
        if (stream->underruns() > 0) return {};
    return played;
}

bool silent(const std::vector<float>& samples) {
    return std::ranges::all_of(samples, [](float v) { return v == 0; });
}

struct Fixture {
    testing::ProjectBuilder b;
    std::shared_ptr<media::MediaCache> cache;

    Fixture() {
        const std::string wav = " -c:a pcm_f32le";
        b.media(1, testing::ffmpeg_fixture("music40.wav", testing::test_sound(48000, 2, 40) + wav));
        b.media(2,
                testing::ffmpeg_fixture("music40_44k.wav", testing::test_sound(44100, 2, 40) + wav));
        cache = testing::sound_cache(b);
    }

    // One keyed clip of `media` from 1 s for `seconds` at `ratio`, keeping its pitch.
    CollectedSound one_clip(std::uint64_t media, double ratio, std::int64_t seconds) {
        return testing::collect_keyed_clip(b,
                                           {.media = media,
                                            .start = Time{1},
                                            .seconds = seconds,
                                            .ratio = ratio,
                                            .key = Time{10},
                                            .db = -6.0},
                                           rate);
    }
};

TEST(PrerolledPlay, SoundsAsAPlayRenderedAtPlayToTheSample) {
    struct Case {
        const char* name;
        std::uint64_t media;
        double ratio;
    };
    const Case cases[] = {
        {"streamed, keyed", 1, 1.0},
        {"streamed, keyed, from 44.1 kHz", 2, 1.0},
        {"streamed, faster keeping its pitch", 1, 1.25},
        {"streamed, slower keeping its pitch, from 44.1 kHz", 2, 0.8},
        {"rendered whole", 1, 1.0},
    };
    Fixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool whole = std::string_view(c.name) == "rendered whole";
        const CollectedSound collected = f.one_clip(c.media, c.ratio, whole ? 10 : 30);
        ASSERT_EQ(collected.prerender.size(), 1u);
        // From 3.5 s, 2.5 s into the clip; a second of playback.
        const std::uint64_t from = 7 * rate / 2;
        const std::uint64_t blocks = rate / block;
        const auto at_play = play(collected, *f.cache, from, Start::AtPlay, from, blocks);
        ASSERT_EQ(at_play.size(), 2 * blocks * block);
        EXPECT_FALSE(silent(at_play));
        const auto prerolled = play(collected, *f.cache, from, Start::Prerolled, from, blocks);
        ASSERT_EQ(prerolled.size(), at_play.size());
        for (std::size_t i = 0; i < at_play.size(); ++i)
            ASSERT_EQ(prerolled[i], at_play[i]) << "frame " << i / 2 << " side " << i % 2;
    }
}

TEST(PrerolledPlay, ASeekOrAStopAfterItPlaysWhatTheEngineWouldHavePlayed) {
    Fixture f;
    // Rendered whole, so that every start reads the same frames at once.
    const CollectedSound collected = f.one_clip(1, 1.0, 10);
    const std::uint64_t from = 2 * rate, elsewhere = 6 * rate, blocks = 8;
    struct Case {
        const char* name;
        Start start;
        std::uint64_t heard_from;
    };
    const Case cases[] = {
        {"sought elsewhere", Start::PrerolledThenSought, elsewhere},
        {"stopped and played again", Start::PrerolledThenStopped, from},
    };
    const auto at_rest = play(collected, *f.cache, from, Start::AtPlay, from, blocks);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto expected = play(collected, *f.cache, from, Start::AtPlay, c.heard_from, blocks);
        ASSERT_FALSE(expected.empty());
        if (c.heard_from != from) {
            EXPECT_NE(expected, at_rest);
        }
        EXPECT_EQ(play(collected, *f.cache, from, c.start, c.heard_from, blocks), expected);
    }
}

}  // namespace
}  // namespace audio
