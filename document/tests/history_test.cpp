/*
 * Tests History on its own: how a step's weight is estimated, how undo and redo move through the
 * steps, how serials identify a step for a save, and how the memory budget drops old steps. A step
 * weighs only what its project does not share with the one before, so the tests take care to
 * control which projects share records. Positions shift when old steps are dropped, whereas a
 * serial stays with its step. That is why saving is tested by noting a serial first and marking it
 * later.
 */
#include "document/history/history.hpp"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "project_fixture.hpp"
#include "ui/i18n/language.hpp"

namespace document::history {
namespace {

using document::testing::add_clip;
using document::testing::new_project;
using document::testing::track_mut;

// A project with `clips` clips on its first track.
Project with_clips(std::size_t clips) {
    // Each call builds new records, so two results share nothing even when they are equal. A step
    // pushed with such a project therefore weighs its full amount.
    Project p = new_project();
    Track& t = track_mut(p, 0, 0);
    for (std::size_t i = 0; i < clips; ++i) add_clip(p, t);
    return p;
}

Selection clips(std::vector<uint64_t> ids) {
    return Selection{std::nullopt, std::nullopt, std::move(ids)};
}

// The weight of a step whose project holds `records` new clip records in one chunk of a
// one-chunk track.
constexpr uint64_t one_chunk_step(uint64_t records) {
    // 4096 for the step, 64 for the chunk, and for each record 16 for its place in the chunk and
    // 400 for the clip itself. One record gives 4576 and ten give 8320.
    return 4096 + 64 + 16 * records + 400 * records;
}

TEST(HistoryWeight, CountsWhatTheSnapshotDoesNotShare) {
    Project p = with_clips(10);
    Sequence second = clone_sequence(*p.timeline.sequences->front());
    second.id = 100;
    Track& t = make_mut(make_mut(second.audio_tracks)[0]);
    t.clips = p.timeline.sequences->front()->video_tracks->front()->clips;
    // Keeps the first five clips. The shortened list needs a chunk of its own but still points to
    // the first sequence's records.
    t.clips.replace(5, t.clips.size() - 5, {});
    make_mut(second.video_tracks).clear();
    make_mut(p.timeline.sequences).push_back(share(std::move(second)));
    for (uint64_t id : {201, 202, 203}) {
        MediaItem m;
        m.id = id;
        make_mut(p.timeline.media).push_back(share(std::move(m)));
    }
    // the second sequence's five clips are records of the first, counted once
    EXPECT_EQ(estimate_step_weight(p, Project{}), one_chunk_step(10) + 64 + 16 * 5 + 900);
    EXPECT_EQ(estimate_step_weight(p, p), 4096u);
    EXPECT_EQ(estimate_step_weight(new_project(), Project{}), 4096u);

    // one trimmed clip weighs the track's chunk table, the chunk that holds it and its record
    const Project big = with_clips(3000);
    Project trimmed = big;
    // Only the edited path is copied: the track's chunk table, one chunk and one record. The other
    // chunks stay shared with big.
    track_mut(trimmed, 0, 0).clips.edit_body(1234).duration = base::Time{1, 2};
    const ClipList& clips = trimmed.timeline.sequences->front()->video_tracks->front()->clips;
    const std::size_t k = clips.chunk_of(1234);
    EXPECT_EQ(estimate_step_weight(trimmed, big),
              4096 + 64 * clips.chunk_count() + 16 * clips.chunk_records(k)->size() + 400);

    // a step that replaces every clip weighs all of them
    Project replaced = big;
    ClipList& all = track_mut(replaced, 0, 0).clips;
    std::vector<Shared<Clip>> copies;
    // Copies each clip into a new record of equal value. Sharing goes by the record and not by its
    // content, so equal copies still count in full.
    for (const ClipRef c : all) copies.push_back(share(c.clip()));
    all.replace(0, all.size(), std::move(copies));
    EXPECT_EQ(estimate_step_weight(replaced, big), estimate_step_weight(replaced, Project{}));
    // A lower bound, because the 64 for each chunk comes on top and depends on how the list is
    // split.
    EXPECT_GE(estimate_step_weight(replaced, big), 4096u + (400u + 16u) * 3000u);
}

// A project of 200,000 clips on four tracks, half a second each, built without the per-clip
// insertion of add_clip.
Project large_project() {
    // Builds the same project on every call, so a second call can serve as the expected value
    // after all undos. next_id is raised before use, which keeps ids unique across the tracks.
    Project p = new_project();
    for (std::size_t track = 0; track < 4; ++track) {
        std::vector<Shared<Clip>> list;
        for (int64_t k = 0; k < 50'000; ++k)
            list.push_back(share(Clip::create(++p.timeline.next_id, AdjustmentSource{},
                                              base::Time{k, 1}, base::Time{1, 2})));
        track_mut(p, 0, track).clips = ClipList(std::move(list));
    }
    return p;
}

TEST(HistoryBudget, TenThousandTrimsOfALargeProjectStayUndoable) {
    History h(large_project(), true);
    // The fixed seed makes the sequence of trims the same on every run.
    std::mt19937 rng(25);
    for (int step = 1; step <= 10'000; ++step) {
        Project p = h.current_document();
        ClipBody& clip = track_mut(p, 0, rng() % 4).clips.edit_body(rng() % 50'000);
        // Switches between 1/2 and 1/4 s, so a clip that is hit again changes again and no step
        // equals the one before it.
        clip.duration = clip.duration == base::Time{1, 2} ? base::Time{1, 4} : base::Time{1, 2};
        h.push_step(std::string("Trim"), std::move(p), {}, {});
    }
    ASSERT_EQ(h.steps().size(), 10'001u);
    uint64_t total = 0;
    for (const HistoryStep& step : h.steps()) total += step.weight;
    // The budget is the default one. Staying within it relies on weighing only the copied parts;
    // counting 200,000 clips for each step would exceed that by far.
    EXPECT_LE(total, h.memory_budget());
    std::size_t undone = 0;
    while (h.undo()) ++undone;
    EXPECT_EQ(undone, 10'000u);
    EXPECT_EQ(h.current_document(), large_project());
}

// The label of the opened step is stored as a text key and turned into words when it is read, so
// it follows a later change of language. Labels passed as strings stay as they are.
TEST(History, StartsWithOneOpenedStepOfNoWeight) {
    ui::set_ui_language(ui::UiLanguage::de);
    History h(with_clips(3), true);
    ASSERT_EQ(h.steps().size(), 1u);
    EXPECT_EQ(label_text(h.steps()[0].label), "Geöffnet");
    ui::set_ui_language(ui::UiLanguage::en);
    EXPECT_EQ(label_text(h.steps()[0].label), "Opened");
    EXPECT_EQ(h.steps()[0].weight, 0u);
    EXPECT_EQ(h.saved_step(), 0u);
    EXPECT_FALSE(h.has_unsaved_changes());
    EXPECT_FALSE(History(new_project(), false).saved_step());
}

TEST(History, UndoAndRedoStopAtTheEndsAndClearTheMergeTime) {
    History h(new_project(), true);
    h.set_merge_time(Instant{5, 0});
    // A move that fails at either end still clears the merge time, so a commit right after it does
    // not merge.
    EXPECT_FALSE(h.undo());
    EXPECT_FALSE(h.merge_time());
    h.set_merge_time(Instant{5, 0});
    EXPECT_FALSE(h.redo());
    EXPECT_FALSE(h.merge_time());
    EXPECT_EQ(h.current(), 0u);
}

TEST(History, UndoGivesTheSelectionBeforeAndRedoTheSelectionAfter) {
    const Project first = new_project();
    History h(first, true);
    const Project edited = with_clips(2);
    h.push_step(std::string("Edit"), edited, clips({1}), clips({2}));
    // Weighed against the project of the step before, which has no clips: 4096 + 64 + 32 + 800 =
    // 4992.
    EXPECT_EQ(h.steps()[1].weight, one_chunk_step(2));

    auto undone = h.undo();
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->selection, clips({1}));
    EXPECT_EQ(undone->project, first);
    EXPECT_EQ(h.current(), 0u);

    auto redone = h.redo();
    ASSERT_TRUE(redone);
    EXPECT_EQ(redone->selection, clips({2}));
    EXPECT_EQ(redone->project, edited);
    // The current document is a reference into the list of steps and not a copy, so it must not be
    // kept across a call that changes the history.
    EXPECT_EQ(&h.current_document(), &h.steps()[1].project);
}

TEST(History, PushDropsTheRedoTailAndASavedStepInIt) {
    History h(new_project(), true);
    for (std::size_t n = 1; n <= 3; ++n) h.push_step(std::string("Edit"), with_clips(n), {}, {});
    // Marks index 3. Two undos lead to index 1, and the push then cuts off indexes 2 and 3 and
    // takes index 2 itself.
    h.mark_saved_step(h.current_serial());
    h.undo();
    h.undo();
    // The new project equals the saved one, and still the document is unsaved.
    h.push_step(std::string("Again"), with_clips(3), {}, {});
    EXPECT_EQ(h.steps().size(), 3u);
    EXPECT_EQ(h.current(), 2u);
    EXPECT_EQ(label_text(h.steps()[2].label), "Again");
    EXPECT_FALSE(h.saved_step());
    EXPECT_TRUE(h.has_unsaved_changes());
}

TEST(History, ReplacingTheCurrentStepKeepsItsLabelAndSelectionBefore) {
    History h(new_project(), true);
    h.push_step(std::string("Trim"), with_clips(1), clips({7}), clips({8}));
    h.mark_saved_step(h.current_serial());
    h.replace_current(with_clips(4), clips({9}));
    const HistoryStep& step = h.steps()[1];
    EXPECT_EQ(label_text(step.label), "Trim");
    EXPECT_EQ(step.selection_before, clips({7}));
    EXPECT_EQ(step.selection_after, clips({9}));
    // The replaced step is weighed anew against the step before it, not against the project it
    // replaces: 4096 + 64 + 64 + 1600 = 5824.
    EXPECT_EQ(step.weight, one_chunk_step(4));
    EXPECT_FALSE(h.saved_step());
}

// Unlike replace_current, this keeps the serial, the weight and the saved mark, so switching the
// active view neither makes the document unsaved nor adds something to undo.
TEST(History, AViewChangeReplacesTheProjectOfAnyStepInPlace) {
    History h(with_clips(1), true);
    const auto shown = [](const History& history) { return history.current_document().active; };
    Project other = clone_project(h.current_document());
    other.active = 7;
    h.replace_current_view(std::move(other));
    EXPECT_EQ(shown(h), 7u) << "the first step too";
    EXPECT_EQ(h.steps().size(), 1u);
    EXPECT_FALSE(h.has_unsaved_changes());

    h.push_step(std::string("Trim"), with_clips(2), clips({1}), clips({2}));
    // A copy, because the step is changed in place and a reference would compare it with itself.
    const HistoryStep before = h.steps()[1];
    Project again = clone_project(h.current_document());
    again.active = 9;
    h.replace_current_view(std::move(again));
    const HistoryStep& after = h.steps()[1];
    EXPECT_EQ(shown(h), 9u);
    EXPECT_EQ(label_text(after.label), "Trim");
    EXPECT_EQ(after.selection_before, before.selection_before);
    EXPECT_EQ(after.selection_after, before.selection_after);
    EXPECT_EQ(after.weight, before.weight);
    EXPECT_EQ(after.serial, before.serial);
    h.undo();
    EXPECT_EQ(shown(h), 7u) << "the step before keeps its own view";
}

TEST(HistorySerial, PushAndReplaceGiveNewSerialsAndUndoKeepsThem) {
    History h(new_project(), true);
    std::vector<uint64_t> given = {h.current_serial()};
    h.push_step(std::string("One"), with_clips(1), {}, {});
    given.push_back(h.current_serial());
    h.push_step(std::string("Two"), with_clips(2), {}, {});
    given.push_back(h.current_serial());
    h.replace_current(with_clips(3), {});
    given.push_back(h.current_serial());
    h.undo();
    // Undo lands on step One with the serial it was given at first. Redo then gives given[3] and
    // not given[2], since the replacement took over the place of step Two under a new serial.
    EXPECT_EQ(h.current_serial(), given[1]);
    h.redo();
    EXPECT_EQ(h.current_serial(), given[3]);
    h.undo();
    h.undo();
    // Steps that take the place of a dropped redo tail get serials never given before.
    h.push_step(std::string("Again"), with_clips(4), {}, {});
    given.push_back(h.current_serial());
    EXPECT_EQ(given[0], 1u);
    // A set drops duplicates, so equal sizes mean that no serial was given twice.
    EXPECT_EQ(std::set<uint64_t>(given.begin(), given.end()).size(), given.size());
}

// A save notes the current step's serial with its snapshot; the document is edited (or
// undone) while it writes; the finished save marks the noted step.
TEST(HistorySerial, ASaveMarksTheStepItWroteWhateverHappenedMeanwhile) {
    // The steps One and Two weigh w each and the opened step 0, so the budgets below can be read
    // as a number of steps.
    constexpr uint64_t w = one_chunk_step(1);
    struct Case {
        const char* name;
        uint64_t budget;
        // Run between noting the serial and marking it.
        void (*meanwhile)(History&);
        // The index expected after marking, or none when the written step is gone. None is
        // expected even where the opened step, saved at first, is still in the list: marking an
        // unknown serial clears the old mark.
        std::optional<std::size_t> saved;
        bool unsaved;
    };
    const Case cases[] = {
        {"nothing", 100 * w, [](History&) {}, 2, false},
        {"an edit: the written step stays saved, the newer one is not", 100 * w,
         [](History& h) { h.push_step(std::string("Later"), with_clips(1), {}, {}); }, 2, true},
        {"an undo: the written step is saved and the document at the step before is not", 100 * w,
         [](History& h) { h.undo(); }, 2, true},
        {"a merged edit replaced the written step", 100 * w,
         [](History& h) { h.replace_current(with_clips(1), {}); }, std::nullopt, true},
        {"the step's view changed: it is still the written step", 100 * w,
         [](History& h) { h.replace_current_view(clone_project(h.current_document())); }, 2,
         false},
        {"an undo and an edit cut the written step off", 100 * w,
         [](History& h) {
             h.undo();
             h.push_step(std::string("Other"), with_clips(1), {}, {});
         },
         std::nullopt, true},
        {"the budget dropped older steps: the written one moved down", 3 * w - 1,
         [](History& h) { h.push_step(std::string("Later"), with_clips(1), {}, {}); }, 0, true},
        {"the budget dropped the written step", 2 * w,
         [](History& h) {
             h.push_step(std::string("Later"), with_clips(1), {}, {});
             h.push_step(std::string("Latest"), with_clips(1), {}, {});
         },
         std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        History h(new_project(), true, c.budget);
        h.push_step(std::string("One"), with_clips(1), {}, {});
        h.push_step(std::string("Two"), with_clips(1), {}, {});
        const uint64_t written = h.current_serial();
        c.meanwhile(h);
        // Marking goes by the serial noted before the changes. The current step's serial would
        // wrongly mark an edit that was made during the save.
        h.mark_saved_step(written);
        EXPECT_EQ(h.saved_step(), c.saved);
        EXPECT_EQ(h.has_unsaved_changes(), c.unsaved);
    }
}

TEST(HistorySerial, UndoingToTheWrittenStepAfterAnEditIsClean) {
    History h(new_project(), true);
    h.push_step(std::string("One"), with_clips(1), {}, {});
    const uint64_t written = h.current_serial();
    h.push_step(std::string("During the save"), with_clips(2), {}, {});
    h.mark_saved_step(written);
    EXPECT_TRUE(h.has_unsaved_changes());
    h.undo();
    EXPECT_FALSE(h.has_unsaved_changes());
    // The opened step is not on disk any more.
    h.undo();
    EXPECT_TRUE(h.has_unsaved_changes());
}

TEST(HistoryBudget, DropsTheOldestStepsAndShiftsTheMarkers) {
    // Each pushed step of one clip weighs w; the first weighs 0.
    constexpr uint64_t w = one_chunk_step(1);
    // Four steps of weight w are pushed after the opened one, and dropping starts at the oldest.
    // With 4w - 1, the opened step goes without freeing anything and Step 1 follows, so 3 of 5
    // remain and the mark on index 2 moves to 0.
    struct Case {
        const char* name;
        uint64_t budget;
        bool opened_saved;
        std::optional<std::size_t> mark_after;  // saved after this many pushes
        std::size_t steps_left;
        std::optional<std::size_t> saved_left;
    };
    const Case cases[] = {
        {"all fit", 4 * w, false, 1, 5, 1},
        {"the first of no weight goes first", 4 * w - 1, false, 2, 3, 0},
        {"a saved first step goes", 3 * w, true, std::nullopt, 3, std::nullopt},
        {"a saved later step shifts", 2 * w, false, 3, 2, 0},
        {"a saved step that goes", 2 * w, false, 2, 2, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        History h(new_project(), c.opened_saved, c.budget);
        for (std::size_t n = 1; n <= 4; ++n) {
            h.push_step(std::string("Step ") + std::to_string(n), with_clips(1), {}, {});
            // The mark is set between pushes, so later drops have to shift it or remove it. An
            // empty mark_after equals no n, and such a case marks nothing.
            if (c.mark_after == n) h.mark_saved_step(h.current_serial());
        }
        EXPECT_EQ(h.steps().size(), c.steps_left);
        // The newest step stays current, so its index has to move down with every dropped step.
        EXPECT_EQ(h.current(), c.steps_left - 1);
        EXPECT_EQ(h.saved_step(), c.saved_left);
        EXPECT_EQ(label_text(h.steps().back().label), "Step 4");
    }
}

// The step weighs 6240 against a budget of 100. The opened step is dropped together with its saved
// mark, but the current step is kept because the document itself lives in it, and nothing is left
// to undo.
TEST(HistoryBudget, AStepHeavierThanTheBudgetStaysWhileCurrent) {
    History h(new_project(), true, 100);
    h.push_step(std::string("Big"), with_clips(5), {}, {});
    ASSERT_EQ(h.steps().size(), 1u);
    EXPECT_EQ(label_text(h.steps()[0].label), "Big");
    EXPECT_EQ(h.current(), 0u);
    EXPECT_FALSE(h.saved_step());
    EXPECT_FALSE(h.undo());
}

}  // namespace
}  // namespace document::history
