/*
 * Checks a Track: finding free space, inserting and looking up clips, measuring, JSON and
 * equality. A clip covers its start but not its end, so clips may touch without overlapping, and
 * the range, insertion and lookup tests all rest on that rule. Clip lists are shared between
 * copies of a track, so several tests ask whether a list is the same one and not only whether it
 * is equal. The long-list tests use 9000 clips to reach the reading and writing in groups.
 */
#include "document/track.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "test_json.hpp"

namespace document {
namespace {

using base::Time;
using base::TimeRange;

// Ids count up from 1 in the order of the spans given, not in order of start, and the tests use
// them to recognise clips. The spans may come unsorted but must not overlap, or an insertion is
// refused.
Track track_with(std::vector<std::pair<Time, Time>> spans) {
    Track t;
    uint64_t id = 1;
    for (const auto& [start, duration] : spans) {
        auto r = t.insert_clip(Clip::create(id++, AdjustmentSource{}, start, duration));
        EXPECT_TRUE(r.has_value());
    }
    return t;
}

TEST(Track, IsFree) {
    const Track empty;
    EXPECT_TRUE(empty.is_free({Time{0, 1}, Time{100, 1}}));
    const Track t = track_with({{Time{2, 1}, Time{2, 1}}, {Time{6, 1}, Time{1, 1}}});
    struct Case {
        TimeRange range;
        bool free;
    };
    // The clips cover 2 to 4 and 6 to 7. The last two cases need exact fractions: 1/2 + 1001/2000
    // ends at 1.0005, before the first clip, while 1/2 + 1501/1000 ends at 2.001 and just cuts
    // into it.
    const std::vector<Case> cases = {
        {{Time{0, 1}, Time{2, 1}}, true},  // ends where a clip starts
        {{Time{4, 1}, Time{2, 1}}, true},  // from one clip's end to the next one's start
        {{Time{0, 1}, Time{3, 1}}, false},
        {{Time{3, 1}, Time{0, 1}}, false},  // a point strictly inside
        {{Time{2, 1}, Time{0, 1}}, true},   // a point at a start
        {{Time{4, 1}, Time{0, 1}}, true},   // a point at an end
        {{Time{1, 1}, Time{10, 1}}, false},
        {{Time{7, 1}, Time{5, 1}}, true},
        {{Time{1, 2}, Time{1001, 2000}}, true},
        {{Time{1, 2}, Time{1501, 1000}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.is_free(c.range), c.free) << c.range.start.num << " " << c.range.duration.num;
}

TEST(Track, InsertKeepsStartOrderAndRefusesOverlaps) {
    Track t = track_with({{Time{4, 1}, Time{2, 1}}, {Time{0, 1}, Time{1, 1}}});
    // The new clip runs from 1 to 4 and exactly fills the gap between the two others, so it has to
    // land at index 1.
    ASSERT_TRUE(
        t.insert_clip(Clip::create(9, AdjustmentSource{}, Time{1, 1}, Time{3, 1})).has_value());
    ASSERT_EQ(t.clips.size(), 3u);
    EXPECT_EQ(t.clips[1]->id, 9u);
    // This copy shares the track's list. If a refused insertion had replaced the list, even by one
    // with equal contents, same_as below would fail.
    const ClipList before = t.clips;
    // It would run from 5 to 7 and meet the clip that covers 4 to 6.
    const auto refused =
        t.insert_clip(Clip::create(10, AdjustmentSource{}, Time{5, 1}, Time{2, 1}));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().text(),
              "invalid request: the clip would overlap another clip on the track");
    EXPECT_TRUE(t.clips.same_as(before));
    EXPECT_EQ(t.clips.size(), 3u);
}

TEST(Track, InsertCopiesASharedClipList) {
    Track t = track_with({{Time{0, 1}, Time{1, 1}}});
    // Copying the track shares its clip list, so the insertion below must give t a list of its own
    // and leave this one at a single clip.
    const Track older = t;
    ASSERT_TRUE(
        t.insert_clip(Clip::create(2, AdjustmentSource{}, Time{1, 1}, Time{1, 1})).has_value());
    EXPECT_EQ(older.clips.size(), 1u);
    EXPECT_EQ(t.clips.size(), 2u);
    EXPECT_EQ(older.clips[0].record(), t.clips[0].record());  // the elements stay shared
}

TEST(Track, ClipAt) {
    const Track t =
        track_with({{Time{2, 1}, Time{2, 1}}, {Time{4, 1}, Time{1, 1}}, {Time{7, 1}, Time{1, 1}}});
    // Returns 0 when no clip is found, which cannot be mistaken for a clip because track_with
    // numbers them from 1.
    const auto id_at = [&](Time time) -> int {
        const std::optional<ClipRef> c = t.clip_at(time);
        return c ? static_cast<int>((*c)->id) : 0;
    };
    EXPECT_EQ(id_at(Time{1, 1}), 0);
    EXPECT_EQ(id_at(Time{2, 1}), 1);
    EXPECT_EQ(id_at(Time{7, 2}), 1);
    EXPECT_EQ(id_at(Time{4, 1}), 2);  // the end of one is the start of the next
    EXPECT_EQ(id_at(Time{5, 1}), 0);  // an end without a follower
    EXPECT_EQ(id_at(Time{6, 1}), 0);
    EXPECT_EQ(id_at(Time{8, 1}), 0);
    EXPECT_FALSE(Track().clip_at(Time{}));
}

TEST(Track, EndAndEditPoints) {
    Track t;
    // The last clip ends before the one that starts first.
    const ClipList clips({share(Clip::create(1, AdjustmentSource{}, Time{0, 1}, Time{2, 1})),
                          share(Clip::create(2, AdjustmentSource{}, Time{1, 1}, Time{1, 2}))});
    // The end is the greatest one, 2, and not that of the last clip in the list, which is 1 + 1/2.
    EXPECT_EQ(clips_end(clips), (Time{2, 1}));
    EXPECT_EQ(clips_end(ClipList()), (Time{}));
    // The points are the start and end of one clip after the other, in list order and not sorted
    // by time.
    EXPECT_EQ(edit_points(clips), (std::vector<Time>{{0, 1}, {2, 1}, {1, 1}, {3, 2}}));
    EXPECT_EQ(t.end(), (Time{}));
}

TEST(TrackJson, ReadsWithDefaultsAndKeepsUnknownKeys) {
    // The kind may also be an object with one key and a null value. The effects key stood first in
    // the input, but it comes out after the known keys, followed by x.
    EXPECT_EQ(
        round_trip(
            R"({"effects":[{"effect":"gain"}],"id":3,"kind":{"audio":null},"clips":[],"x":2.50})",
            read_track, write_track),
        R"({"id":3,"kind":"audio","name":"","clips":[],"transitions":[],"locked":false,"muted":false,)"
        R"("solo":false,"volume_db":0.0,"pan":0.0,"role":"none","effects":[{"effect":"gain"}],"x":2.5})");
    // An integer is accepted for volume_db and is written back as -6.0.
    EXPECT_EQ(
        round_trip(
            R"({"id":3,"kind":"video","clips":[],"volume_db":-6,"pan":0.25,"role":"music","solo":true})",
            read_track, write_track),
        R"({"id":3,"kind":"video","name":"","clips":[],"transitions":[],"locked":false,"muted":false,)"
        R"("solo":true,"volume_db":-6.0,"pan":0.25,"role":"music"})");
}

TEST(TrackJson, RefusesWithTheReadingTexts) {
    // Names of kinds and roles are case-sensitive, and the error lists the accepted ones. Errors
    // from inside a clip or transition are passed on as they are, without saying which element
    // failed. A track cannot be read from an array of values.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"kind":"video","clips":[]})", "missing field `id`"},
        {R"({"id":1,"clips":[]})", "missing field `kind`"},
        {R"({"id":1,"kind":"video"})", "missing field `clips`"},
        {R"({"id":1,"kind":"Audio","clips":[]})",
         "unknown variant `Audio`, expected `video` or `audio`"},
        {R"({"id":1,"kind":3,"clips":[]})", "invalid type: integer `3`, expected string or map"},
        {R"({"id":1,"kind":{},"clips":[]})", "invalid value: map, expected map with a single key"},
        {R"({"id":1,"kind":"video","clips":{}})", "invalid type: map, expected a sequence"},
        {R"({"id":1,"kind":"video","clips":[],"transitions":5})",
         "invalid type: integer `5`, expected a sequence"},
        {R"({"id":1,"kind":"video","clips":[],"locked":1})",
         "invalid type: integer `1`, expected a boolean"},
        {R"({"id":1,"kind":"video","clips":[],"volume_db":null})",
         "invalid type: unit value, expected f64"},
        {R"({"id":1,"kind":"video","clips":[],"role":"voice"})",
         "unknown variant `voice`, expected one of `none`, `dialogue`, `music`, `effects`, "
         "`ambience`"},
        {R"({"id":1,"kind":"video","clips":[{"id":1}]})", "missing field `source`"},
        {R"({"id":1,"kind":"video","clips":[],"transitions":[{"id":1}]})", "missing field `kind`"},
        {R"([1,"video",[]])", "invalid type: sequence, expected struct Track"},
    };
    for (const auto& [in, error] : cases) EXPECT_EQ(read_error(in, read_track), error) << in;
}

// Long clip arrays are read in groups at once: the result and the first error are those of a
// reading from the front.
TEST(TrackJson, ALongClipListReadsAsFromTheFront) {
    Track t = Track::create(2, TrackKind::Video, "V1");
    std::vector<Shared<Clip>> clips;
    for (uint64_t i = 0; i < 9000; ++i)
        clips.push_back(share(Clip::create(i + 1, AdjustmentSource{}, Time{int64_t(i), 1},
                                           Time{1, 2})));
    // The finished vector becomes the list in one step, without going through insert_clip.
    t.clips = ClipList(std::move(clips));
    base::JsonValue written = write_track(t);
    const auto read = read_track(written);
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_TRUE(read->eq(t));
    // The last clip starts at 8999 and lasts 1/2, so the end is 17999/2.
    EXPECT_EQ(read->clips.latest_end(), (Time{17999, 2}));

    // Clip i of the written track with one field of another type.
    const auto broken = [&](std::size_t i, const char* key) {
        base::JsonValue copy = written;
        base::JsonValue& clip = (*copy.as_object()->find("clips")->as_array())[i];
        *clip.as_object()->find(key) = base::JsonValue("x");
        return copy;
    };
    const auto error_of = [](const base::JsonValue& v) {
        const auto r = read_track(v);
        return r ? std::string("read") : r.error();
    };
    const std::string bad_id = error_of(broken(8999, "id"));
    const std::string bad_start = error_of(broken(8999, "start"));
    // Both have to fail, and with different texts, or the loop below could not tell which clip was
    // reported.
    ASSERT_NE(bad_id, "read");
    ASSERT_NE(bad_id, bad_start);
    // Two clips are broken at once: one at the front, near 2047 or in the middle has a bad start,
    // and the last has a bad id. The error must be that of the earlier clip, whichever group is
    // finished first.
    for (const std::size_t first : {std::size_t{0}, std::size_t{2047}, std::size_t{4500}}) {
        base::JsonValue both = broken(first, "start");
        (*both.as_object()->find("clips")->as_array())[8999] =
            (*broken(8999, "id").as_object()->find("clips")->as_array())[8999];
        EXPECT_EQ(error_of(both), bad_start) << first;
    }
}

// Long clip lists are written in groups at once: the text is, clip by clip, each clip's own
// form at its start in sequence time, also after a shift moved the later chunks' offsets.
TEST(TrackJson, ALongClipListWritesEachClipAtItsStart) {
    Track t = Track::create(2, TrackKind::Video, "V1");
    std::vector<Shared<Clip>> clips;
    for (uint64_t i = 0; i < 9000; ++i) {
        Clip c = Clip::create(i + 1, MediaSource{1}, Time{int64_t(i), 1}, Time{1, 2});
        c.name = "clip " + std::to_string(i);
        // Links, disabled flags and names vary from clip to clip, so a clip written in the wrong
        // place or with a neighbour's fields would not match.
        if (i % 7 == 0) c.link = i + 20000;
        if (i % 11 == 0) c.enabled = false;
        clips.push_back(share(std::move(c)));
    }
    t.clips = ClipList(std::move(clips));
    // Moves the clips from index 3000 on by 1/3 and leaves the earlier ones alone. The order is
    // kept, and no clip runs into the next.
    t.clips.shift_from_index(3000, Time{1, 3});

    const base::JsonValue written = write_track(t);
    const auto* list = written.as_object()->find("clips")->as_array();
    ASSERT_EQ(list->size(), t.clips.size());
    for (std::size_t i = 0; i < t.clips.size(); ++i) {
        const ClipRef c = t.clips[i];
        // The start is passed in from the list's reference, so the expected text includes the
        // shift. ASSERT stops at the first mismatch instead of printing thousands.
        ASSERT_EQ(base::write_json((*list)[i]), base::write_json(write_clip(*c, c.start()))) << i;
    }
    // The loop takes its starts from the same list that was written, so this fixed value checks
    // the shift independently: 8999 + 1/3 = 26998/3.
    EXPECT_EQ(*(*list)[8999].as_object()->find("start")->as_string(), "26998/3");
}

TEST(Track, EqualityShortCutsSharedLists) {
    Track a = track_with({{Time{0, 1}, Time{1, 1}}});
    Track b = a;
    EXPECT_TRUE(a.eq(b));
    // Equality may not rest on the lists being the same one; after this, the elements have to be
    // compared.
    b.clips = ClipList(b.clips.placed_clips());  // another list, same elements
    EXPECT_FALSE(a.clips.same_as(b.clips));
    EXPECT_TRUE(a.eq(b));
    // Only b is renamed. The tracks being unequal afterwards shows that the clip in a kept its old
    // name, although the two lists held the same elements.
    b.clips.edit_body(0).name = "x";
    EXPECT_FALSE(a.eq(b));
    Track c = a;
    c.extras.insert("k", base::JsonValue::integer(1));
    EXPECT_FALSE(a.eq(c));
}

}  // namespace
}  // namespace document
