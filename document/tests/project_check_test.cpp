/*
 * Runs a table of single changes to a fresh project and compares the error each one brings, or its
 * absence, with the expected one. The same changed project goes through the full check and through
 * the check against its unchanged predecessor, and the two results must be equal. A second test
 * puts several faults into one project to pin down which is reported first. Ids in the expected
 * texts follow from the fixture: a new project uses 1 to 5, so the first clip added is 6.
 */
#include "document/project_check.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "project_fixture.hpp"

namespace document {
namespace {

using namespace document::testing;
using base::Time;
using K = DocumentErrorKind;

// NaN compares false with any bound, so a range check that only asks whether a value is too small
// or too large would let it through.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

Sequence& first_sequence(Project& p) {
    return make_mut(make_mut(p.timeline.sequences)[0]);
}

// Clip 6 on the first track; a second clip there is clip 7.
ClipBody& clip6(Project& p) {
    // Calling this again on the same project returns the same clip, because the track is no longer
    // empty. The id is 6 only if nothing else has taken an id from the project before the first
    // call.
    Track& t = track_mut(p, 0, 0);
    if (t.clips.empty()) add_clip(p, t);
    return t.clips.edit_body(0);
}

// The easing keeps its default values, so a case that is about easing sets it afterwards.
Keyframe key(Time t, double v) {
    Keyframe k;
    k.time = t;
    k.value = v;
    return k;
}

// The name is printed when a case fails; the change is applied to a project that is valid before
// it. Error kind and text are both compared.
struct RuleCase {
    const char* what;
    std::function<void(Project&)> change;
    // Empty text: the project is accepted.
    DocumentError want;
};

TEST(ValidateProject, ValueAndConsistencyRules) {
    // Many errors about the timeline's content start with this text. A case that leaves it out
    // expects the bare message, so adding or dropping the prefix in the check shows up here.
    const std::string media = "damaged media data: ";
    const std::vector<RuleCase> cases = {
        {"no change", [](Project&) {}, {}},
        {"zero duration",
         [](Project& p) { clip6(p).duration = Time{}; },
         {K::Damaged, media + "clip 6 has no length"}},
        {"negative source in",
         [](Project& p) {
             // A source start before zero is reported with the same words as a missing length,
             // although the clip still lasts one second.
             clip6(p).source_in = Time{-1, 1};
         },
         {K::Damaged, media + "clip 6 has no length"}},
        {"touching clips",
         [](Project& p) {
             // Clip 6 covers 0 s to 1 s and clip 7 starts at its end, 1 s. An end equal to the
             // next start is no overlap.
             clip6(p);
             add_clip(p, track_mut(p, 0, 0));
         },
         {}},
        {"overlap by a microsecond",
         [](Project& p) {
             // Clip 6 has to exist first: it ends at 1 s, and clip 7 then starts at 0.999999 s,
             // one microsecond too early.
             clip6(p);
             add_clip(p, track_mut(p, 0, 0), AdjustmentSource{}, Time{999999, 1000000});
         },
         {K::Damaged, media + "clip 7 overlaps the clip before it"}},
        {"speed 1000", [](Project& p) { clip6(p).speed.ratio = 1000; }, {}},
        {"speed 1000.5",
         [](Project& p) { clip6(p).speed.ratio = 1000.5; },
         {K::Damaged, media + "clip 6 has an impossible speed"}},
        {"speed 0",
         [](Project& p) { clip6(p).speed.ratio = 0; },
         {K::Damaged, media + "clip 6 has an impossible speed"}},
        {"speed NaN",
         [](Project& p) { clip6(p).speed.ratio = nan; },
         {K::Damaged, media + "clip 6 has an impossible speed"}},
        {"missing media",
         [](Project& p) { clip6(p).source = MediaSource{40}; },
         {K::Damaged, media + "clip 6 uses media that is not in the project"}},
        {"missing sequence",
         [](Project& p) { clip6(p).source = SequenceSource{40}; },
         {K::Damaged, media + "clip 6 uses a sequence that is not in the project"}},
        {"itself",
         [](Project& p) { clip6(p).source = SequenceSource{1}; },
         {K::Damaged, media + "a sequence contains itself"}},
        {"colour",
         [](Project& p) {
             // Infinity is refused like NaN, so "not a number" in the message means not finite
             // here.
             clip6(p).source = ColorSource{Rgba{0, std::numeric_limits<float>::infinity(), 0, 1}};
         },
         {K::Damaged, media + "clip 6 has a colour that is not a number"}},
        {"crop",
         [](Project& p) { make_mut(clip6(p).transform).crop[2] = nan; },
         {K::Damaged, media + "a crop is not a number"}},
        {"track level",
         [](Project& p) { track_mut(p, 0, 3).pan = nan; },
         {K::Damaged, media + "a track level is not a number"}},
        {"setting",
         [](Project& p) { make_mut(clip6(p).audio).pan = Param::point(0, nan); },
         {K::Damaged, media + "a setting is not a number"}},
        {"keyframe value",
         [](Project& p) {
             // Only the second value is bad and the times 0 s and 1 s are in order, so the check
             // has to look past the first keyframe and cannot stop at an order fault.
             make_mut(clip6(p).transform).scale.keys = {key(Time{}, 1), key(Time{1, 1}, nan)};
         },
         {K::Damaged, media + "a setting is not a number"}},
        {"keyframe order",
         [](Project& p) {
             // Two keyframes at the same time are refused too: times must rise strictly.
             make_mut(clip6(p).transform).scale.keys = {key(Time{1, 1}, 1), key(Time{1, 1}, 2)};
         },
         {K::Damaged, media + "keyframes are not in time order"}},
        {"easing at its limits",
         [](Project& p) {
             auto k = key(Time{}, 1);
             // Both values are accepted exactly as given, so the limits themselves belong to the
             // allowed range.
             k.ease_in = Ease{1.0, -10000};
             make_mut(clip6(p).transform).scale.keys = {k};
         },
         {}},
        {"easing past them",
         [](Project& p) {
             auto k = key(Time{}, 1);
             // Just above 1, to show that the upper limit has no tolerance.
             k.ease_in.influence = 1.0000001;
             make_mut(clip6(p).transform).scale.keys = {k};
         },
         {K::Damaged, media + "a keyframe's easing is out of range"}},
        {"transition",
         [](Project& p) {
             // The track holds no clips, so a transition's length is checked even where there is
             // nothing to join.
             Transition t;
             t.duration = Time{-1, 2};
             make_mut(track_mut(p, 0, 1).transitions).push_back(share(t));
         },
         {K::Damaged, media + "a transition has a negative length"}},
        {"caption",
         [](Project& p) {
             make_mut(first_sequence(p).captions)
                 .push_back(share(Caption{Time{2, 1}, Time{2, 1}, "same", std::nullopt}));
             // This caption runs from 2 s back to 1 s, while the one before it merely has no
             // length. The expected text has no media prefix.
             make_mut(first_sequence(p).captions)
                 .push_back(share(Caption{Time{2, 1}, Time{1, 1}, "back", std::nullopt}));
         },
         {K::Damaged, "a caption ends before it starts"}},
        {"audio at its limits",
         [](Project& p) {
             // 32 channels pass and 33, two cases further on, do not.
             first_sequence(p).audio = AudioFormat{768000, 32};
         },
         {}},
        {"no sample rate",
         [](Project& p) { first_sequence(p).audio.sample_rate = 0; },
         {K::Damaged, media + "the sequence audio format is impossible"}},
        {"33 channels",
         [](Project& p) { first_sequence(p).audio.channels = 33; },
         {K::Damaged, media + "the sequence audio format is impossible"}},
        {"no frame height",
         [](Project& p) { first_sequence(p).video.height = 0; },
         {K::Damaged, media + "a frame has no size"}},
        {"wide frame",
         [](Project& p) { first_sequence(p).video.width = 20000; },
         {K::Limit, "20000 x 1080 is larger than 16384 px"}},
        {"negative media duration",
         [](Project& p) {
             // Id 9 is above the project's id counter, which stands at 5; the error expected is
             // still the one about the negative duration.
             MediaItem m;
             m.id = 9;
             m.duration = Time{-1, 1};
             make_mut(p.timeline.media).push_back(share(m));
         },
         {K::Damaged, media + "media 9 has impossible properties"}},
        {"sequence in view",
         [](Project& p) { p.active = 8; },
         {K::Damaged, "the sequence in view is missing"}},
        {"no sequence",
         [](Project& p) { make_mut(p.timeline.sequences).clear(); },
         {K::Damaged, "no sequence"}},
        {"shared id",
         [](Project& p) {
             // The sequence made by new_project already has id 1.
             make_mut(p.timeline.sequences).push_back(share(Sequence::create(1, "again", hd())));
         },
         {K::Damaged, "two sequences share an id"}},
        {"counter at the end",
         [](Project& p) { p.timeline.next_id = max_document_id + 1; },
         {K::Damaged, "ids near the end of the range"}},
        {"title text that is a number",
         [](Project& p) {
             // The check does not look at the types of a title's fields. Reading a project repairs
             // such a text instead, as the JSON tests show.
             base::JsonObject fields;
             fields.insert("text", base::JsonValue::number(5));
             clip6(p).source = TitleSource{fields};
         },
         {}},
    };
    // Serves as the starting point of each case and as the accepted project for the comparison
    // check, so cases must change only their own clone.
    const Project passed = new_project();
    for (const auto& c : cases) {
        Project p = clone_project(passed);
        c.change(p);
        const auto r = validate_project(p);
        // The check of the change from a passed project finds the same.
        EXPECT_EQ(validate_project_change(p, passed), r) << c.what;
        if (c.want.text.empty()) {
            // The message is built only when the expectation fails, so the error is not asked for
            // on an accepted project, which has none.
            EXPECT_TRUE(r) << c.what << ": " << r.error().display();
        } else {
            // Leaves the test if the project was accepted, because the next line reads the error.
            ASSERT_FALSE(r) << c.what;
            EXPECT_EQ(r.error(), c.want) << c.what;
        }
    }
}

// Of several faults the first in the check's order is reported.
TEST(ValidateProject, ReportsTheFirstFaultInItsOrder) {
    // The clip has no length and sequence 8 does not exist; the clip is reported, so the
    // timeline's content is checked before the sequence in view.
    Project p = new_project();
    clip6(p).duration = Time{};
    p.active = 8;
    EXPECT_EQ(validate_project(p).error().text, "damaged media data: clip 6 has no length");
    // Removing the sequences takes the faulty clip away with them. What remains is a missing
    // sequence, a wrong active id and too many bins, and the missing sequence comes first.
    make_mut(p.timeline.sequences).clear();
    p.bins.resize(501);
    EXPECT_EQ(validate_project(p).error().text, "no sequence");
}

}  // namespace
}  // namespace document
