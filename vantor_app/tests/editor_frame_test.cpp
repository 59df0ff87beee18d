/*
 * Checks how commits to an open tab's project become history steps, and what follows from them:
 * the stored selection, the target tracks, the undo toast and whether the tab counts as clean or
 * settled. A test opens a project in a test window, changes it inside `run`, which supplies the
 * `EditorCx`, and then reads the tab back. Time moves only when a test advances the window's
 * clock, so the merging of quick slider moves can be tested without sleeping. Frame snapping is
 * compared with exact fractions worked out by a Python process.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "base/testing/command_run.hpp"
#include "base/testing/log_capture.hpp"
#include "document/history/commit.hpp"
#include "editor_window_fixture.hpp"
#include "project_builder.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/theme/toast.hpp"
#include "vantor_app/editor/commands/history_commands.hpp"
#include "vantor_app/editor/documents/save_state.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/open_tabs.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
using ai::testing::ProjectBuilder;
using base::Time;
using document::history::Selection;
using namespace std::chrono_literals;

// Three video tracks (2, 3, 4), two audio tracks (5, 6); clips 10 on track 2 and 11 on track 3.
document::Project two_clips() {
    ProjectBuilder b;
    b.add(2, 10, Time{0, 1}, Time{5, 1});
    b.add(3, 11, Time{5, 1}, Time{5, 1});
    return b.build();
}

// The window is declared before `id` because members are initialised in that order and opening the
// tab needs the window.
struct Fixture {
    testing::EditorWindow w;
    DocumentId id = w.open(two_clips());

    // The window hands out a const editor; the cast lets tests write fields such as the target
    // tracks directly. The tab in view is looked up on each call and dereferenced unchecked, so a
    // tab has to be open.
    OpenDocument& tab() { return *const_cast<Editor&>(w.editor()).active_document(); }
    // Commits the project changed by `change` with the keep-selection rule or plainly.
    template <class F>
    void edit(F change, bool keep_selection = false,
              ui::AppText label = ui::AppText::step_move_clips) {
        w.run([&](EditorCx& cx) {
            OpenDocument& t = *cx.editor.active_document();
            // The change works on a clone that is then moved into the commit, so the tab's current
            // project is not the one being written to.
            document::Project project = document::clone_project(t.project());
            change(project);
            if (keep_selection)
                document::history::commit_history_step_keep_selection(t.edits, label,
                                                                      std::move(project), cx.now());
            else
                document::history::commit_history_step(t.edits, label, std::move(project),
                                                       t.edits.selection, cx.now());
            // The commit is given only the tab's edits. This call, made after it, brings in the
            // editor, and the tests of target tracks and the undo toast rely on that order.
            document_changed(cx, t.document_id);
        });
    }
    void wait(pui::Duration d) { w.test.advance_clock(d); }
};

// A slider's change: the opacity of clip 11, the first clip of track 3.
auto opacity(double value) {
    // `value` is captured by copy because the returned function runs after this call has ended.
    // Every shared level on the way down, from the sequence list to the transform, goes through
    // `make_mut` before the write; index 1 is track 3 because the video tracks run 2, 3, 4.
    return [value](document::Project& p) {
        document::Sequence& s = document::make_mut(document::make_mut(p.timeline.sequences)[0]);
        document::Track& t = document::make_mut(document::make_mut(s.video_tracks)[1]);
        document::make_mut(t.clips.edit_body(0).transform).opacity = document::Param::number(value);
    };
}

// The cases place 200 ms inside the merge window and 600 ms outside it. The window runs from the
// latest move, not the first: moves at 0, 200 and 400 ms still end as one step on top of the
// opened one, which makes two. The merged step keeps the label of its first move.
TEST(CommandFrame, CommitsCountChangesAndMergeSliderMovesThatFollowQuickly) {
    struct Move {
        // Time since the previous move, not since the start of the case.
        pui::Duration after;
        bool keep_selection = true;
    };
    struct Case {
        const char* name;
        std::vector<Move> moves;
        bool undo_before_last = false;
        // Counts the opened project as well, so a single commit gives 2.
        std::size_t steps;
        // Of step 1; the first move is labelled "Move clips", the others "Trim".
        ui::AppText label = ui::AppText::step_move_clips;
    };
    // Undoing the merged step leaves the opened one, which the next move does not merge into.
    const std::vector<Case> cases{
        {"three moves 0.2 s apart", {{0ms}, {200ms}, {200ms}}, false, 2},
        {"0.6 s apart", {{0ms}, {600ms}}, false, 3},
        {"after a plain commit", {{0ms, false}, {100ms}}, false, 3},
        {"after an undo", {{0ms}, {100ms}, {100ms}}, true, 2, ui::AppText::step_trim},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // Each move needs a new value, since committing an unchanged project would add no step and
        // spoil the counts.
        double value = 10;
        for (std::size_t i = 0; i < c.moves.size(); ++i) {
            f.wait(c.moves[i].after);
            // The undo comes after the wait and right before the last move, which is therefore
            // still only 100 ms after the one before. What prevents the merge is the undo, not
            // elapsed time. The new "Trim" step takes the place of the undone one, so the count is
            // 2 again.
            if (c.undo_before_last && i + 1 == c.moves.size())
                f.w.run([](EditorCx& cx) { undo_redo(cx, true); });
            f.edit(opacity(value), c.moves[i].keep_selection,
                   i == 0 ? ui::AppText::step_move_clips : ui::AppText::step_trim);
            value += 10;
        }
        const auto& steps = f.tab().edits.history.steps();
        EXPECT_EQ(steps.size(), c.steps);
        // Step 0 is the opened project; step 1 is the first one made by a commit.
        EXPECT_EQ(document::history::label_text(steps[1].label), ui::app_texts(c.label));
    }
}

TEST(CommandFrame, UnchangedProjectsAddNoStepAndTheFirstAndSavedStepsAreNotMergedInto) {
    Fixture f;
    // Reads the tab afresh at each call, so a tuple kept earlier can be compared with the present
    // state.
    const auto counts = [&] {
        return std::tuple{f.tab().edits.change_count, f.tab().edits.edit_count,
                          f.tab().edits.history.steps().size()};
    };
    const auto before = counts();
    // Same project and same selection: none of the three counters may move.
    f.w.run([&](EditorCx& cx) {
        OpenDocument& t = *cx.editor.active_document();
        (void)document::history::commit_history_step(t.edits, ui::AppText::step_trim,
                                                     document::clone_project(t.project()),
                                                     t.edits.selection, cx.now());
    });
    EXPECT_EQ(counts(), before);
    // Same project but clip 10 selected: the change count rises by one, while the edit count and
    // the number of steps stay. A selection alone is a change but not an edit.
    f.w.run([&](EditorCx& cx) {
        OpenDocument& t = *cx.editor.active_document();
        (void)document::history::commit_history_step(t.edits, ui::AppText::step_trim,
                                                     document::clone_project(t.project()),
                                                     Selection{{}, {}, {10}}, cx.now());
    });
    EXPECT_EQ(counts(),
              std::tuple(std::get<0>(before) + 1, std::get<1>(before), std::get<2>(before)));

    // A slider move right after opening makes a step of its own; the save marks it; a quick
    // second move merges into it and leaves the tab unsaved.
    f.edit(opacity(20), true);
    EXPECT_EQ(f.tab().edits.history.steps().size(), 2u);
    // The save is recorded with a mark of the edits as they are now, which is what makes the tab
    // clean. The last change time has a value here because the slider move above has just been
    // committed.
    f.w.run([&](EditorCx& cx) {
        OpenDocument& t = *cx.editor.active_document();
        (void)record_finished_save(t.document_id, t.edits, t.autosave, save_mark(t.edits),
                                   t.edits.last_change_time.value());
    });
    ASSERT_TRUE(f.tab().clean());
    f.wait(100ms);
    f.edit(opacity(30), true);
    // Opacity went from 20 to 30 and yet there are still two steps, so whether a tab is clean
    // cannot be told from the number of steps.
    EXPECT_EQ(f.tab().edits.history.steps().size(), 2u);
    EXPECT_FALSE(f.tab().clean());
    EXPECT_FALSE(f.tab().settled());
}

TEST(CommandFrame, TheSelectionIsPrunedToWhatTheSequenceInViewHolds) {
    ProjectBuilder b;
    b.add(2, 10, Time{0, 1}, Time{5, 1});
    b.marker(Time{2, 1}, "Here");
    document::Project project = b.build();
    // The builder chose the marker's id, so it is read here, before the project is moved into the
    // window.
    const std::uint64_t marker = project.timeline.sequences->front()->markers->front()->id;
    testing::EditorWindow w;
    w.open(std::move(project));
    struct Case {
        // The selection's values are a transition, a marker and a list of clips, in that order. In
        // the second case transition 77 and clip 99 are dropped, while the marker and clip 10 are
        // kept: one missing id does not discard the rest.
        const char* name;
        Selection asked;
        Selection stored;
    };
    const std::vector<Case> cases{
        {"a marker and a clip that exist", {{}, marker, {10}}, {{}, marker, {10}}},
        {"a deleted clip and an unknown transition", {77, marker, {99, 10}}, {{}, marker, {10}}},
        {"nothing that exists", {5, 6, {7}}, {}},
    };
    // All cases run in the same window. The last one leaves the selection empty, which the check
    // after the loop depends on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.run([&](EditorCx& cx) { set_selection(cx, c.asked); });
        EXPECT_EQ(w.editor().active_document()->edits.selection, c.stored);
    }
    // Storing the same selection again is no change.
    const std::uint64_t views = w.editor().active_document()->view_revision();
    w.run([&](EditorCx& cx) { set_selection(cx, {}); });
    EXPECT_EQ(w.editor().active_document()->view_revision(), views);
}

// With track 2 as target, deleting 3 changes nothing, deleting 2 moves the target to 3, the first
// one left, and deleting 2, 3 and 4 leaves no target.
TEST(CommandFrame, ADeletedTargetTrackFallsBackToTheFirstTrackOfItsKindOrNone) {
    struct Case {
        const char* name;
        std::vector<std::uint64_t> deleted_video;
        std::optional<std::uint64_t> video;
    };
    const std::vector<Case> cases{
        {"another track stays", {3}, 2},
        {"the target goes", {2}, 3},
        {"every video track goes", {2, 3, 4}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.tab().target_video_track = 2;
        f.tab().target_audio_track = 6;
        f.edit([&](document::Project& p) {
            document::Sequence& s = document::make_mut(document::make_mut(p.timeline.sequences)[0]);
            auto& tracks = document::make_mut(s.video_tracks);
            std::erase_if(tracks, [&](const auto& t) {
                return std::ranges::find(c.deleted_video, t->id) != c.deleted_video.end();
            });
        });
        EXPECT_EQ(f.tab().target_video_track, c.video);
        // Track 6 is the second audio track, so a needless reset to the first would show up here
        // as 5.
        EXPECT_EQ(f.tab().target_audio_track, 6u);
    }
}

// Gives no value both when the app has no toast host and when the host shows nothing; the tests
// need not tell these apart.
std::optional<std::string> shown_toast(pui::App& app) {
    const auto* host = app.try_global<ui::ToastHost>();
    if (!host || !host->current) return std::nullopt;
    return host->current->message;
}

TEST(CommandFrame, TheUndoToastStaysUntilTheNextChangeOrTabSwitch) {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> then;
        bool stays;
    };
    const std::vector<Case> cases{
        {"scrolling and playing",
         [](Fixture& f) {
             f.w.run([](EditorCx& cx) {
                 cx.editor.active_document()->scroll = 12;
                 cx.editor.playback.start_instant = cx.cx.now();
                 cx.notify();
             });
             f.wait(1s);
         },
         true},
        {"a refused edit",
         [](Fixture& f) {
             // Reports a change without having committed one. The toast must therefore depend on
             // whether the edits really moved on, not on the call itself.
             f.w.run([](EditorCx& cx) {
                 const DocumentId id = cx.editor.active_document()->document_id;
                 document_changed(cx, id);
             });
         },
         true},
        {"the next edit", [](Fixture& f) { f.edit(opacity(40)); }, false},
        {"a selection change until the next refresh",
         [](Fixture& f) { f.w.run([](EditorCx& cx) {
                              // Sets the selection without a `document_changed` after it, and the
                              // toast is still there when the case is checked.
                              set_selection(cx, {{}, {}, {11}});
                          }); },
         true},
        {"another tab comes into view",
         [](Fixture& f) { f.w.open(testing::small_project(), "Other"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.w.run([](EditorCx& cx) { show_undo_toast(cx, "Deleted."); });
        c.then(f);
        EXPECT_EQ(shown_toast(f.w.app()),
                  c.stays ? std::optional<std::string>("Deleted.") : std::nullopt);
    }

    // A later toast is not the undo toast's to take away.
    Fixture f;
    // The second toast replaces the first, so when the edit below ends the undo toast it has to
    // notice that another one is now showing.
    f.w.run([](EditorCx& cx) {
        show_undo_toast(cx, "Deleted.");
        cx.show_toast("Saved as Film.vproj");
    });
    f.edit(opacity(50));
    EXPECT_EQ(shown_toast(f.w.app()), "Saved as Film.vproj");
}

// python3's fractions: the nearest frame start, halves up, at num/den frames a second.
std::string python_snap(const std::string& time, std::uint32_t num, std::uint32_t den) {
    // The script uses single quotes only, because it is passed to the shell inside double quotes.
    // Times below zero count as 0. For 1/50 s at 25 frames a second, t * r is 1/2, adding 1/2
    // gives frame 1, and the result is 1/25.
    const std::string script =
        "from fractions import Fraction as F\n"
        "import math\n"
        "t = max(F('" +
        time + "'), 0); r = F(" + std::to_string(num) + ", " + std::to_string(den) +
        ")\n"
        "n = math.floor(t * r + F(1, 2))\n"
        "s = F(n) / r\n"
        "print(f'{s.numerator}/{s.denominator}')\n";
    std::string out =
        base::test::run_command(std::string(LUMORA_PYTHON) + " -c \"" + script + "\"").output;
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

TEST(CommandFrame, SnapToFrameAgreesWithPythonFractions) {
    struct Case {
        Time time;
        std::uint32_t num, den;
    };
    // Exact halves must go up: 1001/60000 at 30000/1001 is half a frame and gives 1001/30000, and
    // 3/100 at 50 is frame 1.5 and goes to frame 2. The time of -1 s must give 0/1.
    const std::vector<Case> cases{
        {{1, 50}, 25, 1},
        {{-1, 1}, 25, 1},
        {{1001, 60000}, 30000, 1001},
        {{7, 3}, 30000, 1001},
        {{123456789, 1000000}, 24000, 1001},
        {{3, 100}, 50, 1},
        {{0, 1}, 30, 1},
    };
    for (const Case& c : cases) {
        const std::string text = std::to_string(c.time.num) + "/" + std::to_string(c.time.den);
        SCOPED_TRACE(text + " at " + std::to_string(c.num) + "/" + std::to_string(c.den));
        testing::EditorWindow w;
        w.open(ProjectBuilder({c.num, c.den}).build());
        const Time snapped = snap_to_frame(w.editor(), c.time);
        // Compared as text, so the snapped time must also be in lowest terms: frame 2 at 50 has to
        // read 1/25, not 2/50.
        EXPECT_EQ(std::to_string(snapped.num) + "/" + std::to_string(snapped.den),
                  python_snap(text, c.num, c.den));
    }
    // With no tab there is no frame rate to snap to, and the time comes back as it was.
    testing::EditorWindow none;
    EXPECT_EQ(snap_to_frame(none.editor(), Time{1, 50}), (Time{1, 50}));
}

TEST(CommandFrame, AFreshTabIsSettledAndDontSaveKeepsItSoUntilTheNextChange) {
    Fixture f;
    EXPECT_TRUE(f.tab().settled());
    f.edit(opacity(60));
    EXPECT_FALSE(f.tab().settled());
    // Declining to save settles the tab for the changes made so far only; the edit further down
    // must unsettle it again.
    f.w.run([](EditorCx& cx) {
        OpenDocument& t = *cx.editor.active_document();
        record_declined_changes(t.document_id, t.edits, t.autosave);
    });
    EXPECT_TRUE(f.tab().settled());
    f.wait(1s);
    f.edit(opacity(70));
    EXPECT_FALSE(f.tab().settled());
}

TEST(CommandFrame, ARefusalIsLoggedOnceAtInfoAndToasted) {
    struct Case {
        spdlog::level::level_enum filter;
        std::size_t lines;
    };
    // At the warn level the info line is filtered out, but the user must still see the toast.
    for (const Case c : {Case{spdlog::level::info, 1}, Case{spdlog::level::warn, 0}}) {
        SCOPED_TRACE(spdlog::level::to_string_view(c.filter).data());
        base::test::LogCapture log;
        spdlog::set_level(c.filter);
        Fixture f;
        f.w.run([](EditorCx& cx) { report_refusal(cx, ui::app_texts(ui::AppText::deleted)); });
        std::size_t lines = 0;
        // Only lines with the refusal's prefix are counted, so other messages logged while the
        // window opens do not matter.
        for (const auto& record : log.records())
            if (record.text.starts_with("an edit was refused: ")) {
                ++lines;
                EXPECT_EQ(record.text, "an edit was refused: Deleted.");
                EXPECT_EQ(record.level, spdlog::level::info);
            }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(shown_toast(f.w.app()), "Deleted.");
        // The log level belongs to the whole process, so it is put back before later tests run.
        spdlog::set_level(spdlog::level::info);
    }
}

}  // namespace
}  // namespace vantor_app::editor
