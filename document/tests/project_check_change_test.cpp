/*
 * Holds validate_project_change to the result of validate_project, which looks at the edited
 * project alone, while the change check is also given a project that already passed. Each test
 * clones such a base, edits the clone and requires the two results to be equal. The edits come
 * from three sources: a table of single operations and faults, shifts of long runs of clips, and
 * random sequences of moves, removals and insertions. A base has to pass before it is used, so the
 * tests either assert that or carry forward only projects that passed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "document/edit/deleting.hpp"
#include "document/edit/placing.hpp"
#include "document/edit/ranges.hpp"
#include "document/edit/trimming.hpp"
#include "document/project_check.hpp"
#include "project_fixture.hpp"

namespace document {
namespace {

using namespace document::testing;
using base::Time;

Time sec(int64_t n) {
    return Time{n, 1};
}

// Calls make_mut on the list and then on the sequence, because a clone shares both with its base
// and the base is used again for the next case.
Sequence& sequence_mut(Project& p, std::size_t index) {
    return make_mut(make_mut(p.timeline.sequences)[index]);
}

// The numbers are positions, not ids: tracks 0 to 3 of the main sequence are V1, V2, A1 and A2.
// The cases below change durations and audio settings through this, and move a start with set or
// shift_from_index.
ClipBody& clip_mut(Project& p, std::size_t sequence, std::size_t track, std::size_t index) {
    return track_mut(p, sequence, track).clips.edit_body(index);
}

// Sequence 1 (tracks 2 to 5) with twelve clips of media 100, lasting 1 s from 2k s, on V1 and
// A1, linked in pairs, and a nested clip of sequence 50 on V2; sequence 50 holds one clip of
// media 100. A project that passes the check.
Project edited_base() {
    Project p = new_project();
    MediaItem media;
    media.id = 100;
    media.duration = sec(3600);
    media.audio_channels = 2;
    p.timeline.media = share_list<MediaItem>({share(media)});
    for (const std::size_t track : {std::size_t{0}, std::size_t{2}})
        for (int64_t k = 0; k < 12; ++k) {
            // The outer loop runs over the tracks, so clip k of V1 and clip k of A1 get the same
            // link number. Clip k covers 2k to 2k + 1 s and leaves a one-second gap, which the
            // trims and overlaps below count on.
            add_clip(p, track_mut(p, 0, track), MediaSource{100}, sec(2 * k)).link = 1000 + k;
        }
    // Sequence 50 is only added below; the reference has to resolve in the finished project, not
    // at this point.
    add_clip(p, track_mut(p, 0, 1), SequenceSource{50}, sec(30));
    Sequence nested = Sequence::with_default_tracks(50, p.timeline.next_id, "Nested", hd());
    // This puts the nested sequence at index 1, so it must come before the track_mut call that
    // fills it.
    make_mut(p.timeline.sequences).push_back(share(std::move(nested)));
    add_clip(p, track_mut(p, 1, 0), MediaSource{100});
    return p;
}

struct ChangeCase {
    const char* what;
    // Returns void because ASSERT_TRUE needs that inside the lambdas. A failed assertion leaves
    // only the lambda, and the two checks still run on what it left behind.
    std::function<void(Project&)> edit;
    // Whether the edited project passes.
    bool passes;
};

// Every edit starts from the same passed project and shares all it does not change; the change
// check must give the whole check's result, the same first error included.
TEST(ValidateProjectChange, GivesTheWholeChecksResultOnEditedProjects) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    using namespace document::edit;
    // Adapts an operation on a sequence and an id counter to an edit of the project. The operation
    // works on a copy of the counter, which is written back only on success, so that ids it handed
    // out are not given again. It is captured by value because the returned lambda outlives this
    // call.
    const auto on_main = [](auto op) {
        return [op](Project& p) {
            IdCounter counter = p.timeline.next_id;
            ASSERT_TRUE(op(sequence_mut(p, 0), counter));
            p.timeline.next_id = counter;
        };
    };
    // Some faults lie in what was edited, others in untouched parts that depend on it. Removing
    // the media or the nested sequence leaves kept clips pointing at nothing, and a clip of
    // sequence 1 inside sequence 50 closes a loop because sequence 1 already plays 50.
    const std::vector<ChangeCase> cases = {
        {"nothing changed", [](Project&) {}, true},
        {"a plain trim",
         [](Project& p) {
             const ClipId id = (*p.timeline.sequences->front()->video_tracks)[0]->clips[5]->id;
             // Clip 5 runs from 10 to 11 s and the next starts at 12, so an end at 11.5 s stays in
             // the gap and no other clip has to move.
             ASSERT_TRUE(trim_clip(p, id, TrimEdge::End, sec(11) + Time{1, 2}, TrimMode::Plain));
         },
         true},
        {"a ripple trim",
         [](Project& p) {
             const ClipId id = (*p.timeline.sequences->front()->video_tracks)[0]->clips[5]->id;
             // An end at 12.5 s would cover the start of clip 6 at 12 s, so this passes only
             // because the ripple moves the later clips.
             ASSERT_TRUE(trim_clip(p, id, TrimEdge::End, sec(12) + Time{1, 2}, TrimMode::Ripple));
         },
         true},
        {"an extract", on_main([](Sequence& s, IdCounter& c) {
             return bool(extract_range(s, c, {sec(5), sec(4)}));
         }),
         true},
        {"an insert", on_main([](Sequence& s, IdCounter& c) {
             // The clip takes its id from the counter before the insert runs, so the value that
             // on_main writes back covers it too.
             const Placement placed{Clip::create(++c, MediaSource{100}, sec(9), sec(3)), 4};
             return bool(insert_clips(s, c, sec(9), {&placed, 1}));
         }),
         true},
        {"a ripple delete at the front", on_main([](Sequence& s, IdCounter&) {
             const std::vector<ClipId> ids{(*s.video_tracks)[0]->clips[0]->id};
             return bool(ripple_delete_clips(s, ids));
         }),
         true},
        {"the tracks in another order",
         [](Project& p) {
             auto& tracks = make_mut(sequence_mut(p, 0).video_tracks);
             // Swaps the shared handles only: both tracks are still the base's own and merely
             // stand at other positions.
             std::swap(tracks[0], tracks[1]);
         },
         true},
        {"a new sequence",
         [](Project& p) {
             make_mut(p.timeline.sequences).push_back(share(Sequence::create(60, "New", hd())));
         },
         true},
        {"an overlap with the clip before",
         [](Project& p) {
             ClipList& clips = track_mut(p, 0, 0).clips;
             Clip moved = clips[6].clip();
             // Clip 5 ends at 11 s, so a start at 10.5 s overlaps it by half a second.
             moved.start = sec(10) + Time{1, 2};
             clips.set(6, share(moved));
         },
         false},
        {"an overlap with the clip after, which is shared",
         [](Project& p) {
             // Clip 6 now ends at 12 + 2.5 = 14.5 s, past the start of clip 7 at 14 s. Clip 7
             // itself is unchanged, so looking at edited clips alone would not be enough.
             clip_mut(p, 0, 0, 6).duration = sec(2) + Time{1, 2};
         },
         false},
        {"an overlap by the last clip's new neighbour",
         [](Project& p) {
             ClipList& clips = track_mut(p, 0, 0).clips;
             Clip wide = clips[10].clip();
             wide.duration = sec(3);
             // Clips 9 and 10 give way to a wider clip 10 from 20 to 23 s, which covers the
             // untouched clip 11 at 22 s. The longer clip 8 ends at 19 s and overlaps nothing now
             // that clip 9 is gone, so the fault is only at the far end of the edit.
             clips.replace(9, 2, {share(wide)});
             clips.edit_body(8).duration = sec(3);
         },
         false},
        {"a setting that is not a number",
         [](Project& p) { make_mut(clip_mut(p, 0, 2, 11).audio).pan = Param::number(nan); }, false},
        {"a track level that is not a number", [](Project& p) { track_mut(p, 0, 3).pan = nan; },
         false},
        {"the media of kept clips removed",
         [](Project& p) { p.timeline.media = share_list<MediaItem>(); }, false},
        {"more media",
         [](Project& p) {
             MediaItem m;
             m.id = 101;
             make_mut(p.timeline.media).push_back(share(m));
         },
         true},
        {"a nested sequence removed that a kept clip plays",
         [](Project& p) { make_mut(p.timeline.sequences).pop_back(); }, false},
        {"a nesting cycle", [](Project& p) { add_clip(p, track_mut(p, 1, 1), SequenceSource{1}); },
         false},
        {"two sequences with one id",
         [](Project& p) {
             make_mut(p.timeline.sequences).push_back(share(Sequence::create(50, "Twin", hd())));
         },
         false},
        {"too many clips",
         [](Project& p) {
             Track& t = track_mut(p, 1, 3);
             // Every entry shares one clip, which keeps the huge list cheap. The entries also
             // repeat one id and one stretch of time, so the two checks must agree on which
             // complaint comes first.
             t.clips = ClipList(std::vector<Shared<Clip>>(
                 200000, share(Clip::create(1, AdjustmentSource{}, sec(0), sec(1)))));
         },
         false},
        {"a caption backwards",
         [](Project& p) {
             make_mut(sequence_mut(p, 1).captions)
                 .push_back(share(Caption{sec(2), sec(1), "back", std::nullopt}));
         },
         false},
        {"a long sequence name",
         [](Project& p) { sequence_mut(p, 1).name = std::string(1001, 'n'); }, false},
        {"the sequence in view gone", [](Project& p) { p.active = 7; }, false},
        {"the counter at the end", [](Project& p) { p.timeline.next_id = max_document_id + 1; },
         false},
    };
    const Project base = edited_base();
    ASSERT_TRUE(validate_project(base));
    for (const auto& c : cases) {
        // A fresh clone for each case keeps the edits from adding up.
        Project edited = clone_project(base);
        c.edit(edited);
        const auto whole = validate_project(edited);
        const auto changed = validate_project_change(edited, base);
        // Needed beside the equality below, which would also hold if both checks missed the same
        // fault.
        EXPECT_EQ(bool(whole), c.passes) << c.what;
        EXPECT_EQ(changed, whole) << c.what;
    }
}

// V1 holds 1,000 one-second clips, 2 s apart, in several chunks. The edits move runs of them by
// different amounts, so that the records stay the same while chunks move apart or together: an
// overlap where two such runs meet must be found wherever it lies.
TEST(ValidateProjectChange, FindsOverlapsWhereMovedRunsMeet) {
    struct MoveCase {
        const char* what;
        std::vector<std::pair<std::size_t, Time>> shifts;  // shift_from_index steps, in order
        bool passes;
    };
    // Clip 599 covers 1198 to 1199 s and clip 600 starts at 1200. A shift of -1 s makes them
    // touch, which is allowed, and -3/2 s starts clip 600 at 1198.5, inside its neighbour. With
    // two runs, clip 699 ends at 1409 s after the first shift, and clip 700 goes from 1410 to
    // 1409, or to 1408.5 and an overlap.
    const std::vector<MoveCase> cases = {
        {"a run moved later", {{600, sec(5)}}, true},
        {"a run moved onto the end of the clip before", {{600, sec(-1)}}, true},
        {"a run moved over the clip before", {{600, Time{-3, 2}}}, false},
        {"two runs later, then the second one back onto the first one's end",
         {{300, sec(10)}, {700, sec(-1)}},
         true},
        {"two runs later, then the second one back over the first one",
         {{300, sec(10)}, {700, Time{-3, 2}}},
         false},
        {"a run moved at a chunk's first clip onto the clip before",
         {{ClipList::chunk_size * 2, Time{-3, 2}}},
         false},
        {"every clip but the first moved later", {{1, sec(1)}}, true},
    };
    Project base = new_project();
    for (int64_t k = 0; k < 1000; ++k)
        add_clip(base, track_mut(base, 0, 0), AdjustmentSource{}, sec(2 * k));
    ASSERT_TRUE(validate_project(base));
    for (const auto& c : cases) {
        Project edited = clone_project(base);
        // Shifts apply in turn and add up, so with steps at 300 and 700 the clips from 700 on move
        // by both amounts.
        for (const auto& [index, delta] : c.shifts)
            track_mut(edited, 0, 0).clips.shift_from_index(index, delta);
        const auto whole = validate_project(edited);
        EXPECT_EQ(bool(whole), c.passes) << c.what;
        EXPECT_EQ(validate_project_change(edited, base), whole) << c.what;
    }
}

// Random moves, removals and insertions on a track of 2,000 clips, one to three per step from the
// last project that passed: the change check agrees with the whole check at every step, and
// some steps make an overlap somewhere.
TEST(ValidateProjectChange, AgreesWithTheWholeCheckOverRandomEdits) {
    Project passed = new_project();
    for (int64_t k = 0; k < 2000; ++k)
        add_clip(passed, track_mut(passed, 0, 0), AdjustmentSource{}, sec(2 * k));
    std::mt19937 rng(7);
    // Taking the remainder of the raw engine output, with a fixed seed, gives the same edits with
    // every standard library. n must not be 0, which is why the loop below stops once the track is
    // empty.
    const auto pick = [&](std::size_t n) { return std::size_t(rng() % n); };
    int failures = 0;
    for (int step = 0; step < 1000; ++step) {
        Project edited = clone_project(passed);
        ClipList& clips = track_mut(edited, 0, 0).clips;
        for (int op = 0, ops = 1 + int(rng() % 3); op < ops && !clips.empty(); ++op) {
            const std::size_t i = pick(clips.size());
            // Two of the four numbers lead to a move, so moves make up about half of the
            // operations.
            switch (rng() % 4) {
                case 0:
                case 1:  // later or earlier by up to 1.5 s in quarter seconds
                    clips.shift_from_index(i, Time{int64_t(rng() % 13) - 6, 4});
                    break;
                case 2:
                    // Removes 1 to 300 clips, or fewer near the end: with five clips left from i
                    // on, the count is at most 5, so the range never runs past the list.
                    clips.replace(i, 1 + pick(std::min<std::size_t>(300, clips.size() - i)), {});
                    break;
                default: {  // a half-second clip where clip i starts, or a little later
                    // The new clip goes before clip i in the list but starts at or after it, so
                    // the step fails unless a later operation of the same step clears the
                    // conflict.
                    const Time at = clips[i].start() + Time{int64_t(rng() % 4), 4};
                    clips.insert(i, share(Clip::create(++edited.timeline.next_id,
                                                       AdjustmentSource{}, at, Time{1, 2})));
                }
            }
        }
        const auto whole = validate_project(edited);
        ASSERT_EQ(validate_project_change(edited, passed), whole) << "step " << step;
        // Only a project that passed may be the next base, since the change check builds on one. A
        // failed edit is dropped and the next step starts again from the last good project.
        if (whole)
            passed = std::move(edited);
        else
            ++failures;
    }
    // Guards the test itself: with more than 20 failures and at least 51 passes in 1,000 steps,
    // both outcomes were really compared.
    EXPECT_GT(failures, 20);
    EXPECT_LT(failures, 950);
}

}  // namespace
}  // namespace document
