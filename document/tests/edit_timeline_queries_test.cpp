/*
 * Exercises the lookups that answer questions about clips, effects and media: parsed curve points,
 * cutout strength, the clips under a playhead, clip records as JSON, and the media to prepare or
 * to measure for loudness. The sequence tests start from the fixture's four tracks, where ids 2
 * and 3 are V1 and V2 and ids 4 and 5 are A1 and A2, and put clips at hand-picked times on them.
 * Times are fractions of a second, so sec(7, 2) is 3.5 s and results can be compared for equality.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/json_write.hpp"
#include "document/edit/ai_lookups.hpp"
#include "document/edit/lookups.hpp"
#include "document/effect_params.hpp"
#include "edit_fixture.hpp"

namespace document::edit {
namespace {

using base::Time;
using namespace testing;
using Point = std::array<double, 2>;

// Reads points until the reader gives none, then asks once more, since a reader that started over
// would break loops like this one.
std::vector<Point> points_of(std::string_view text) {
    CurvePointText pieces{text};
    std::vector<Point> out;
    while (auto point = next_curve_point(pieces)) out.push_back(*point);
    EXPECT_FALSE(next_curve_point(pieces)) << "a used-up text stays used up";
    return out;
}

// Gives n pieces with x in hundredths, so 3 makes "0e-2,0.5;1e-2,0.5;2e-2,0.5"; the exponent form
// puts number reading to work as well.
std::string valid_pieces(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += (i ? ";" : "") + std::to_string(i) + "e-2,0.5";
    return text;
}

TEST(TimelineQueries, CurvePointTexts) {
    std::vector<Point> first32;
    for (int i = 0; i < 32; ++i) first32.push_back({i / 100.0, 0.5});
    // Both numbers are held to 0..1, so "2,-1" becomes (1, 0), and a piece without exactly two
    // finite decimal numbers is dropped while the others still count. The limit of 32 is on
    // pieces, bad ones included: 31 good pieces, "bad" and "0.9,0.9" give 31 points, because "bad"
    // takes the 32nd place.
    const std::pair<std::string, std::vector<Point>> cases[] = {
        {"0,0; 0.5 , 0.7;1,1", {{0, 0}, {0.5, 0.7}, {1, 1}}},
        {"2,-1", {{1, 0}}},
        {"abc;0.5", {}},
        {"0.1,0.2,0.3", {}},
        {"+0.5,1", {{0.5, 1}}},
        {"+-0.5,1;-0.25,+1e-1", {{0, 0.1}}},
        {"\u00a00.25\u2003,\t0.75 ", {{0.25, 0.75}}},
        {"inf,0;0,nan;1e999,0;0x1,0", {}},
        {";;,;0,", {}},
        {"", {}},
        {"1,1;0,0", {{1, 1}, {0, 0}}},  // in text order; sorting is the reader's
        {valid_pieces(40), first32},
        {valid_pieces(31) + ";bad;0.9,0.9", {first32.begin(), first32.end() - 1}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(points_of(text), expected) << text;
}

Effect remove_bg(bool enabled, double strength) {
    Effect e;
    e.kind = "remove_bg";
    e.enabled = enabled;
    e.params["strength"] = Param::number(strength);
    return e;
}

// Strength is stored as a percentage and returned as 0 to 1: 75 gives 0.75, 250 is held at 1 and
// -5 at 0. Without an enabled removal the answer is nullopt, which is not the same as a strength
// of 0.
TEST(TimelineQueries, CutoutStrengthOfTheFirstEnabledBackgroundRemoval) {
    Effect blur;
    blur.kind = "blur.gaussian";
    Effect keyed = remove_bg(true, 0);
    Keyframe from, to;
    from.value = 0.0;
    to.time = Time{2, 1};
    to.value = 100.0;
    // The constant is 0 and the keys run from 0 to 100 over 2 s, so the 0.5 expected at 1 s can
    // come only from blending the keys.
    keyed.params["strength"] = Param{Value(0.0), {from, to}};
    struct Case {
        const char* name;
        std::vector<Effect> effects;
        std::optional<float> expected;
    };
    const Case cases[] = {
        {"none", {}, std::nullopt},
        {"other kinds only", {blur}, std::nullopt},
        {"disabled only", {remove_bg(false, 75)}, std::nullopt},
        {"disabled then enabled", {remove_bg(false, 20), blur, remove_bg(true, 75)}, 0.75f},
        {"first enabled wins", {remove_bg(true, 40), remove_bg(true, 75)}, 0.4f},
        {"clamped above", {remove_bg(true, 250)}, 1.0f},
        {"clamped below", {remove_bg(true, -5)}, 0.0f},
        {"absent parameter reads the default", {[] {
             Effect e = remove_bg(true, 0);
             e.params.clear();
             return e;
         }()},
         1.0f},
        {"keyed at 1 s", {keyed}, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cutout_strength(c.effects, Time{1, 1}), c.expected) << c.name;
}

// A candidate has to start before the playhead and end after it: at 12 s the clip at 8..12 drops
// out while the one at 9..12.5 stays. The clip on the locked A2 also holds 10 s but is not listed.
TEST(TimelineQueries, RippleCandidatesAtThePlayhead) {
    Sequence s = four_tracks();
    add_clip(s, 2, 10, sec(8), sec(4));   // V1 8..12 holds 10 s
    add_clip(s, 3, 11, sec(10), sec(2));  // V2 starts at 10 s
    add_clip(s, 4, 12, sec(9), sec(7, 2));   // A1 9..12.5
    add_clip(s, 5, 13, sec(5), sec(6));   // A2 locked below
    lock(s, 5);
    const Time at = sec(10);
    using C = RippleCandidate;
    // The cases keep spans into these vectors, so the vectors have to outlive the table.
    const std::vector<TrackId> only_a1{4}, only_v2{3}, none{};
    struct Case {
        const char* name;
        // nullopt asks about every track, while a list that is present but empty asks about none.
        std::optional<std::span<const TrackId>> targets;
        Time playhead;
        std::vector<C> expected;
    };
    const Case cases[] = {
        {"every track", std::nullopt, at, {{sec(8), 10, sec(12)}, {sec(9), 12, sec(25, 2)}}},
        {"named track", std::span<const TrackId>(only_a1), at, {{sec(9), 12, sec(25, 2)}}},
        {"clip starting at the playhead", std::span<const TrackId>(only_v2), at, {}},
        {"an empty target list names none", std::span<const TrackId>(none), at, {}},
        {"at a clip's end", std::nullopt, sec(12), {{sec(9), 12, sec(25, 2)}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ripple_candidates(s.video_tracks, s.audio_tracks, c.targets, c.playhead),
                  c.expected)
            << c.name;
}

TEST(TimelineQueries, ClipRecordsOfTheListTool) {
    Sequence s = four_tracks();
    ClipBody& off = add_clip(s, 3, 1, sec(1), sec(2));
    off.enabled = false;
    add_clip(s, 4, 2, sec(0), sec(1));
    const auto record = [&](TrackId on) {
        // The record is compared as written text, so key order and number format count too.
        return base::write_json(clip_summary_json(s, track(s, on), track(s, on).clips[0]));
    };
    EXPECT_EQ(record(3),
              R"({"id":1,"track":"V2","kind":"media","name":"","start":1.0,"end":3.0,)"
              R"("source_in":0.0,"speed":1.0,"reversed":false,"volume_db":0.0,"linked":[],)"
              R"("switched_off":true})");
    EXPECT_NE(record(4).find(R"("track":"A1")"), std::string::npos);
}

MediaItem item(uint64_t id, MediaKind kind, Time duration) {
    MediaItem m;
    m.id = id;
    m.kind = kind;
    m.duration = duration;
    if (kind == MediaKind::Video) m.rate = FrameRate{25, 1};
    return m;
}

// The sample time is a tenth of the duration, at most 1 s: 4 s gives 0.4, 30 s gives 1.0 and an
// image of no length gives 0. The audio item is left out.
TEST(TimelineQueries, MediaItemsToPrepare) {
    const MediaList media = share_list<MediaItem>(
        {share(item(1, MediaKind::Video, sec(4))), share(item(2, MediaKind::Video, sec(30))),
         share(item(3, MediaKind::Audio, sec(4))), share(item(4, MediaKind::Image, sec(5))),
         share(item(5, MediaKind::Video, sec(1))), share(item(6, MediaKind::Video, sec(1))),
         share(item(7, MediaKind::Video, sec(1))), share(item(8, MediaKind::Image, Time{}))});
    // Each skip list names a different video, which shows that each one works by itself.
    const MediaIdSet skip_a{5}, skip_b{6};
    const std::vector<uint64_t> skip_list{7};
    const std::vector<PrepareItem> expected{
        {1, 0.4, FrameRate{25, 1}, MediaKind::Video},
        {2, 1.0, FrameRate{25, 1}, MediaKind::Video},
        {4, 0.5, std::nullopt, MediaKind::Image},
        {8, 0.0, std::nullopt, MediaKind::Image},
    };
    const auto got = media_items_to_prepare(media, skip_a, skip_b, skip_list);
    // Has to end the test on a mismatch, as the loop below indexes both lists by the size of got.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].media, expected[i].media);
        EXPECT_DOUBLE_EQ(got[i].sample_time, expected[i].sample_time) << got[i].media;
        EXPECT_EQ(got[i].rate, expected[i].rate);
        EXPECT_EQ(got[i].kind, expected[i].kind);
    }
}

// Results follow the order of the selection, not of the timeline. The clip on a video track, the
// nested sequence and the unknown id 77 are passed over without an error.
TEST(TimelineQueries, LoudnessClipsOfTheSelection) {
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(0), sec(2));  // video: skipped
    ClipBody& faster = add_clip(s, 4, 2, sec(0), sec(2));
    // 2 s on the timeline at speed 1.5 use 3 s of source, counted from the In at 0.5 s.
    faster.speed.ratio = 1.5;
    faster.source_in = sec(1, 2);
    make_mut(faster.audio).volume_db = Param::number(-3);
    Clip nested = Clip::create(3, SequenceSource{9}, sec(5), sec(1));
    ASSERT_TRUE(track(s, 5).insert_clip(nested));
    ClipBody& switched = add_clip(s, 5, 4, sec(0), sec(1));
    // A yes as the volume counts as 1 dB.
    make_mut(switched.audio).volume_db = Param{Value(true), {}};
    ClipBody& endless = add_clip(s, 4, 5, sec(10), sec(1));
    // No finite source length fits an infinite speed, so the expected length is the largest Time.
    endless.speed.ratio = std::numeric_limits<double>::infinity();
    const std::vector<ClipId> selected{5, 1, 3, 77, 2, 4};
    const std::vector<LoudnessClip> expected{
        {Time{}, Time{std::numeric_limits<int64_t>::max(), 1}, 5, 100, 0.0},
        {sec(1, 2), sec(3), 2, 100, -3.0},
        {Time{}, sec(1), 4, 100, 1.0},
    };
    EXPECT_EQ(loudness_clips(selected, s), expected);
}

}  // namespace
}  // namespace document::edit
