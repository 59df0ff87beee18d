// The program's keys typed into the editor window, with the timeline area focused, reaching the
// real handlers through the bindings the bootstrap installs and the root's listeners.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "editor_key_probe.hpp"
#include "editor_window_fixture.hpp"
#include "panel_dump.hpp"
#include "project_builder.hpp"
#include "shell/preference_updates.hpp"
#include "shell/preferences.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "ui/theme/toast.hpp"

namespace vantor_app::editor {
namespace {

using ai::testing::ProjectBuilder;
using base::Time;

// Clips 10 [0, 5) and 11 [5, 10) on V1, 20 [0, 1) on V2 and 30 [0, 1) on A1; the playhead at 2 s.
document::Project cut_project() {
    // The audio clip is added first and V1's clips last, so the select-all case, which expects 10,
    // 11, 20, 30, can't pass on the order of adding.
    ProjectBuilder b;
    b.add(5, 30, Time{0, 1}, Time{1, 1});
    b.add(3, 20, Time{0, 1}, Time{1, 1});
    b.add(2, 10, Time{0, 1}, Time{5, 1});
    b.add(2, 11, Time{5, 1}, Time{5, 1});
    return b.build();
}

// VANTOR_NO_AUDIO set while it lives: playback opens no sound device.
struct NoSoundDevice {
    NoSoundDevice() { ::setenv("VANTOR_NO_AUDIO", "1", 1); }
    ~NoSoundDevice() { ::unsetenv("VANTOR_NO_AUDIO"); }
};

// The order of the members matters: silent is built before the window and destroyed after it, so
// the variable is set for the window's whole life.
struct KeyWindow {
    NoSoundDevice silent;
    testing::EditorWindow w;
    explicit KeyWindow(bool advanced) {
        // The keys are bound and the mode is chosen before a document is open. The playhead has to
        // wait until after open(), since it belongs to the active document.
        testing::bind_as_the_bootstrap_does(w.app());
        ui::set_advanced_mode(advanced, w.app());
        w.open(cut_project());
        // Two seconds lies inside clip 10, so a split there gives [0, 2) and [2, 5), and an insert
        // there parts the clip.
        w.run([](EditorCx& cx) { cx.editor.active_document()->playhead = Time{2, 1}; });
        w.window->settle();
    }
    // Types the keys into the timeline area, focused and drawn first.
    void type(std::string_view keys) {
        // The focus is set again on each call, so a check may type further keys whatever the
        // earlier ones did to it.
        w.window->window().focus(w.editor().editing_focus);
        w.window->settle();
        // A failed ASSERT leaves only this helper. The calling test goes on, with the failure
        // recorded.
        ASSERT_TRUE(w.window->simulate_keystrokes(keys)) << keys;
    }
    const OpenDocument& tab() { return *w.editor().active_document(); }
    // Takes the first video track of the first sequence. The tests call it after the keys, so they
    // read the project as the edit left it.
    const document::Track& v1() {
        return *tab().project().timeline.sequences->front()->video_tracks->front();
    }
    // Empty both when no toast host was set up and when the host shows nothing, so a missing toast
    // fails a comparison instead of dereferencing null.
    std::optional<std::string> toast() {
        const auto* host = w.app().try_global<ui::ToastHost>();
        if (!host || !host->current) return std::nullopt;
        return host->current->message;
    }
};

// Without a pointer: Tab reaches the media panel's card, whose Enter shows it in the source
// monitor, and goes on to the timeline, whose keys mark the source and insert it.
TEST(EditorKeys, TabReachesAMediaCardToShowAndThenTheTimelineToInsertIt) {
    KeyWindow k(false);
    // Starting from the root focus makes the Tab order itself part of the test; type() would jump
    // straight to the timeline.
    k.w.window->window().focus(k.w.editor().root_focus);
    ASSERT_TRUE(testing::tab_to(*k.w.window, "media-100"));
    ASSERT_TRUE(k.w.window->simulate_keystrokes("enter"));
    EXPECT_TRUE(k.tab().source_shown);
    ASSERT_TRUE(k.tab().source);
    EXPECT_EQ(k.tab().source->media, 100u);
    ASSERT_TRUE(testing::tab_to(*k.w.window, "timeline-area"));
    // Counted after the source is shown. The keys that follow may add one step in all, so moving
    // and marking must leave the history alone and the insert must be a single undo step.
    const std::size_t steps = k.tab().edits.history.steps().size();
    ASSERT_TRUE(k.w.window->simulate_keystrokes("right i right right o ,"));
    EXPECT_EQ(k.tab().edits.history.steps().size(), steps + 1);
    EXPECT_FALSE(k.tab().source_shown) << "the insert shows the timeline again";
    EXPECT_EQ(k.v1().clips.size(), 4u) << "clip 10 split around the inserted part, and 11";
}

// A double click on a card shows it in the source monitor and hands the keys back to the
// editing area, so I, O and , mark and insert it without a Tab first.
TEST(EditorKeys, ADoubleClickedCardIsMarkedAndInsertedByTheKeysAtOnce) {
    KeyWindow k(false);
    k.w.window->window().focus(k.w.editor().root_focus);
    // The card has bounds in the dump only once a frame has been drawn.
    k.w.window->settle();
    const auto card = testing::dump_bounds(k.w.window->dump(), "media-100");
    ASSERT_TRUE(card);
    // Dumped bounds are x, y, width and height, so the centre is the corner plus half the size.
    const platform::ui::Point centre{float((*card)[0] + (*card)[2] / 2),
                                     float((*card)[1] + (*card)[3] / 2)};
    // Two clicks at one point with no clock advance between them count as a double click.
    k.w.window->simulate_click(centre);
    k.w.window->simulate_click(centre);
    ASSERT_TRUE(k.tab().source_shown);
    const std::size_t steps = k.tab().edits.history.steps().size();
    // Nothing sets the focus before these keys, so they work only if the double click itself moved
    // it to the editing area.
    ASSERT_TRUE(k.w.window->simulate_keystrokes("right i right right o ,"));
    EXPECT_EQ(k.tab().edits.history.steps().size(), steps + 1);
    EXPECT_EQ(k.v1().clips.size(), 4u) << "clip 10 split around the inserted part, and 11";
}

TEST(EditorKeys, EachKeyRunsItsHandlerFromTheTimeline) {
    // A case runs before, then keys, then check. An empty before is skipped; check may type more
    // keys to test a sequence.
    struct Case {
        const char* what;
        bool advanced;
        std::function<void(KeyWindow&)> before;
        std::string_view keys;
        std::function<void(KeyWindow&)> check;
    };
    const std::vector<Case> cases{
        {"B in the simple mode picks no tool and asks for no frame", false, nullptr, "b",
         [](KeyWindow& k) {
             EXPECT_EQ(k.w.editor().tool, EditorTool::Select);
             // type() settles the window before it sends the key, so a frame requested here could
             // only come from the key.
             EXPECT_FALSE(k.w.window->frame_requested());
         }},
        {"C in the simple mode splits at the playhead", false, nullptr, "c",
         [](KeyWindow& k) {
             // Clip 10 is cut at the playhead into [0, 2) and [2, 5), and 11 follows, so the
             // second clip starts at 2 s.
             EXPECT_EQ(k.v1().clips.size(), 3u);
             EXPECT_EQ(k.v1().clips[1].start(), (Time{2, 1}));
             EXPECT_EQ(k.tab().edits.history.current(), 1u);
             EXPECT_EQ(k.w.editor().tool, EditorTool::Select);
         }},
        {"C in the advanced mode picks the razor, V the selection tool", true, nullptr, "c",
         [](KeyWindow& k) {
             EXPECT_EQ(k.w.editor().tool, EditorTool::Razor);
             // The same key that split a clip in the simple mode must make no edit here.
             EXPECT_EQ(k.tab().edits.history.current(), 0u);
             k.type("v");
             EXPECT_EQ(k.w.editor().tool, EditorTool::Select);
         }},
        {"S twice says which way snapping went and ends as it began", false, nullptr, "s",
         [](KeyWindow& k) {
             // Snapping is on at first, so the first S turns it off. The second check also reads
             // the preference, not just the message.
             EXPECT_EQ(k.toast(), "Snapping off");
             k.type("s");
             EXPECT_EQ(k.toast(), "Snapping on");
             EXPECT_TRUE(shell::Preferences::global_or_default(k.w.app()).snap);
         }},
        {"Ctrl+D with a transition preference past the list gives a cross dissolve", false,
         [](KeyWindow& k) {
             shell::change_app_preferences(k.w.app(),
                                           [](shell::Preferences& p) { p.transition = 5; });
             // Clips 10 and 11 meet at 5 s, which gives the transition a cut to sit on; the usual
             // 2 s is in the middle of a clip.
             k.w.run([](EditorCx& cx) { cx.editor.active_document()->playhead = Time{5, 1}; });
         },
         "cmd-d",
         [](KeyWindow& k) {
             // Fatal, because front() on an empty list is undefined.
             ASSERT_EQ(k.v1().transitions->size(), 1u);
             const document::Transition& t = *k.v1().transitions->front();
             EXPECT_EQ(t.at, (Time{5, 1}));
             EXPECT_EQ(t.kind.type, document::TransitionType::CrossDissolve);
         }},
        {"Ctrl+A selects every clip, video tracks first", false, nullptr, "cmd-a",
         [](KeyWindow& k) {
             EXPECT_EQ(k.tab().edits.selection.clips, (std::vector<std::uint64_t>{10, 11, 20, 30}));
         }},
        {"Escape three times closes the menu, drops the drag, then clears the selection", false,
         [](KeyWindow& k) {
             // The selection is made first and the menu, drag and indicator are set afterwards, so
             // all the layers are present when the first Escape arrives.
             k.type("cmd-a");
             k.w.run([](EditorCx& cx) {
                 cx.editor.open_menu = 1;
                 cx.editor.pending_drag.emplace();
                 cx.editor.snap_indicator = Time{2, 1};
             });
         },
         "escape",
         [](KeyWindow& k) {
             EXPECT_EQ(k.w.editor().open_menu, 0u);
             // Each Escape removes one layer. The drag must outlive the first and the selection
             // the second, while the drag and its snap indicator go together.
             EXPECT_TRUE(k.w.editor().pending_drag);
             k.type("escape");
             EXPECT_FALSE(k.w.editor().pending_drag);
             EXPECT_FALSE(k.w.editor().snap_indicator);
             EXPECT_FALSE(k.tab().edits.selection.clips.empty());
             k.type("escape");
             EXPECT_TRUE(k.tab().edits.selection.clips.empty());
         }},
        {"Space after shuttling forward plays at normal speed", false, nullptr, "l l",
         [](KeyWindow& k) {
             ASSERT_TRUE(k.w.editor().playing());
             // The second L doubles the rate. Space then stops, and the next Space must start at
             // 1.0 and not at the remembered 2.0.
             EXPECT_EQ(k.w.editor().playback.rate, 2.0);
             k.type("space");
             EXPECT_FALSE(k.w.editor().playing());
             k.type("space");
             ASSERT_TRUE(k.w.editor().playing());
             EXPECT_EQ(k.w.editor().playback.rate, 1.0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh window for each case keeps its history, tool and selection from reaching the
        // next one.
        KeyWindow k(c.advanced);
        // Cases without preparation pass nullptr, which makes an empty std::function; calling one
        // throws.
        if (c.before) c.before(k);
        k.w.window->settle();
        k.type(c.keys);
        c.check(k);
    }
}

}  // namespace
}  // namespace vantor_app::editor
