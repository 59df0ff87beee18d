/*
 * Checks MediaCache::video_frame from request to stored picture. A time becomes a frame number at
 * the item's rate, the item's reader seeks or walks on to that frame, and the scaled premultiplied
 * linear picture is stored under a byte budget unless it is used once. The tests compare buffer
 * addresses to tell stored frames from frames decoded again, and sample values to show that the
 * content is the same either way. Closing idle readers, relinking items and reading ahead are also
 * covered, none of which may change what a request answers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/testing/log_capture.hpp"
#include "fixtures.hpp"
#include "media/cache/media_cache.hpp"

namespace media {
namespace {

using testing::ffmpeg_fixture;

// 2 s of 320 x 240 test pattern at 25 frames a second.
std::filesystem::path pattern_clip() {
    // A key frame every 10 frames, 0.4 s, leaves most requests between key frames, where the
    // reader has to decode its way forward.
    return ffmpeg_fixture("cache-pattern.mp4",
                          "-f lavfi -i testsrc=size=320x240:rate=25:duration=2 -pix_fmt yuv420p "
                          "-c:v libx264 -g 10");
}

// Lossless and without chroma subsampling, so the red stays close to pure. At 64 wide it can be
// told from the 320 wide pattern by its width alone.
std::filesystem::path red_clip() {
    return ffmpeg_fixture("cache-red.mp4",
                          "-f lavfi -i color=c=red:size=64x48:rate=25:duration=1 "
                          "-pix_fmt yuv444p -c:v libx264 -crf 0");
}

// A cache with three items: 7 and 8 share one file under two identifiers, 9 is the red clip. The
// ceiling is far above the budgets, so the frame budget alone decides what is kept.
struct Cached {
    std::shared_ptr<MemoryCeiling> ceiling = std::make_shared<MemoryCeiling>(1ULL << 40);
    std::shared_ptr<MediaCache> cache;
    explicit Cached(std::uint64_t frame_budget = 1ULL << 30) {
        cache = MediaCache::create(CacheBudgets{frame_budget, 1 << 20, 1 << 20}, {ceiling});
        cache->set_sources({{7, pattern_clip()}, {8, pattern_clip()}, {9, red_clip()}});
    }
};

constexpr std::optional<FrameRate> pal = FrameRate{25, 1};

// The address stands for the identity of a buffer: equal addresses mean the same stored frame, as
// long as the pictures compared are still held by someone. The pointer does not keep the picture
// alive.
const float* first_sample(const raster::Picture& p) {
    return p.data()->samples.data();
}

TEST(MediaCacheVideo, NonFiniteTimesTouchNothing) {
    Cached c;
    // Converting such a value to an integer frame number would be undefined, so the request has to
    // end before that and leave the store empty.
    for (double s : {std::nan(""), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()})
        EXPECT_EQ(c.cache->video_frame(7, pal, 320, s), std::nullopt);
    EXPECT_EQ(c.cache->frames().size(), 0u);
}

TEST(MediaCacheVideo, RequestsWithinOneFramePeriodShareAnEntry) {
    Cached c;
    struct Case {
        double seconds;
        std::size_t entries_after;
        bool same_as_previous;
    };
    // frame 25 at 25/1 spans 1.000 ... 1.039999 s
    const Case cases[] = {
        {1.0, 1, false}, {1.039, 1, true}, {1.04, 2, false}, {1.0399999, 2, true}};
    const float* previous = nullptr;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.seconds);
        const auto p = c.cache->video_frame(7, pal, 320, k.seconds);
        ASSERT_TRUE(p);
        EXPECT_EQ(c.cache->frames().size(), k.entries_after);
        EXPECT_EQ(first_sample(*p) == previous, k.same_as_previous);
        // The picture goes away with this turn of the loop, but the store still holds the frame
        // under its budget of 1 GiB, so its address cannot be reused before the next comparison.
        previous = first_sample(*p);
    }
}

// n / 30 s rounds to whole microseconds just below frame n for every third n; each is still
// frame n, the frame of its middle, and no other.
TEST(MediaCacheVideo, FrameStartsAtThirtyFramesASecondAreTheirOwnFrames) {
    Cached c;
    const auto thirty = ffmpeg_fixture("cache-counter-30.mp4",
                                       "-f lavfi -i testsrc=size=160x120:rate=30:duration=1 "
                                       "-pix_fmt yuv444p -c:v libx264 -crf 0");
    c.cache->set_sources({{7, thirty}});
    constexpr std::optional<FrameRate> ntsc_free = FrameRate{30, 1};
    for (int n = 0; n < 30; ++n) {
        // For n = 1 the start is 33333.33 microseconds, rounded to 33333; times 30 that is
        // 0.99999, which plain truncation would make frame 0. Both requests must meet in one
        // entry, so the store grows by exactly one with each n.
        const auto start = c.cache->video_frame(7, ntsc_free, 160, n / 30.0);
        const auto middle = c.cache->video_frame(7, ntsc_free, 160, (n + 0.5) / 30.0);
        ASSERT_TRUE(start && middle) << n;
        EXPECT_EQ(first_sample(*start), first_sample(*middle)) << n;
        EXPECT_EQ(c.cache->frames().size(), std::size_t(n + 1)) << n;
    }
}

TEST(MediaCacheVideo, AnItemWithoutARateIsKeyedAtThirtyFramesASecond) {
    Cached c;
    const auto a = c.cache->video_frame(7, std::nullopt, 320, 0.5);     // frame 15 at 30/1
    const auto b = c.cache->video_frame(7, std::nullopt, 320, 0.5333);  // still frame 15
    const auto d = c.cache->video_frame(7, std::nullopt, 320, 0.534);   // frame 16
    ASSERT_TRUE(a && b && d);
    // 0.5333 x 30 = 15.999 is still frame 15 and 0.534 x 30 = 16.02 is frame 16. Keyed at the
    // file's own 25 frames a second, the first two times would be frames 12 and 13 and would not
    // share a buffer.
    EXPECT_EQ(first_sample(*a), first_sample(*b));
    EXPECT_EQ(c.cache->frames().size(), 2u);
}

TEST(MediaCacheVideo, AFrameUsedOnceIsTakenFromTheStoreButNotAdded) {
    Cached c;
    const auto kept = c.cache->video_frame(7, pal, 320, 0.5);
    const auto again = c.cache->video_frame(7, pal, 320, 0.5, FrameUse::Once);
    const auto other = c.cache->video_frame(7, pal, 320, 0.7, FrameUse::Once);
    ASSERT_TRUE(kept && again && other);
    EXPECT_EQ(first_sample(*again), first_sample(*kept));  // from the store
    EXPECT_EQ(c.cache->frames().size(), 1u);
    // decoded again when asked for once more
    const auto later = c.cache->video_frame(7, pal, 320, 0.7, FrameUse::Once);
    ASSERT_TRUE(later);
    // The earlier picture is still held, so a different address can only mean a second decode; the
    // samples must match all the same.
    EXPECT_NE(first_sample(*later), first_sample(*other));
    EXPECT_EQ(later->data()->samples, other->data()->samples);
    EXPECT_EQ(c.cache->frames().size(), 1u);
}

TEST(MediaCacheVideo, NegativeTimesReadTheFirstFrame) {
    Cached c;
    // Times before the start are taken as 0 and share the first frame's entry.
    const auto early = c.cache->video_frame(7, pal, 320, -2.5);
    const auto zero = c.cache->video_frame(7, pal, 320, 0.0);
    ASSERT_TRUE(early && zero);
    EXPECT_EQ(first_sample(*early), first_sample(*zero));
}

TEST(MediaCacheVideo, TimesPastTheEndGiveTheLastFrameKeptOnce) {
    Cached c;
    const auto first = c.cache->video_frame(7, pal, 320, 5.0);
    ASSERT_TRUE(first);
    // The file has 50 frames, 0 to 49. Every time from 2 s on is stored under frame 49 and not
    // under its own number, so the store stays at one entry, also for the direct request at 49 /
    // 25 = 1.96 s.
    for (double s : {2.0, 3.7, 10.0, 1e9}) {
        const auto again = c.cache->video_frame(7, pal, 320, s);
        ASSERT_TRUE(again);
        EXPECT_EQ(first_sample(*again), first_sample(*first));
    }
    EXPECT_EQ(c.cache->frames().size(), 1u);
    // 2 s less one frame period
    const auto last = c.cache->video_frame(7, pal, 320, 1.96);
    ASSERT_TRUE(last);
    EXPECT_EQ(first_sample(*last), first_sample(*first));
    EXPECT_EQ(c.cache->frames().size(), 1u);
}

TEST(MediaCacheVideo, FramesFitTheRequestedWidth) {
    Cached c;
    struct Case {
        std::uint32_t width;
        std::uint64_t out_width, out_height;
    };
    // The height follows the width: 240 x 100 / 320 = 75. At width 2 it would be 1.5 and comes out
    // as 2. A width above the source's 320 does not enlarge the frame.
    for (const Case& k : {Case{160, 160, 120}, Case{100, 100, 75}, Case{2, 2, 2},
                          Case{320, 320, 240}, Case{4000, 320, 240}}) {
        SCOPED_TRACE(k.width);
        const auto p = c.cache->video_frame(7, pal, k.width, 0.5);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->width(), k.out_width);
        EXPECT_EQ(p->height(), k.out_height);
        EXPECT_EQ(p->data()->channels, 4u);
    }
}

TEST(MediaCacheVideo, PixelsArePremultipliedLinearLight) {
    Cached c;
    const auto p = c.cache->video_frame(9, pal, 64, 0.5);
    ASSERT_TRUE(p);
    // Row 24, column 32 of a picture 64 wide with four floats a pixel: the middle, away from the
    // borders.
    const float* px = first_sample(*p) + (24 * 64 + 32) * 4;
    EXPECT_NEAR(px[0], 1.0f, 0.02f);
    EXPECT_NEAR(px[1], 0.0f, 0.01f);
    EXPECT_NEAR(px[2], 0.0f, 0.01f);
    EXPECT_FLOAT_EQ(px[3], 1.0f);
}

TEST(MediaCacheVideo, SemiTransparentVideoMatchesTheSamePictureAsAStill) {
    // grey 128 at half opacity: 0.5 x the linear value of code 128 (0.216), 0.108
    const auto still = ffmpeg_fixture(
        "half-grey.png",
        "-f lavfi -i color=c=gray:size=64x48,format=rgba,geq=r=128:g=128:b=128:a=128 -frames:v 1");
    // Repeats the single picture for 0.4 s at 25 frames a second, 10 frames. These options stand
    // before -i because they apply to the input.
    const std::string from_still = "-loop 1 -t 0.4 -r 25 -i '" + still.string() + "' ";
    const auto prores = ffmpeg_fixture(
        "half-grey.mov", from_still + "-c:v prores_ks -profile:v 4444 -pix_fmt yuva444p10le");
    const auto vp9 =
        ffmpeg_fixture("half-grey.webm", from_still + "-c:v libvpx-vp9 -pix_fmt yuva420p -crf 10");
    Cached c;
    c.cache->set_sources({{1, still}, {2, prores}, {3, vp9}});
    const auto picture = c.cache->still_picture(1, 64);
    ASSERT_TRUE(picture);
    const float* want = first_sample(*picture) + (24 * 64 + 32) * 4;
    EXPECT_NEAR(want[0], 0.108f, 0.001f);
    // The opacity code 128 / 255 = 0.502.
    EXPECT_NEAR(want[3], 0.502f, 0.001f);
    // The still serves as the reference, so both video formats must go through the same linear
    // conversion and multiplication by opacity as a picture file.
    for (MediaId clip : {2, 3}) {
        SCOPED_TRACE(clip == 2 ? "ProRes 4444" : "VP9 with alpha");
        const auto frame = c.cache->video_frame(clip, pal, 64, 0.1);
        ASSERT_TRUE(frame);
        const float* got = first_sample(*frame) + (24 * 64 + 32) * 4;
        // a code of opacity or grey lost on the way moves the linear value by about 0.004
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], 0.01f) << "channel " << k;
        EXPECT_EQ(frame->opaque_bytes(), nullptr) << "not opaque, so no bytes stand in";
    }
}

// An opaque frame carries the bytes it was decoded from, which its samples encode back to.
TEST(MediaCacheVideo, OpaqueFramesCarryTheBytesTheyWereDecodedFrom) {
    Cached c;
    // The source size, an exact half, and a width whose height, 56.25, is not whole: the match
    // must hold with and without scaling.
    for (const std::uint32_t width : {320u, 160u, 75u}) {
        SCOPED_TRACE(width);
        const auto p = c.cache->video_frame(7, pal, width, 0.7);
        ASSERT_TRUE(p);
        ASSERT_TRUE(p->opaque_bytes());
        // Encoding the samples has to give exactly the carried bytes, so code that uses the bytes
        // directly shows the same picture as code that starts from the samples.
        EXPECT_EQ(*p->opaque_bytes(), raster::Picture::to_bgra8_frame(*p->data()));
    }
}

TEST(MediaCacheVideo, FramesAboveTheBudgetAreReturnedButNotKept) {
    // One byte less than the samples of a 320 x 240 frame take, at four floats or 16 bytes a
    // pixel, so a full-size frame cannot fit.
    Cached c(320 * 240 * 16 - 1);
    const auto a = c.cache->video_frame(7, pal, 320, 0.5);
    const auto b = c.cache->video_frame(7, pal, 320, 0.5);
    ASSERT_TRUE(a && b);
    // Both pictures are held here, so different addresses show two decodes.
    EXPECT_NE(first_sample(*a), first_sample(*b));  // decoded again
    EXPECT_EQ(c.cache->frames().size(), 0u);
    // The smaller frame takes 160 x 120 x 20 = 384000 bytes, well within the 1228799 allowed.
    EXPECT_TRUE(c.cache->video_frame(7, pal, 160, 0.5));  // 160 x 120 fits
    // its samples and the 8-bit bytes it carries
    EXPECT_EQ(c.cache->frames().total(), 160u * 120 * (16 + 4));
}

// A frame is named by where it came from, so equal names must mean equal samples: the same
// frame decoded again (after a seek back, the cache keeping nothing) keeps its name, while
// another frame, another width or the item's new file gets another.
TEST(MediaCacheVideo, FramesAreNamedByTheirReaderFrameAndWidth) {
    Cached c(0);
    struct Case {
        const char* what;
        MediaId item;
        std::uint32_t width;
        double seconds;
        bool same_name;  // as the first frame, 160 wide at 1.5 s of item 7
    };
    // 1.5 s x 25 = 37.5 lies in frame 37, which spans 1.48 to 1.52 s: 1.519 is still the same
    // frame and 1.52 starts frame 38.
    const Case cases[] = {
        {"the same frame after a seek back", 7, 160, 1.5, true},
        {"later in the same frame", 7, 160, 1.519, true},
        {"the next frame", 7, 160, 1.52, false},
        {"the first frame", 7, 160, 0.0, false},
        {"another width", 7, 100, 1.5, false},
        {"another item on the same file", 8, 160, 1.5, false},
    };
    const auto first = c.cache->video_frame(7, pal, 160, 1.5);
    ASSERT_TRUE(first);
    for (const Case& k : cases) {
        // Without this step the reader would still stand at the wanted frame, and the seek back
        // would not be tested.
        ASSERT_TRUE(c.cache->video_frame(7, pal, 160, 0.2));  // the reader moves away
        const auto p = c.cache->video_frame(k.item, pal, k.width, k.seconds);
        ASSERT_TRUE(p) << k.what;
        EXPECT_EQ(p->key() == first->key(), k.same_name) << k.what;
        if (k.same_name) {
            // The first picture is held throughout, so a new address proves that the equal name
            // was given to a fresh decode.
            EXPECT_NE(first_sample(*p), first_sample(*first)) << k.what;  // decoded again
            EXPECT_EQ(p->data()->samples, first->data()->samples) << k.what;
        }
    }
    c.cache->set_sources({{7, red_clip()}});
    // The item is back on its first file, but the relink in between dropped the old reader. The
    // new reader's frames get other names although file, frame number and width are the same.
    c.cache->set_sources({{7, pattern_clip()}});
    const auto reopened = c.cache->video_frame(7, pal, 160, 1.5);
    ASSERT_TRUE(reopened);
    EXPECT_NE(reopened->key(), first->key()) << "a relinked item's new reader";
}

// At rest the readers unused for the given time close; an item's next frame opens its reader
// again and reads what a reader never closed reads, walking on as well as seeking.
TEST(MediaCacheVideo, ReadersAtRestCloseAndOpenAgain) {
    Cached c(0);  // nothing kept: every request decodes
    Cached never_closed(0);
    // The first three times are consecutive frames, on which the reopened reader walks forward;
    // the last one makes it seek back.
    const double times[] = {1.5, 1.54, 1.58, 0.3};
    ASSERT_TRUE(c.cache->video_frame(7, pal, 160, 1.0));
    ASSERT_TRUE(c.cache->video_frame(9, pal, 64, 0.0));
    EXPECT_EQ(c.cache->open_readers(), 2u);
    EXPECT_EQ(c.cache->close_idle_readers(std::chrono::hours(1)), 0u) << "used within the hour";
    // With zero as the limit every open reader counts as idle, whenever it was last used.
    EXPECT_EQ(c.cache->close_idle_readers(std::chrono::seconds(0)), 2u);
    EXPECT_EQ(c.cache->open_readers(), 0u);
    EXPECT_EQ(c.cache->close_idle_readers(std::chrono::seconds(0)), 0u) << "none left open";
    for (const double s : times) {
        const auto again = c.cache->video_frame(7, pal, 160, s);
        const auto reference = never_closed.cache->video_frame(7, pal, 160, s);
        ASSERT_TRUE(again && reference) << s;
        EXPECT_EQ(again->data()->samples, reference->data()->samples) << s;
    }
    // Only item 7 was asked for again, so the reader of item 9 stays closed.
    EXPECT_EQ(c.cache->open_readers(), 1u);
}

TEST(MediaCacheVideo, TheBudgetEvictsTheOldestFrames) {
    // Room for exactly three frames, each counted as 16 bytes of samples and 4 carried bytes a
    // pixel. The fourth frame has to push one out, and a total equal to the budget is still
    // allowed.
    Cached c(3 * 160 * 120 * (16 + 4));
    for (double s : {0.0, 0.2, 0.4, 0.6}) ASSERT_TRUE(c.cache->video_frame(7, pal, 160, s));
    EXPECT_EQ(c.cache->frames().size(), 3u);
    EXPECT_EQ(c.cache->frames().total(), 3u * 160 * 120 * (16 + 4));
}

TEST(MediaCacheVideo, MissingItemsAndUnreadableFilesGiveNone) {
    Cached c;
    EXPECT_EQ(c.cache->video_frame(99, pal, 320, 0.0), std::nullopt);
    EXPECT_EQ(c.cache->source_path(99), std::nullopt);

    const base::test::LogCapture log;
    c.cache->set_sources({{7, testing::fixture_folder() / "no-such-file.mp4"}});
    for (int attempt = 0; attempt < 2; ++attempt)  // a failed opening is tried again
        EXPECT_EQ(c.cache->video_frame(7, pal, 320, 0.0), std::nullopt);
    const auto records = log.records();
    // One record for each attempt: unlike a failed sound, a failed opening is not remembered, so a
    // file that appears later is found by the next request.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].level, spdlog::level::info);
    EXPECT_EQ(records[0].target, "vantor_app::media");
    EXPECT_TRUE(records[0].text.starts_with("a video could not be opened: ")) << records[0].text;
}

TEST(MediaCacheVideo, NewSourcesForgetOnlyTheItemsWhosePathChanged) {
    Cached c;
    ASSERT_TRUE(c.cache->video_frame(7, pal, 160, 0.0));
    ASSERT_TRUE(c.cache->video_frame(8, pal, 160, 0.0));
    // One silent sample put straight into the store of rendered clips, to see when a change of
    // sources clears it.
    const auto clip = std::make_shared<const AudioBuffer>(AudioBuffer{{{0.0f}}, 48000});
    c.cache->rendered_clips().insert(1, clip, clip->cost());

    // the same paths written differently change nothing
    const auto folder = pattern_clip().parent_path();
    c.cache->set_sources({{7, folder / "." / "cache-pattern.mp4"},
                          {8, folder.string() + "//cache-pattern.mp4"},
                          {9, red_clip()}});
    // Paths are compared in a normal form, so an extra "." or a doubled slash is no change and
    // both stores keep what they hold.
    EXPECT_EQ(c.cache->frames().size(), 2u);
    EXPECT_EQ(c.cache->rendered_clips().size(), 1u);

    // Item 7 changes its file, 8 stays, 9 goes and 10 is new.
    c.cache->set_sources({{7, red_clip()}, {8, pattern_clip()}, {10, red_clip()}});
    EXPECT_EQ(c.cache->frames().size(), 1u);  // item 8's frame stays
    // The rendered clip goes as well, though its key 1 is not one of the items listed here.
    EXPECT_EQ(c.cache->rendered_clips().size(), 0u);
    EXPECT_EQ(c.cache->source_path(7), red_clip());
    const auto now_red = c.cache->video_frame(7, pal, 64, 0.5);  // a new reader on the new file
    ASSERT_TRUE(now_red);
    EXPECT_EQ(now_red->width(), 64u);
}

// The hash of a picture's samples, whatever name the cache gave it (each cache's reader names
// its frames apart).
raster::PictureKey samples_hash(const raster::Picture& p) {
    return raster::Picture::from_rgba_f32(p.data()->samples, p.width(), p.height(), 4)->key();
}

// What a walk over item 7 gave: each answer's samples hash and width, and the frame store after.
struct WalkResult {
    // A request that gave no picture is recorded as nullopt, so answers keep the order and number
    // of the requests.
    std::vector<std::optional<std::pair<raster::PictureKey, std::uint64_t>>> answers;
    // Comparing the counters as well means that reading ahead must not show in the store: a frame
    // fetched early counts neither as an entry before it is asked for nor as a hit when it is.
    std::uint64_t hits = 0, entries = 0, bytes = 0;
    friend bool operator==(const WalkResult&, const WalkResult&) = default;
};

struct Request {
    std::uint32_t width;
    double seconds;
};

// Each walk gets a cache of its own, so the hits, entries and bytes start from zero and two walks
// can be compared whole.
WalkResult walk(bool read_ahead, const std::vector<Request>& requests) {
    CacheServices services{std::make_shared<MemoryCeiling>(1ULL << 40)};
    services.read_ahead = read_ahead;
    const auto cache = MediaCache::create(CacheBudgets{1ULL << 30, 1 << 20, 1 << 20}, services);
    cache->set_sources({{7, pattern_clip()}});
    WalkResult result;
    for (const Request& r : requests) {
        const auto picture = cache->video_frame(7, pal, r.width, r.seconds);
        result.answers.push_back(
            picture ? std::optional(std::pair(samples_hash(*picture), picture->width()))
                    : std::nullopt);
    }
    result.hits = cache->frames().hits();
    result.entries = cache->frames().size();
    result.bytes = cache->frames().total();
    return result;
}

TEST(MediaCacheVideo, ReadingAheadChangesNoAnswer) {
    // Times from the start up to but not including the end, each with the same width.
    const auto ticks = [](std::uint32_t width, double from, double to, double step) {
        std::vector<Request> out;
        for (double s = from; s < to; s += step) out.push_back({width, s});
        return out;
    };
    const auto join = [](std::vector<Request> a, const std::vector<Request>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<Request> walks[] = {
        ticks(160, 0.0, 2.2, 1.0 / 60),                                // playback past the end
        ticks(4000, 0.0, 1.0, 0.04),                                   // frames kept at their size
        join(ticks(160, 0.0, 0.5, 0.04), ticks(96, 0.5, 1.0, 0.04)),   // the width changes
        join(ticks(160, 1.0, 1.4, 0.04), ticks(160, 0.2, 0.6, 0.04)),  // back to an earlier time
        join(ticks(160, 1.8, 2.1, 0.04), ticks(160, 1.9, 2.0, 0.04)),  // the end, then before it
    };
    for (const auto& requests : walks) {
        const WalkResult plain = walk(false, requests);
        ASSERT_EQ(plain.answers.size(), requests.size());
        // Two walks without any pictures would compare equal too, so the plain walk must have
        // answered every request.
        EXPECT_TRUE(
            std::ranges::all_of(plain.answers, [](const auto& a) { return a.has_value(); }));
        EXPECT_TRUE(walk(true, requests) == plain) << requests.size() << " requests";
    }
}

// Sources changed, and caches dropped, while the next frame is being read ahead.
TEST(MediaCacheVideo, RelinkingAndDroppingWhileReadingAhead) {
    // How far the read-ahead has come when it is interrupted differs from run to run, hence the 20
    // rounds. Even rounds destroy the cache during the read, odd ones relink the item.
    for (int round = 0; round < 20; ++round) {
        Cached c;
        ASSERT_TRUE(c.cache->video_frame(7, pal, 160, 0.0));
        ASSERT_TRUE(c.cache->video_frame(7, pal, 160, 0.04));  // frame 2 is read ahead
        if (round % 2 == 0) continue;                          // the cache goes meanwhile
        c.cache->set_sources({{7, red_clip()}});
        // 0.08 s is frame 2, the very frame being read ahead from the old file. That result must
        // be thrown away: the pattern would come out 160 wide, the red clip stays at its own 64.
        const auto red = c.cache->video_frame(7, pal, 160, 0.08);
        ASSERT_TRUE(red);
        EXPECT_EQ(red->width(), 64u) << "the new file's frame";
        const auto again = c.cache->video_frame(7, pal, 160, 0.12);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->width(), 64u);
    }
}

TEST(MediaCacheVideo, ProjectsWithTheSameIdentifiersDoNotShareFrames) {
    Cached a;
    Cached b;
    b.cache->set_sources({{7, red_clip()}});
    // The width of 4000 is above both sources, so each frame keeps its file's size and shows which
    // file it came from. Item, time and width are the same in both caches, so a store shared
    // between them would give one the other's frame.
    const auto from_a = a.cache->video_frame(7, pal, 4000, 0.5);
    const auto from_b = b.cache->video_frame(7, pal, 4000, 0.5);
    ASSERT_TRUE(from_a && from_b);
    EXPECT_EQ(from_a->width(), 320u);
    EXPECT_EQ(from_b->width(), 64u);
}

}  // namespace
}  // namespace media
