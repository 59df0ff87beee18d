/*
 * Exercises edits that change a Project in place: adding and rewriting titles, adding tracks,
 * adjusting clip gains and placing media on free tracks. Each edit gives back a result or an
 * EditError, and the tests check both the changed project and the error chosen. New ids come from
 * the project's counter, which holds the last id given out and stands at 20 in a fresh fixture, so
 * the first new clip or track gets 21.
 */
#include <gtest/gtest.h>

#include "document/edit/clip_gains.hpp"
#include "document/edit/generated_clips.hpp"
#include "document/edit/placing.hpp"
#include "document/edit/tracks.hpp"
#include "edit_fixture.hpp"

namespace document::edit {
namespace {

using base::Time;
using namespace testing;

TitleSpec spec(std::string text, std::string template_name = "") {
    TitleSpec t = TitleSpec::default_with_text(std::move(text));
    t.template_name = std::move(template_name);
    return t;
}

// Works for title clips only, as std::get throws for another kind of source. The result is a copy,
// so changing it leaves the project alone.
base::JsonObject fields(const Project& p, ClipId id) {
    return std::get<TitleSource>(clip(only_sequence(p), id).source).fields;
}

std::string field_text(const Project& p, ClipId id, std::string_view key) {
    // v points into these fields, so they need a name that lasts until the text is copied out.
    const base::JsonObject f = fields(p, id);
    const base::JsonValue* v = f.find(key);
    return v && v->as_string() ? *v->as_string() : "(none)";
}

// The name is the first line, without a carriage return that comes right before the line feed, cut
// to 60 characters; if that line is empty the template's name is used.
TEST(EditTitles, ClipNamesComeFromTheFirstLineOrTheTemplate) {
    struct Case {
        const char* what;
        TitleSpec spec;
        std::string name;
    };
    const std::string seventy(70, 'x');
    // In the case about bytes, 59 letters and one two-byte character make 60 characters in 61
    // bytes, so cutting by bytes would split the last one. Its literal is in two parts because the
    // b's are hex digits and would otherwise be read as part of the escape.
    const std::vector<Case> cases = {
        {"first line", spec("Hello\r\nWorld"), "Hello"},
        {"a lone carriage return stays", spec("Hi\rthere"), "Hi\rthere"},
        {"60 characters", spec(seventy), std::string(60, 'x')},
        {"60 characters, not bytes",
         spec(std::string(59, 'a') + "\xC3\xA9"
                                     "bb"),
         std::string(59, 'a') + "\xC3\xA9"},
        {"the template when there is no text", spec("", "Lower third"), "Lower third"},
        {"an empty first line", spec("\nsecond", "tpl"), "tpl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Project p = project_with(four_tracks());
        const auto id = add_title_clip(p, 3, sec(1), sec(4), c.spec);
        ASSERT_TRUE(id);
        EXPECT_EQ(clip(only_sequence(p), *id).name, c.name);
    }
}

TEST(EditTitles, ANewTitleOverwritesAndHoldsTheSpecAsWritten) {
    Sequence s = four_tracks();
    add_clip(s, 3, 1, sec(0), sec(10));
    Project p = project_with(s);
    TitleSpec big = spec("Big");
    big.size = 5000;  // kept: a new title is not sanitised
    ASSERT_EQ(add_title_clip(p, 3, sec(2), sec(4), big), 21u);
    // The title takes 21 before room is made for it. Cutting clip 1 at 2 s then uses 22 for a
    // piece that is dropped, and cutting at 6 s gives the tail 23.
    EXPECT_EQ(
        spans(only_sequence(p), 3),
        (std::vector<Span>{{1, sec(0), sec(2)}, {21, sec(2), sec(6)}, {23, sec(6), sec(10)}}));
    EXPECT_EQ(p.timeline.next_id, 23u);
    EXPECT_EQ(*fields(p, 21).find("size")->as_double(), 5000);
    EXPECT_TRUE(base::json_object_eq(fields(p, 21), write_title_spec(big)));

    // Track 9 does not exist, which is reported as Nothing rather than as a lock.
    EXPECT_EQ(add_title_clip(p, 9, sec(0), sec(1), big).error(), EditError::Nothing);
    lock(only_sequence_mut(p), 3);
    EXPECT_EQ(add_title_clip(p, 3, sec(0), sec(1), big).error(), EditError::Locked);
}

TEST(EditTitles, SettingASpecMergesTheSanitisedFields) {
    Project p = project_with(four_tracks());
    ASSERT_TRUE(add_title_clip(p, 3, sec(0), sec(4), spec("Old name", "lower")));
    {
        ClipBody& c = track(only_sequence_mut(p), 3).clips.edit_body(0);
        // Stands for a field that a TitleSpec does not know; setting a spec has to merge into the
        // stored fields, or this one would be lost.
        std::get<TitleSource>(c.source).fields.insert("wobble", base::JsonValue(true));
    }
    // Empty text is stored as it is but leaves the clip's name alone, and the empty template name
    // leaves "lower" in place. The blank font is replaced and the size of 5000 is held at 1000,
    // unlike in a newly added title.
    TitleSpec next = spec("");
    next.font = "   ";
    next.size = 5000;
    ASSERT_TRUE(set_title_spec(p, 21, next));
    EXPECT_EQ(clip(only_sequence(p), 21).name, "Old name");
    EXPECT_EQ(field_text(p, 21, "font"), "Helvetica Neue");
    EXPECT_EQ(*fields(p, 21).find("size")->as_double(), 1000);
    EXPECT_EQ(field_text(p, 21, "template"), "lower");
    EXPECT_EQ(field_text(p, 21, "text"), "");
    EXPECT_TRUE(fields(p, 21).find("wobble"));
    EXPECT_EQ(fields(p, 21)[0].key, "text");

    ASSERT_TRUE(set_title_spec(p, 21, spec("New\nlines")));
    EXPECT_EQ(clip(only_sequence(p), 21).name, "New");

    add_clip(only_sequence_mut(p), 2, 1, sec(0), sec(2));
    const Project before = p;
    // A clip that is not a title counts as success and leaves the whole project equal to the copy,
    // while an unknown id is an error.
    ASSERT_TRUE(set_title_spec(p, 1, spec("not a title")));
    EXPECT_TRUE(p == before);
    EXPECT_EQ(set_title_spec(p, 99, spec("x")).error(), EditError::Nothing);
    lock(only_sequence_mut(p), 3);
    EXPECT_EQ(set_title_spec(p, 21, spec("x")).error(), EditError::Locked);
}

TEST(EditTracks, NewTracksGoAfterTheirKindWithTheNextId) {
    Project p = project_with(four_tracks());
    EXPECT_EQ(add_track(p, TrackKind::Audio, "A3"), 21u);
    EXPECT_EQ(add_track(p, TrackKind::Video, "V3"), 22u);
    const Sequence& s = only_sequence(p);
    ASSERT_EQ(s.audio_tracks->size(), 3u);
    EXPECT_EQ(s.audio_tracks->back()->name, "A3");
    EXPECT_EQ(s.audio_tracks->back()->kind, TrackKind::Audio);
    EXPECT_EQ(s.video_tracks->back()->id, 22u);
    // The counter equals the last id given out, not the next free one.
    EXPECT_EQ(p.timeline.next_id, 22u);
    EXPECT_EQ(add_track(viewing(p, 9), TrackKind::Video, "V").error(), EditError::Nothing);
}

// The constant is -3 and the keys lie one second apart from 0, so a test can tell a change to the
// keys from a change to the constant.
Param keyed(std::vector<Value> values) {
    Param p = Param::number(-3);
    for (std::size_t i = 0; i < values.size(); ++i) {
        Keyframe k;
        k.time = sec(int64_t(i));
        k.value = values[i];
        p.keys.push_back(k);
    }
    return p;
}

// Volume is held to -60..24 after every single change: 20 + 10 is held at 24, and 24 - 5 gives 19,
// where adding up first would give 25 and then 24. With keys, -70 + 5 is held at -60, the text
// value is skipped and the constant stays as it was.
TEST(EditGains, ChangesAreAddedAndHeldWithinTheRange) {
    struct Case {
        const char* what;
        Param volume;
        std::vector<double> changes;
        Param after;
    };
    const std::vector<Case> cases = {
        {"up to the top", Param::number(20), {10}, Param::number(24)},
        {"down to the floor", Param::number(20), {-100}, Param::number(-60)},
        {"twice, each held", Param::number(20), {10, -5}, Param::number(19)},
        {"a yes counts as 1", Param{Value(true), {}}, {2}, Param::number(3)},
        {"a point counts as 0", Param::point(4, 4), {2}, Param::number(2)},
        {"keys, the constant stays",
         keyed({Value(-70.0), Value(0.0), Value(std::string("x"))}),
         {5},
         keyed({Value(-60.0), Value(5.0), Value(std::string("x"))})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sequence s = four_tracks();
        make_mut(add_clip(s, 4, 1, sec(0), sec(2)).audio).volume_db = c.volume;
        Project p = project_with(s);
        std::vector<GainChange> changes;
        for (double db : c.changes) changes.push_back({1, db});
        ASSERT_TRUE(adjust_clip_gains(p, changes));
        EXPECT_EQ(clip(only_sequence(p), 1).audio->volume_db, c.after);
    }
}

// Changes are applied one by one and not undone on failure: clip 1 keeps its 3 dB although id 99
// makes the call fail. A caller that needs all or nothing has to edit a copy.
TEST(EditGains, FailuresComeAfterTheEarlierChanges) {
    Sequence s = four_tracks();
    add_clip(s, 4, 1, sec(0), sec(2));
    add_clip(s, 5, 2, sec(0), sec(2));
    lock(s, 5);
    Project p = project_with(s);
    const Project before = p;
    EXPECT_TRUE(adjust_clip_gains(p, {}));
    EXPECT_TRUE(p == before);
    const GainChange missing[] = {{1, 3}, {99, 3}};
    EXPECT_EQ(adjust_clip_gains(p, missing).error(), EditError::Nothing);
    EXPECT_EQ(clip(only_sequence(p), 1).audio->volume_db, Param::number(3));
    const GainChange locked[] = {{2, 3}};
    EXPECT_EQ(adjust_clip_gains(p, locked).error(), EditError::Locked);
    EXPECT_EQ(adjust_clip_gains(viewing(p, 9), locked).error(), EditError::Nothing);
}

// V1 is locked, so its 40 s do not count. V2 ends at 12 s and A1 at 20 s, and both halves of the 5
// s media go to the later end, 20 to 25 s, to stay in step. The first id returned is the video
// clip, the second the audio clip.
TEST(EditPlaceOnFreeTrack, TheMediaGoesAfterTheLaterEndOfTheFirstUnlockedTracks) {
    Sequence s = four_tracks();
    lock(s, 2);
    add_clip(s, 2, 1, sec(0), sec(40));
    add_clip(s, 3, 2, sec(0), sec(12));
    add_clip(s, 4, 3, sec(0), sec(20));
    Project p = project_with(s, sec(5));
    const auto placed = place_media_on_free_track(p, 100);
    ASSERT_TRUE(placed);
    ASSERT_EQ(placed->size(), 2u);
    EXPECT_EQ(clip(only_sequence(p), (*placed)[0]).start, sec(20));
    EXPECT_EQ(spans(only_sequence(p), 3).back(), (Span{(*placed)[0], sec(20), sec(25)}));
    EXPECT_EQ(spans(only_sequence(p), 4).back(), (Span{(*placed)[1], sec(20), sec(25)}));

    // V1 is still locked from above, so no track of either kind is left to take the media.
    lock(only_sequence_mut(p), 3);
    lock(only_sequence_mut(p), 4);
    lock(only_sequence_mut(p), 5);
    EXPECT_EQ(place_media_on_free_track(p, 100).error(), EditError::NoSource);
    // Every track is locked here as well, so unknown media is reported ahead of the lack of a
    // track.
    EXPECT_EQ(place_media_on_free_track(p, 7).error(), EditError::MissingMedia);
    EXPECT_EQ(place_media_on_free_track(viewing(p, 9), 100).error(), EditError::Nothing);
}

}  // namespace
}  // namespace document::edit
