/*
 * Checks how a Sequence is read from JSON, written back, measured, cloned and compared. The JSON
 * tests splice extra keys into shared text fragments and compare either the complete output or the
 * exact error text. The other tests build sequences in memory and rely on copy-on-write: lists are
 * shared between clones until make_mut separates them. Equality is therefore tested both on shared
 * lists and on separate lists with equal contents.
 */
#include "document/sequence.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_json.hpp"

namespace document {
namespace {

using base::Time;

// Leaves out drop_frame and pixel_aspect, which the reader fills with false and [1,1]. The rate
// "25" is written back as "25/1".
const std::string video = R"({"width":1920,"height":1080,"rate":"25"})";
// Has no outer braces, so a test can append keys before closing the object. It is built from the
// constant above, and constants in one file are initialised in the order of their definition, so
// that order matters.
const std::string minimal =
    R"("id":1,"name":"S","video":)" + video + R"(,"video_tracks":[],"audio_tracks":[])";
// Ends just before the markers key, so cases with their own markers or captions can continue from
// here. The constant after it adds the two empty lists but still no closing brace, which leaves
// room for in_out and the unknown keys.
const std::string written_tracks =
    R"({"id":1,"name":"S","video":{"width":1920,"height":1080,"rate":"25/1","drop_frame":false,"pixel_aspect":[1,1]},)"
    R"("audio":{"sample_rate":48000,"channels":2},"start_frame":0,"video_tracks":[],"audio_tracks":[],)";
const std::string written_minimal = written_tracks + R"("markers":[],"captions":[])";

TEST(SequenceJson, ReadsWithDefaultsAndWritesEveryKey) {
    // Known keys are written in a fixed order whatever the input order, and unknown keys of the
    // sequence follow in the order they were read: transcript comes before in_out in the input but
    // after it in the output. An unknown key inside a marker, here x, is dropped. A null in_out or
    // speaker counts as absent and is not written. Formats and captions may also be arrays of
    // values in field order, and "29.97" becomes the exact rate 30000/1001.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{" + minimal + "}", written_minimal + "}"},
        {"{" + minimal + R"(,"in_out":null})", written_minimal + "}"},
        {"{" + minimal +
             R"(,"transcript":{"words":[]},"in_out":{"start":"1","duration":"1/2"},"caption_style":1})",
         written_minimal +
             R"(,"in_out":{"start":"1","duration":"1/2"},"transcript":{"words":[]},"caption_style":1})"},
        {"{" + minimal + R"(,"start_frame":-5,"audio":[44100,1]})",
         R"({"id":1,"name":"S","video":{"width":1920,"height":1080,"rate":"25/1","drop_frame":false,"pixel_aspect":[1,1]},)"
         R"("audio":{"sample_rate":44100,"channels":1},"start_frame":-5,"video_tracks":[],"audio_tracks":[],"markers":[],"captions":[]})"},
        {"{" + minimal +
             R"(,"markers":[{"id":9,"time":"5"},{"id":8,"time":"2","color":"red","x":1}]})",
         written_tracks +
             R"("markers":[{"id":9,"time":"5","duration":"0","name":"","note":""},)"
             R"({"id":8,"time":"2","duration":"0","name":"","note":"","color":"red"}],"captions":[]})"},
        {"{" + minimal +
             R"(,"captions":[{"start":"1","end":"2","text":"hi","speaker":null},["2","3","b","Ann"]]})",
         written_tracks +
             R"("markers":[],"captions":[{"start":"1","end":"2","text":"hi"},{"start":"2","end":"3","text":"b","speaker":"Ann"}]})"},
        {R"({"id":1,"name":"S","video":[640,480,"29.97",true,[4,3]],"video_tracks":[],"audio_tracks":[]})",
         R"({"id":1,"name":"S","video":{"width":640,"height":480,"rate":"30000/1001","drop_frame":true,"pixel_aspect":[4,3]},)"
         R"("audio":{"sample_rate":48000,"channels":2},"start_frame":0,"video_tracks":[],"audio_tracks":[],"markers":[],"captions":[]})"},
    };
    // The input is printed on failure, since the loop gives no other hint which case broke.
    for (const auto& [in, out] : cases)
        EXPECT_EQ(round_trip(in, read_sequence, write_sequence), out) << in;
}

TEST(SequenceJson, RefusesWithTheReadingTexts) {
    // The added key can repeat one already in minimal, as with "id" or "video". The expected
    // errors concern the added value, so a later duplicate is not ignored.
    const auto with = [&](const std::string& more) { return "{" + minimal + "," + more + "}"; };
    // The texts are compared whole, so wording is part of the contract. When several fields are
    // missing, one is named: an object with only a name reports `id`. Integer limits are tested
    // one past the end, with 2^63 for i64 and 2^32 for u32, and 1.0 is refused where an integer is
    // wanted. An array that is too short and one that is too long give different texts. The
    // sequence itself must be an object, although its inner records also accept arrays.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"id":1,"video_tracks":[],"audio_tracks":[]})", "missing field `name`"},
        {R"({"name":"S"})", "missing field `id`"},
        {R"({"id":1,"name":"S","video_tracks":[],"audio_tracks":[]})", "missing field `video`"},
        {R"({"id":1,"name":"S","video":)" + video + R"(,"audio_tracks":[]})",
         "missing field `video_tracks`"},
        {R"({"id":1,"name":"S","video":)" + video + R"(,"video_tracks":[]})",
         "missing field `audio_tracks`"},
        {"[1]", "invalid type: sequence, expected struct Sequence"},
        {with(R"("id":-1)"), "invalid value: integer `-1`, expected u64"},
        {with(R"("start_frame":9223372036854775808)"),
         "invalid value: integer `9223372036854775808`, expected i64"},
        {with(R"("start_frame":1.5)"), "invalid type: floating point `1.5`, expected i64"},
        {with(R"("video":{"width":-1,"height":1,"rate":"25"})"),
         "invalid value: integer `-1`, expected u32"},
        {with(R"("video":{"width":1.0,"height":1,"rate":"25"})"),
         "invalid type: floating point `1.0`, expected u32"},
        {with(R"("video":{"width":4294967296,"height":1,"rate":"25"})"),
         "invalid value: integer `4294967296`, expected u32"},
        {with(R"("video":{"width":1,"height":1})"), "missing field `rate`"},
        {with(R"("video":{"width":1,"height":1,"rate":"fast"})"),
         "could not parse: \"fast\" is not a frame rate"},
        {with(R"("video":{"width":1,"height":1,"rate":25})"),
         "invalid type: integer `25`, expected a string"},
        {with(R"("video":{"width":1,"height":1,"rate":"25","drop_frame":0})"),
         "invalid type: integer `0`, expected a boolean"},
        {with(R"("video":{"width":1,"height":1,"rate":"25","pixel_aspect":[1]})"),
         "invalid length 1, expected an array of length 2"},
        {with(R"("video":{"width":1,"height":1,"rate":"25","pixel_aspect":[1,1,1]})"),
         "invalid length 3, expected fewer elements in array"},
        {with(R"("video":{"width":1,"height":1,"rate":"25","pixel_aspect":[1,-1]})"),
         "invalid value: integer `-1`, expected u32"},
        {with(R"("video":{"width":1,"height":1,"rate":"25","pixel_aspect":"1:1"})"),
         "invalid type: string \"1:1\", expected an array of length 2"},
        {with(R"("video":[1,1])"), "invalid length 2, expected struct VideoFormat with 5 elements"},
        {with(R"("video":"hd")"), "invalid type: string \"hd\", expected struct VideoFormat"},
        {with(R"("audio":{"sample_rate":48000})"), "missing field `channels`"},
        {with(R"("audio":[48000])"),
         "invalid length 1, expected struct AudioFormat with 2 elements"},
        {with(R"("audio":[48000,2,1])"), "invalid length 3, expected fewer elements in array"},
        {with(R"("audio":null)"), "invalid type: unit value, expected struct AudioFormat"},
        {with(R"("video_tracks":{})"), "invalid type: map, expected a sequence"},
        {with(R"("markers":{})"), "invalid type: map, expected a sequence"},
        {with(R"("markers":[{"time":"1"}])"), "missing field `id`"},
        {with(R"("markers":[{"id":1}])"), "missing field `time`"},
        {with(R"("markers":[[1]])"), "invalid length 1, expected struct Marker with 6 elements"},
        {with(R"("markers":[{"id":1,"time":"1","color":5}])"),
         "invalid type: integer `5`, expected a string"},
        {with(R"("markers":[{"id":1,"time":"soon"}])"), "could not parse: \"soon\" is not a time"},
        {with(R"("markers":[7])"), "invalid type: integer `7`, expected struct Marker"},
        {with(R"("captions":[{"start":"1","end":"2"}])"), "missing field `text`"},
        {with(R"("captions":[["1","2"]])"),
         "invalid length 2, expected struct Caption with 4 elements"},
        {with(R"("captions":[{"start":1,"end":"2","text":""}])"),
         "invalid type: integer `1`, expected a string"},
        {with(R"("in_out":{"start":"1"})"), "missing field `duration`"},
        {with(R"("in_out":["1"])"), "invalid length 1, expected struct TimeRange with 2 elements"},
        {with(R"("in_out":true)"), "invalid type: boolean `true`, expected struct TimeRange"},
        {with(R"("name":null)"), "invalid type: unit value, expected a string"},
    };
    for (const auto& [in, error] : cases) EXPECT_EQ(read_error(in, read_sequence), error) << in;
}

// Builds a track by inserting clips one at a time, so the spans must not overlap. All its clips
// get the same id, ten times the track's. The enabled flag is set before insertion because the
// track then holds the clip.
Track track_of(uint64_t id, std::vector<std::pair<Time, Time>> spans, bool enabled = true) {
    Track t;
    t.id = id;
    for (const auto& [start, duration] : spans) {
        Clip c = Clip::create(id * 10, AdjustmentSource{}, start, duration);
        c.enabled = enabled;
        EXPECT_TRUE(t.insert_clip(c).has_value());
    }
    return t;
}

TEST(Sequence, CreateAndDuration) {
    const Sequence s = Sequence::create(4, "Main", VideoFormat{1280, 720, {25, 1}, false, {1, 1}});
    EXPECT_EQ(s.audio, (AudioFormat{48000, 2}));
    EXPECT_EQ(s.start_frame, 0);
    EXPECT_TRUE(s.video_tracks->empty() && s.audio_tracks->empty() && s.markers->empty() &&
                s.captions->empty());
    // Both lists are empty and still compare unequal, so == on these handles tests whether they
    // are the same list, not whether the contents match.
    EXPECT_NE(s.video_tracks, s.audio_tracks);
    EXPECT_FALSE(s.in_out.has_value());
    EXPECT_TRUE(s.extras.empty());
    EXPECT_EQ(Sequence::duration(s.video_tracks, s.audio_tracks), (Time{}));

    // A track without clips adds nothing, so the duration stays zero just as it does without
    // tracks.
    const TrackList empty_tracks = share_list<Track>({share(Track{})});
    EXPECT_EQ(Sequence::duration(empty_tracks, empty_tracks), (Time{}));
    // A disabled clip still counts: it starts at 10 and lasts 5, so the duration is 15.
    const TrackList disabled =
        share_list<Track>({share(track_of(1, {{Time{10, 1}, Time{5, 1}}}, false))});
    EXPECT_EQ(Sequence::duration(disabled, share_list<Track>()), (Time{15, 1}));
    // The audio clip ends at 3 + 27/2 = 33/2, which is later than the 15 of the video list. The
    // duration is the latest end over both lists, not that of the video alone.
    const TrackList audio = share_list<Track>({share(track_of(2, {{Time{3, 1}, Time{27, 2}}}))});
    EXPECT_EQ(Sequence::duration(disabled, audio), (Time{33, 2}));
}

TEST(Sequence, CloneSharesTheListsAndCopiesTheRest) {
    Sequence a = Sequence::create(1, "A", VideoFormat{});
    make_mut(a.markers).push_back(share(Marker{1, Time{1, 1}, {}, "m", "", std::nullopt}));
    a.extras.insert("caption_style", base::JsonValue(base::JsonObject{}));
    Sequence b = clone_sequence(a);
    // Equal handles here mean that the clone refers to the very same lists and no elements were
    // copied.
    EXPECT_EQ(a.markers, b.markers);
    EXPECT_EQ(a.video_tracks, b.video_tracks);
    EXPECT_TRUE(a.eq(b));
    // The list is still shared with a, so make_mut gives b its own copy before the push; a keeps
    // its single marker.
    make_mut(b.markers).push_back(share(Marker{2, Time{2, 1}, {}, "n", "", std::nullopt}));
    EXPECT_EQ(a.markers->size(), 1u);
    EXPECT_FALSE(a.eq(b));
}

TEST(Sequence, EqualityFieldByField) {
    Sequence a = Sequence::create(1, "A", VideoFormat{1920, 1080, {25, 1}, false, {1, 1}});
    make_mut(a.video_tracks).push_back(share(track_of(5, {{Time{0, 1}, Time{1, 1}}})));
    // Applies one change to a fresh clone and tells whether it is then unequal to a. Starting from
    // a new clone keeps the changes from adding up, and a must stay untouched for the later calls
    // to mean anything.
    const auto changed = [&](auto change) {
        Sequence b = clone_sequence(a);
        change(b);
        return !a.eq(b);
    };
    // The control case: a clone without a change has to be equal, or the checks below would prove
    // nothing.
    EXPECT_FALSE(changed([](Sequence&) {}));
    EXPECT_FALSE(
        changed([](Sequence& b) { make_mut(b.video_tracks); }));  // copied list, same tracks
    EXPECT_TRUE(changed([](Sequence& b) { b.name = "B"; }));
    EXPECT_TRUE(changed([](Sequence& b) { b.video.pixel_aspect[1] = 2; }));
    // 50/2 is the same speed as 25/1, yet the sequences differ, because the rate is compared by
    // its numerator and denominator and not by its value.
    EXPECT_TRUE(changed([](Sequence& b) { b.video.rate = {50, 2}; }));
    EXPECT_TRUE(changed([](Sequence& b) { b.audio.channels = 1; }));
    EXPECT_TRUE(changed([](Sequence& b) { b.start_frame = 1; }));
    // A zero-length range at zero is not the same as having no range.
    EXPECT_TRUE(changed([](Sequence& b) { b.in_out = base::TimeRange{}; }));
    // Two levels are shared here. The outer call separates the list and the inner one the track in
    // it, so muting does not reach the track that a holds.
    EXPECT_TRUE(changed([](Sequence& b) { make_mut(make_mut(b.video_tracks)[0]).muted = true; }));
    EXPECT_TRUE(changed([](Sequence& b) { make_mut(b.captions).push_back(share(Caption{})); }));
    EXPECT_TRUE(changed([](Sequence& b) { b.extras.insert("x", base::JsonValue::integer(1)); }));

    // Unknown keys are compared without regard to order: x holds p then q, y holds q then p, and
    // they are equal.
    Sequence x = clone_sequence(a), y = clone_sequence(a);
    x.extras.insert("p", base::JsonValue::integer(1));
    x.extras.insert("q", base::JsonValue::integer(2));
    y.extras.insert("q", base::JsonValue::integer(2));
    y.extras.insert("p", base::JsonValue::integer(1));
    EXPECT_TRUE(x.eq(y));
    // The integer 1 and the floating point 1.0 count as different values, although they are
    // numerically equal.
    y.extras.insert("p", base::JsonValue::number(1.0));
    EXPECT_FALSE(x.eq(y));
}

TEST(Sequence, CaptionsCollectAndSort) {
    const std::vector<Shared<Caption>> shared = {
        share(Caption{Time{2, 1}, Time{3, 1}, "c", std::nullopt}),
        share(Caption{Time{1, 1}, Time{4, 1}, "b", std::string("Ann")}),
        share(Caption{Time{1, 1}, Time{2, 1}, "a", std::nullopt}),
        share(Caption{Time{1, 1}, Time{2, 1}, "a2", std::nullopt}),
    };
    std::vector<Caption> plain = collect_captions(shared);
    ASSERT_EQ(plain.size(), 4u);
    // Collecting copies the captions out of their shared records in list order, without sorting.
    EXPECT_EQ(plain[1], *shared[1]);
    sort_spans(plain);
    std::vector<std::string> order;
    for (const auto& c : plain) order.push_back(c.text);
    // Order is by start, then by end: b starts at 1 like a but ends at 4 instead of 2, so it
    // follows. The captions a and a2 have the same span and stay as they were in the input.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "a2", "b", "c"}));
}

}  // namespace
}  // namespace document
