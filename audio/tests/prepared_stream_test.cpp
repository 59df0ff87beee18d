// A long clip without keyframes that plays its source converted (from another rate) streams at
// Play: its prepared sound is made as it plays, and sounds as the export's whole conversion.

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio/mixdown/collect_sequence_sound.hpp"
#include "audio/mixdown/prerender.hpp"
#include "audio/session/build_audio_session.hpp"
#include "audio/session/mix_render.hpp"
#include "audio_fixtures.hpp"
#include "sequence_fixtures.hpp"
#include "stereo_sound.hpp"

namespace audio {
namespace {

using base::Time;

constexpr std::uint32_t rate = 48000;
constexpr std::uint64_t block = 1024;

using testing::largest_difference;
using testing::Stereo;

// `count` frames of the graph mixed from session frame `from`, a block at a time, the table's
// prepared streams rendered as far ahead as they go before each block (a feeder's work, here on
// the test's thread).
Stereo mixed(MixGraph& graph, const SourceTable& table, std::uint64_t from, std::uint64_t count) {
    Stereo out;
    std::vector<float> left(block), right(block);
    for (std::uint64_t at = from; at < from + count; at += block) {
        for (const auto& [id, made] : table.prepared_streams)
            while (made.stream->fill()) {
            }
        std::ranges::fill(left, 0.0f);
        std::ranges::fill(right, 0.0f);
        float* const channels[] = {left.data(), right.data()};
        mix_render(graph, at, block, channels, 0);
        out.left.insert(out.left.end(), left.begin(), left.end());
        out.right.insert(out.right.end(), right.begin(), right.end());
    }
    return out;
}

bool audible(const Stereo& s) {
    return std::ranges::any_of(s.left, [](float v) { return std::fabs(v) > 1e-3f; });
}

struct Built {
    SourceTable table;
    MixGraph graph;
};

// The export's graph: every clip's sound prepared whole.
Built exported(const CollectedSound& collected, media::MediaCache& cache) {
    Built b;
    EXPECT_TRUE(mix_sequence_audio(collected, cache, b.table));
    auto graph = build_audio_session(collected.session, b.table, rate, block);
    EXPECT_TRUE(graph);
    if (graph) b.graph = std::move(*graph);
    return b;
}

// A Play's graph from session frame `from`, its streams left to the test to render.
Built played(const CollectedSound& collected, media::MediaCache& cache, std::uint64_t from) {
    Built b;
    EXPECT_TRUE(load_playback_sound(collected, cache, b.table, from, block));
    b.table.feeder.reset();
    auto graph = build_audio_session(collected.session, b.table, rate, block);
    EXPECT_TRUE(graph);
    if (graph) b.graph = std::move(*graph);
    return b;
}

CollectedSound one_clip(testing::ProjectBuilder& b, std::uint64_t media, Time in, Time length) {
    document::Track track = b.track(10);
    document::Clip clip = b.media_clip(100, media, Time{2}, length);
    clip.source_in = in;
    b.place(track, std::move(clip));
    return collect_sequence_sound(b.project, b.tracks({track}), rate);
}

// From the clip's start a Play sounds as the export to the bit, and the Play converts nothing
// whole; from its middle the converter starts there and differs by rounding only. A clip
// shorter than a stream's ring is converted whole at Play as before.
TEST(PreparedStream, ALongClipFromAnotherRateStreamsAtPlayAsTheExportSoundsIt) {
    testing::ProjectBuilder b;
    testing::add_music_at_44k(b, 2, 3);
    const auto cache = testing::sound_cache(b);
    struct Case {
        const char* name;
        std::uint64_t media;
        std::int64_t seconds;
        bool streams;
    };
    const Case cases[] = {
        {"stereo", 2, 30, true},
        {"mono", 3, 30, true},
        {"shorter than the ring", 2, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CollectedSound collected = one_clip(b, c.media, Time{1, 3}, Time{c.seconds});
        ASSERT_TRUE(collected.prerender.empty());
        Built whole = exported(collected, *cache);
        ASSERT_EQ(whole.table.prepared.size(), 1u);

        Built play = played(collected, *cache, 0);
        ASSERT_EQ(play.graph.tracks.size(), 1u);
        ASSERT_EQ(play.graph.tracks[0].clips.size(), 1u);
        const GraphClip& clip = play.graph.tracks[0].clips[0];
        EXPECT_EQ(clip.stream != nullptr, c.streams);
        EXPECT_EQ(play.table.prepared.empty(), c.streams);
        EXPECT_EQ(play.table.prepared_streams.size(), c.streams ? 1u : 0u);

        const std::uint64_t start = 2 * rate, count = 4 * ClipStream::kPieceFrames;
        const Stereo heard = mixed(play.graph, play.table, start - block, count);
        ASSERT_TRUE(audible(heard));
        EXPECT_EQ(largest_difference(heard, mixed(whole.graph, whole.table, start - block, count)),
                  0.0);

        const std::uint64_t middle = start + 15 * rate;
        Built later = played(collected, *cache, middle);
        EXPECT_LE(largest_difference(mixed(later.graph, later.table, middle, count),
                                     mixed(whole.graph, whole.table, middle, count)),
                  1e-6);
    }
}

// Each Play streams the clip as it then is: an edit of its in point, or a second clip of the
// same source, plays its own window; the export's table keeps no stream of an earlier Play.
TEST(PreparedStream, EachPlayStreamsTheClipsAsTheyAre) {
    testing::ProjectBuilder b;
    testing::add_music_at_44k(b, 2, 3);
    const auto cache = testing::sound_cache(b);
    const std::uint64_t count = 3 * ClipStream::kPieceFrames;

    SourceTable table;
    const CollectedSound first = one_clip(b, 2, Time{1, 3}, Time{30});
    ASSERT_TRUE(load_playback_sound(first, *cache, table, 0, block));
    ASSERT_EQ(table.prepared_streams.size(), 1u);
    const std::shared_ptr<ClipStream> before = table.prepared_streams.begin()->second.stream;

    const CollectedSound edited = one_clip(b, 2, Time{5}, Time{30});
    ASSERT_TRUE(load_playback_sound(edited, *cache, table, 0, block));
    table.feeder.reset();
    ASSERT_EQ(table.prepared_streams.size(), 1u);
    EXPECT_NE(table.prepared_streams.begin()->second.stream, before);
    auto graph = build_audio_session(edited.session, table, rate, block);
    ASSERT_TRUE(graph);
    Built whole = exported(edited, *cache);
    EXPECT_EQ(largest_difference(mixed(*graph, table, 2 * rate, count),
                                 mixed(whole.graph, whole.table, 2 * rate, count)),
              0.0);

    document::Track one = b.track(10), other = b.track(11);
    b.place(one, b.media_clip(100, 2, Time{0}, Time{30}));
    document::Clip later_in = b.media_clip(101, 2, Time{0}, Time{30});
    later_in.source_in = Time{7};
    b.place(other, std::move(later_in));
    const CollectedSound two = collect_sequence_sound(b.project, b.tracks({one, other}), rate);
    Built both = played(two, *cache, 0);
    EXPECT_EQ(both.table.prepared_streams.size(), 2u);
    Built both_whole = exported(two, *cache);
    EXPECT_EQ(largest_difference(mixed(both.graph, both.table, 0, count),
                                 mixed(both_whole.graph, both_whole.table, 0, count)),
              0.0);

    ASSERT_TRUE(mix_sequence_audio(two, *cache, both.table));
    EXPECT_TRUE(both.table.prepared_streams.empty());
}

}  // namespace
}  // namespace audio
