// The parts of clip streams made ahead on the feeder's thread: a load takes its ring and its
// resampler ready once a stream at those rates has played, the feeder makes them again while
// it idles, and a stream from stocked parts (a ring another stream wrote) sounds as a new one.

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "audio/session/stream_stock.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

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

// Waits a minute at most for `ready`.
bool eventually(const std::function<bool()>& ready) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!ready() && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return ready();
}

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
            EXPECT_TRUE(eventually([&] { return resamplers(c.channels) == 1; }));
            EXPECT_TRUE(eventually([&] { return stock->rings_ready() >= 1; }));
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

// Resamplers are made again for the latest rates taken only, rings of the stock's size only.
TEST(StreamStock, KeepsResamplersForTheLatestRatesOnly) {
    StreamStock stock(1024);
    EXPECT_FALSE(stock.restock());
    for (std::uint32_t from = 8000; from < 8000 + StreamStock::kKeptRates + 1; ++from) {
        ASSERT_TRUE(stock.take_resampler(from, rate, 2));
        EXPECT_TRUE(stock.restock());
    }
    while (stock.restock()) {
    }
    EXPECT_EQ(stock.resamplers_ready(8000, rate, 2), 0u);
    EXPECT_EQ(stock.resamplers_ready(8001, rate, 2), 1u);
    EXPECT_EQ(stock.resamplers_ready(8000 + StreamStock::kKeptRates, rate, 2), 1u);
    // A ring of another size is neither stocked nor kept.
    stock.give_back(stock.take_ring(2048), 2048);
    EXPECT_EQ(stock.rings_ready(), 0u);
    EXPECT_FALSE(stock.restock());
    stock.give_back(stock.take_ring(1024), 1024);
    EXPECT_EQ(stock.rings_ready(), 1u);
}

}  // namespace
}  // namespace audio
