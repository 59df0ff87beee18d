// The parts of clip streams made ahead on the feeder's thread: a load takes its ring, its
// resampler and its stretcher ready once a stream at those rates and that ratio has played, the
// feeder makes them again while it idles, and a stream from stocked parts (a ring another stream
// wrote) sounds as a new one.

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "audio/session/stream_stock.hpp"

#include <gtest/gtest.h>

#include "audio/mixdown/collect_sequence_sound.hpp"
#include "audio/mixdown/prerender.hpp"
#include "audio/session/clip_stream.hpp"
#include "audio_fixtures.hpp"
#include "sequence_fixtures.hpp"
#include "stream_reads.hpp"

namespace audio {
namespace {

using base::Time;

constexpr std::uint32_t rate = 48000;

TEST(StreamStock, ALoadTakesItsPartsReadyAndSoundsAsTheWholeRender) {
    testing::ProjectBuilder b;
    testing::add_music_at_44k(b, 1, 2);
    struct Case {
        const char* name;
        std::uint64_t media;
        unsigned channels;
    };
    const Case cases[] = {{"stereo", 1, 2}, {"mono", 2, 1}};
    const auto cache = testing::sound_cache(b);
    const auto feeder = StreamFeeder::start();
    const std::shared_ptr<StreamStock>& stock = feeder->stock();
    const auto resamplers = [&](unsigned channels) {
        return stock->resamplers_ready(44100, rate, channels);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document::Track track = b.track(10);
        document::Clip clip = b.media_clip(100, c.media, Time{0}, Time{30});
        document::make_mut(clip.audio).volume_db.set_key({.time = Time{10}, .value = -6.0});
        b.place(track, std::move(clip));
        const CollectedSound collected = collect_sequence_sound(b.project, b.tracks({track}), rate);
        ASSERT_EQ(collected.prerender.size(), 1u);
        const auto whole = render_clip(collected.prerender[0], *cache, rate);
        ASSERT_TRUE(whole);
        // Nothing is made for rates no stream has converted between.
        EXPECT_EQ(resamplers(c.channels), 0u);

        std::uint64_t rings_before = stock->rings_ready();
        {
            SourceTable first;
            ASSERT_TRUE(load_playback_sound(collected, *cache, first, 0, 1024, feeder));
            ASSERT_EQ(first.streams.size(), 1u);
            // The feeder makes a ring and a resampler again once it has filled the ring.
            EXPECT_TRUE(testing::eventually([&] { return resamplers(c.channels) == 1; }));
            EXPECT_TRUE(testing::eventually([&] { return stock->rings_ready() >= 1; }));
            rings_before = stock->rings_ready();
        }
        // The stream's ring came back with it.
        EXPECT_EQ(stock->rings_ready(), std::min(rings_before + 1, StreamStock::kKeptRings));

        rings_before = stock->rings_ready();
        SourceTable second;
        ASSERT_TRUE(load_playback_sound(collected, *cache, second, 0, 1024, feeder));
        ASSERT_EQ(second.streams.size(), 1u);
        second.feeder.reset();  // the test reads the stream alone
        EXPECT_EQ(stock->rings_ready(), rings_before - 1);
        ClipStream& stream = *second.streams.begin()->second;
        const std::uint64_t count = 3 * ClipStream::kPieceFrames;
        const testing::StreamReads read = testing::read_alone(stream, 0, count);
        ASSERT_EQ(read.left.size(), count);
        for (std::uint64_t f = 0; f < count; ++f) {
            ASSERT_EQ(read.left[f], whole->channels[0][f]) << f;
            ASSERT_EQ(read.right[f], whole->channels[1][f]) << f;
        }
    }
}

// A stretcher for a pitch-kept clip's ratio is made ahead once a clip at that ratio has played,
// and the next load's stream on it sounds as one whose stretcher was made at Play, to the bit.
TEST(StreamStock, APitchKeptClipsStretcherIsMadeAheadForTheNextLoad) {
    testing::ProjectBuilder b;
    b.media(1, testing::ffmpeg_fixture("music50.wav",
                                       testing::test_sound(rate, 2, 50) + " -c:a pcm_f32le"));
    const auto cache = testing::sound_cache(b);
    const CollectedSound collected =
        testing::collect_keyed_clip(b, {.ratio = 1.25, .key = Time{10}, .db = -6.0}, rate);
    const double ratio = StretchStream::ratio(std::uint64_t(1.25 * 30 * rate), 30 * rate);
    const auto feeder = StreamFeeder::start();
    const std::shared_ptr<StreamStock>& stock = feeder->stock();
    const auto stream_of = [&](SourceTable& table, const std::shared_ptr<StreamFeeder>& by) {
        EXPECT_TRUE(load_playback_sound(collected, *cache, table, 0, 1024, by));
        EXPECT_EQ(table.streams.size(), 1u);
        return table.streams.begin()->second;
    };
    {
        SourceTable first;
        (void)stream_of(first, feeder);
        EXPECT_EQ(stock->stretchers_ready(rate, 2, ratio), 0u);
        // The feeder makes one again once it has filled the ring.
        EXPECT_TRUE(
            testing::eventually([&] { return stock->stretchers_ready(rate, 2, ratio) == 1; }));
    }
    SourceTable stocked;
    const std::shared_ptr<ClipStream> from_stock = stream_of(stocked, feeder);
    stocked.feeder.reset();  // the test reads the streams alone
    SourceTable made;
    const std::shared_ptr<ClipStream> made_at_play = stream_of(made, nullptr);
    made.feeder.reset();
    const std::uint64_t count = 3 * stretched_piece_frames;
    const testing::StreamReads read = testing::read_alone(*from_stock, 0, count);
    const testing::StreamReads expected = testing::read_alone(*made_at_play, 0, count);
    ASSERT_EQ(read.left.size(), count);
    EXPECT_TRUE(read.left == expected.left);
    EXPECT_TRUE(read.right == expected.right);
}

// Resamplers and stretchers are made again for the latest rates and ratios taken only, rings of
// the stock's size only.
TEST(StreamStock, KeepsPartsForTheLatestRatesAndRatiosOnly) {
    StreamStock stock(1024);
    EXPECT_FALSE(stock.restock());
    for (std::uint32_t from = 8000; from < 8000 + StreamStock::kKeptRates + 1; ++from) {
        ASSERT_TRUE(stock.take_resampler(from, rate, 2));
        EXPECT_TRUE(stock.restock());
    }
    for (std::size_t n = 0; n < StreamStock::kKeptRatios + 1; ++n) {
        ASSERT_TRUE(stock.take_stretcher(rate, 2, 1.0 + 0.1 * double(n)));
        EXPECT_TRUE(stock.restock());
    }
    while (stock.restock()) {
    }
    EXPECT_EQ(stock.resamplers_ready(8000, rate, 2), 0u);
    EXPECT_EQ(stock.resamplers_ready(8001, rate, 2), 1u);
    EXPECT_EQ(stock.resamplers_ready(8000 + StreamStock::kKeptRates, rate, 2), 1u);
    EXPECT_EQ(stock.stretchers_ready(rate, 2, 1.0), 0u);
    EXPECT_EQ(stock.stretchers_ready(rate, 2, 1.1), 1u);
    EXPECT_EQ(stock.stretchers_ready(rate, 2, 1.0 + 0.1 * double(StreamStock::kKeptRatios)), 1u);
    EXPECT_EQ(stock.stretchers_ready(rate, 1, 1.1), 0u);
    // A ring of another size is neither stocked nor kept.
    stock.give_back(stock.take_ring(2048), 2048);
    EXPECT_EQ(stock.rings_ready(), 0u);
    EXPECT_FALSE(stock.restock());
    stock.give_back(stock.take_ring(1024), 1024);
    EXPECT_EQ(stock.rings_ready(), 1u);
    // A take gives the one ready.
    ASSERT_TRUE(stock.take_stretcher(rate, 2, 1.1));
    EXPECT_EQ(stock.stretchers_ready(rate, 2, 1.1), 0u);
}

}  // namespace
}  // namespace audio
