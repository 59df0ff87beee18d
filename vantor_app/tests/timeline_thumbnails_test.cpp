// The thumbnail task: which times it reads, what it shares, what it stores and evicts, its
// failures, and that the frame cache answers while a decode is under way.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <future>
#include <latch>
#include <thread>

#include "base/testing/command_run.hpp"
#include "base/testing/log_capture.hpp"
#include "base/testing/scratch_dir.hpp"
#include "vantor_app/editor/state/timeline/thumbnails.hpp"

namespace vantor_app::editor::timeline {
namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t media_id = 9;

// One 2 x 2 frame a second for ten seconds, each holding its second in its blue bytes; counts
// the frames it decodes. It may wait on a gate before every frame.
class CountingDecoder final : public media::VideoDecoder {
  public:
    // Not owned: the test's vector has to outlive the decoder.
    std::vector<std::int64_t>* decoded;
    // Both latches are optional and not owned. `entered` tells the test that a decode has begun,
    // `gate` then holds it there.
    std::latch* gate = nullptr;
    std::latch* entered = nullptr;

    explicit CountingDecoder(std::vector<std::int64_t>& log) : decoded(&log) {
        info_.duration = {10, 1};
        info_.width = 2;
        info_.height = 2;
    }
    const media::VideoStreamInfo& info() const override { return info_; }
    std::expected<void, base::MediaError> seek(base::Time t) override {
        // At one frame a second the frame number is the second itself: 1.5 s gives 1 and 9.999 s
        // gives 9. Times before zero are held at 0.
        next_ = std::max<std::int64_t>(0, base::time_to_frames(1, 1, t, false));
        return {};
    }
    std::expected<std::optional<media::DecodedFrame>, base::MediaError> next_frame() override {
        // Signal first, wait second: the other way round, a test waiting for the signal before it
        // opens the gate would wait for good.
        if (entered) entered->count_down();
        if (gate) gate->wait();
        // The end of the stream is an empty optional, not an error, and it is not logged as a
        // decoded frame.
        if (next_ >= 10) return std::nullopt;
        decoded->push_back(next_);
        std::vector<std::uint8_t> px(16, 0);
        // Four pixels of four bytes: the first byte of each, blue, holds the second and the last
        // is an opaque alpha.
        for (int p = 0; p < 4; ++p) px[4 * p] = std::uint8_t(next_), px[4 * p + 3] = 255;
        media::DecodedFrame f;
        f.frame = *media::VideoFrame::from_bgra8(2, 2, std::move(px));
        f.start = {next_, 1};
        f.duration = {1, 1};
        f.width = f.height = 2;
        ++next_;
        return f;
    }

  private:
    media::VideoStreamInfo info_;
    std::int64_t next_ = 0;
};

// Ignores the path and gives a new decoder on each call, all writing to the same log, which is
// captured by reference and must outlive the opener.
VideoOpener counting(std::vector<std::int64_t>& decoded) {
    return [&decoded](const std::filesystem::path&) {
        return media::VideoReader(std::make_unique<CountingDecoder>(decoded));
    };
}

// Reads the blue byte of the first pixel; the frame must not be null.
std::uint8_t second_of(const media::FrameCache::Frame& f) {
    return (*f->planes[0].bytes)[0];
}

// The path need not exist, since the openers used with it do not look at it.
ThumbnailRequest request(std::int32_t level, std::vector<std::int64_t> tiles) {
    return {"/m.mp4", media_id, level, std::move(tiles)};
}

// A tile's time is its index times 2 to the power of its level, in seconds. At level -1, tiles 3
// and 4 are 1.5 s and 2 s, which fall in seconds 1 and 2. The list 3, 1, 3, 2 is decoded as 1, 2,
// 3, so it is sorted and rid of its duplicate before any reading.
TEST(TimelineThumbnails, ReadsAscendingTimesOnceAndSharesCoarserTiles) {
    struct Case {
        const char* name;
        std::int32_t level;
        std::vector<std::int64_t> tiles;
        std::vector<std::int64_t> decoded;  // the seconds decoded
        std::vector<std::int64_t> stored;   // tiles stored at the level
        std::vector<std::uint8_t> seconds;  // the second each stored tile shows
        // Whether the (media, level) pair is expected back in the result. A request without tiles
        // stores nothing and so counts as fruitless too.
        bool fruitless = false;
    };
    const Case cases[] = {
        {"3, 1, 3, 2", 0, {3, 1, 3, 2}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
        {"past the end shows 9.999 s", 0, {12}, {9}, {12}, {9}},
        {"half seconds", -1, {3, 4}, {1, 2}, {3, 4}, {1, 2}},
        {"nothing wanted", 0, {}, {}, {}, {}, true},
        {"a cached coarser tile is shared", 0, {2, 4}, {4}, {2, 4}, {7, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cache = std::make_shared<media::FrameCache>();
        media::FrameCache::Frame coarse;
        // The row is chosen by its name, so the two strings have to change together.
        if (std::string_view(c.name) == "a cached coarser tile is shared") {
            // Tile 1 of level 1 (2 s), made to show second 7 so that a share is told apart.
            std::vector<std::uint8_t> px(16, 7);
            coarse = std::make_shared<const media::VideoFrame>(
                *media::VideoFrame::from_bgra8(2, 2, std::move(px)));
            // Cache keys run media, index, level, whereas a request names the level before its
            // tiles. Swapping them compiles, as both are integers.
            cache->insert({media_id, 1, 1}, coarse);
        }
        std::vector<std::int64_t> decoded;
        const auto result =
            fill_timeline_thumbnails({request(c.level, c.tiles)}, cache, counting(decoded));
        // In the shared case tile 2 of level 0 is also at 2 s, so it is served from the cache and
        // only second 4 is decoded.
        EXPECT_EQ(decoded, c.decoded);
        for (std::size_t k = 0; k < c.stored.size(); ++k) {
            const auto frame = cache->get({media_id, c.stored[k], c.level});
            ASSERT_TRUE(frame) << c.stored[k];
            EXPECT_EQ(second_of(frame), c.seconds[k]);
            if (coarse && c.stored[k] == 2) {
                // Pointer equality: the coarser frame itself is stored under the finer key, not a
                // copy of it.
                EXPECT_EQ(frame, coarse);
            }
        }
        EXPECT_EQ(result.empty(), !c.fruitless);
    }
}

TEST(TimelineThumbnails, NegativeAndPositiveLevelsStayApart) {
    auto cache = std::make_shared<media::FrameCache>();
    std::vector<std::int64_t> decoded;
    // Tile 32 of level -5 is at 32 / 32 = 1 s, tile 0 of level 5 at 0 s.
    fill_timeline_thumbnails({request(-5, {32}), request(5, {0})}, cache, counting(decoded));
    EXPECT_EQ(second_of(cache->get({media_id, 32, -5})), 1);
    EXPECT_EQ(second_of(cache->get({media_id, 0, 5})), 0);
    // A key that lost the sign of its level would find the frame of level -5 here.
    EXPECT_EQ(cache->get({media_id, 32, 5}), nullptr);
}

TEST(TimelineThumbnails, EvictsTheLeastRecentlyUsedFirst) {
    // Room for three 2 x 2 tiles of 16 bytes.
    auto cache = std::make_shared<media::FrameCache>(48);
    std::vector<std::int64_t> decoded;
    fill_timeline_thumbnails({request(0, {0, 1, 2})}, cache, counting(decoded));
    // This lookup is part of the setup: it moves tile 0 to the fresh end, leaving tile 1 as the
    // oldest.
    ASSERT_TRUE(cache->get({media_id, 0, 0}));  // now the most recently used
    // A fourth tile needs 64 bytes against the 48 allowed, so one has to go. Without the lookup
    // above it would have been tile 0.
    fill_timeline_thumbnails({request(0, {5})}, cache, counting(decoded));
    EXPECT_TRUE(cache->get({media_id, 0, 0}));
    EXPECT_FALSE(cache->get({media_id, 1, 0}));
    EXPECT_TRUE(cache->get({media_id, 2, 0}));
    EXPECT_TRUE(cache->get({media_id, 5, 0}));
}

TEST(TimelineThumbnails, LookupsAnswerWhileAFrameDecodes) {
    auto cache = std::make_shared<media::FrameCache>();
    std::vector<std::uint8_t> px(16, 1);
    cache->insert({media_id, 0, 3}, std::make_shared<const media::VideoFrame>(
                                        *media::VideoFrame::from_bgra8(2, 2, std::move(px))));
    // Declared before the thread, which holds references to them and to `decoded`; the join below
    // comes before any of them goes away.
    std::latch gate(1), entered(1);
    std::vector<std::int64_t> decoded;
    std::thread task([&] {
        fill_timeline_thumbnails({request(0, {1})}, cache, [&](const std::filesystem::path&) {
            auto d = std::make_unique<CountingDecoder>(decoded);
            d->gate = &gate;
            d->entered = &entered;
            return media::VideoReader(std::move(d));
        });
    });
    entered.wait();  // the task is inside the decoder and stays there
    // The lookup gets a thread of its own so that a cache locked during the decode shows as a
    // timeout, while this thread stays free to open the gate.
    auto lookup = std::async(std::launch::async, [&] { return cache->get({media_id, 0, 3}); });
    const bool answered = lookup.wait_for(10s) == std::future_status::ready;
    // The gate opens and the task is joined before the first ASSERT. A failed ASSERT returns at
    // once, and destroying a thread that is still joinable ends the whole process.
    gate.count_down();
    task.join();
    ASSERT_TRUE(answered);
    EXPECT_TRUE(lookup.get());
    // The held decode went on to finish once the gate opened, and its tile was stored.
    EXPECT_TRUE(cache->get({media_id, 1, 0}));
}

// Files made by ffmpeg: 10 s of testsrc2 at three sizes, and paths that must fail.
class TimelineThumbnailFiles : public ::testing::Test {
  protected:
    // Encoding is slow, so the movies are made once for the suite. At 5 frames a second the last
    // of 50 frames starts at 9.8 s and is the one showing at 9.999 s.
    static void SetUpTestSuite() {
        dir_ = new base::test::ScratchDir;
        for (const auto& [w, h] : {std::pair{1920, 1080}, {1080, 1920}, {200, 50}}) {
            const auto path = movie(w, h);
            const auto run = base::test::run_command(
                "ffmpeg -v error -f lavfi -i testsrc2=size=" + std::to_string(w) + "x" +
                std::to_string(h) +
                ":rate=5:duration=10 -c:v libx264 -preset ultrafast "
                "-pix_fmt yuv420p '" +
                path.string() + "' 2>&1");
            ASSERT_EQ(run.status, 0) << run.output;
        }
    }
    static void TearDownTestSuite() { delete dir_; }
    // The name depends on the size alone, so tests find the files that the setup wrote. `dir_`
    // must be set by then.
    static std::filesystem::path movie(int w, int h) {
        return *dir_ / (std::to_string(w) + "x" + std::to_string(h) + ".mp4");
    }
    // A pointer rather than an object, so that the directory lives from the suite's setup to its
    // teardown.
    static base::test::ScratchDir* dir_;
};
base::test::ScratchDir* TimelineThumbnailFiles::dir_ = nullptr;

// Tiles shrink to 56 px in height with the width rounded: 1920 * 56 / 1080 = 99.6 gives 100, and
// 1080 * 56 / 1920 = 31.5 gives 32. The 200 x 50 movie already fits and is not enlarged.
TEST_F(TimelineThumbnailFiles, TilesFitTheThumbnailBox) {
    const struct {
        int w, h;
        std::uint32_t tw, th;
    } cases[] = {{1920, 1080, 100, 56}, {1080, 1920, 32, 56}, {200, 50, 200, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        auto cache = std::make_shared<media::FrameCache>();
        // Without an opener argument the real one is used, so this goes through the actual file.
        const auto result =
            fill_timeline_thumbnails({{movie(c.w, c.h), media_id, 0, {0, 4, 12}}}, cache);
        EXPECT_TRUE(result.empty());
        for (const std::int64_t i : {0, 4, 12}) {
            const auto frame = cache->get({media_id, i, 0});
            ASSERT_TRUE(frame) << i;
            EXPECT_EQ(frame->width, c.tw);
            EXPECT_EQ(frame->height, c.th);
            // Packed means the pixels are in one plane, which the reading of planes[0] in these
            // tests relies on.
            EXPECT_EQ(frame->layout, media::PlaneLayout::Packed);
        }
    }
}

// Tile 12 of level 0 lies past the 10 s movie and shows the frame at 9.999 s, tile 4 the frame
// at 4 s; each within one level of the same frame of ffmpeg's decode shrunk by the box rule.
// Rows of 200 and 1080 pixels are no whole number of the scaler's vector blocks: their frames
// are converted on slice threads without one slice writing into the next.
TEST_F(TimelineThumbnailFiles, TilesAgreeWithFfmpegsDecodePastTheEndToo) {
    for (const auto& [w, h] : {std::pair{1920, 1080}, {1080, 1920}, {200, 50}}) {
        auto cache = std::make_shared<media::FrameCache>();
        EXPECT_TRUE(fill_timeline_thumbnails({{movie(w, h), media_id, 0, {4, 12}}}, cache).empty());
        for (const auto& [tile, seconds] : {std::pair{4, "4"}, {12, "9.999"}}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " at " + seconds);
            const auto frame = cache->get({media_id, tile, 0});
            ASSERT_TRUE(frame);
            const auto raw = *dir_ / "tile.bgra";
            const auto& bytes = *frame->planes[0].bytes;
            // The stream is a temporary, closed and flushed at the end of this statement, so the
            // script started next reads a complete file. The same file is overwritten for each
            // tile.
            std::ofstream(raw, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            const auto run = base::test::run_command(
                std::string(LUMORA_PYTHON) + " " LUMORA_TEST_DATA "/thumbnail_reference.py '" +
                movie(w, h).string() + "' " + seconds + " 0.2 " + std::to_string(frame->width) +
                " " + std::to_string(frame->height) + " '" + raw.string() + "' 2>&1");
            ASSERT_EQ(run.status, 0) << run.output;
            // stoi stops after the leading number, so the script has to print the largest
            // difference first; the rest serves the failure message.
            EXPECT_LE(std::stoi(run.output), 1)
                << "largest difference, then (x, y) of some: " << run.output;
        }
    }
}

TEST_F(TimelineThumbnailFiles, PathsThatFailGiveOneRecordAndOnePair) {
    const auto fifo = *dir_ / "fifo";
    // Opening a fifo for reading normally blocks until a writer comes, and none does here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto unreadable = *dir_ / "noise.mp4";
    base::test::write_file(unreadable, "this is not a movie");
    // Besides a file of plain text and the fifo: a device that yields bytes without end, a name in
    // FFmpeg's protocol syntax and a path that is not absolute.
    const std::filesystem::path paths[] = {unreadable, fifo, "/dev/zero", "concat:a|b",
                                           "relative.mp4"};
    for (const auto& path : paths) {
        SCOPED_TRACE(path.string());
        // Starts before the task and anew for each path, so the count below covers one run.
        base::test::LogCapture log;
        auto cache = std::make_shared<media::FrameCache>();
        // Run on another thread so that a blocking open is noticed by the timed wait.
        auto run = std::async(std::launch::async, [&] {
            return fill_timeline_thumbnails({{path, media_id, 2, {0, 1}}}, cache);
        });
        ASSERT_EQ(run.wait_for(10s), std::future_status::ready) << "the task hangs";
        // Two tiles were asked for, yet the pair of media and level comes back once. get() also
        // makes sure the task has ended before the log is read.
        EXPECT_EQ(run.get(), (ThumbnailResult{{media_id, 2}}));
        // FFmpeg's own messages go to their own target.
        auto records = log.records();
        std::erase_if(records,
                      [](const auto& r) { return r.target != "vantor_app::editor::timeline"; });
        ASSERT_EQ(records.size(), 1u);
        // A file that cannot be read is an expected event, logged as information and not as an
        // error.
        EXPECT_EQ(records[0].level, spdlog::level::info);
        EXPECT_TRUE(records[0].text.starts_with("no thumbnails: ")) << records[0].text;
        // A failed path leaves no placeholder frame behind in the cache.
        EXPECT_EQ(cache->total(), 0u);
    }
}

}  // namespace
}  // namespace vantor_app::editor::timeline
