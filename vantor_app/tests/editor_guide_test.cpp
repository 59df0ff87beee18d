/*
 * Checks the guided tours: which steps get ticked, which control the hint points at, and what a
 * lesson selects before it starts. The running tour is a global of the app, while each tab carries
 * the goal it was opened with, and a step is ticked only when the two agree. Tests therefore open
 * a tab, start a tour, complete steps directly or through the editor's own handlers, and read back
 * the ticked set or the hint.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "editor_window_fixture.hpp"
#include "project_builder.hpp"
#include "sound_environment.hpp"
#include "shell/preference_updates.hpp"
#include "ui/theme/tip.hpp"
#include "vantor_app/editor/commands/edit_handlers.hpp"
#include "vantor_app/editor/commands/guide.hpp"
#include "vantor_app/editor/commands/view_handlers.hpp"
#include "vantor_app/editor/state/guide.hpp"
#include "vantor_app/editor/state/guide_steps.hpp"
#include "vantor_app/editor/state/open_tabs.hpp"
#include "vantor_app/editor/window/action_handlers.hpp"

namespace vantor_app::editor {
namespace {

using ai::testing::ProjectBuilder;
using base::Time;

struct Fixture {
    testing::EditorWindow w;

    // Without a goal the tab belongs to no tour, so steps completed in it are not ticked. The id
    // is filled in by the callback, which has run by the time `run` returns.
    DocumentId open(std::optional<StarterGoal> goal,
                    document::Project project = ProjectBuilder().build()) {
        DocumentId id = 0;
        w.run([&](EditorCx& cx) {
            id = open_in_tab(
                cx, std::move(project), "Film",
                goal ? std::optional(static_cast<StarterGoalByte>(*goal)) : std::nullopt);
            // The builder's media item has no file; its toast would draw the window again.
            ui::dismiss_toast(cx.app());
        });
        return id;
    }
    // Sets the tour without looking at the open tab, which lets a test pair a tab with another
    // goal's tour.
    void run_tour(StarterGoal goal) { w.app().set_global(guide_of_goal(goal)); }
    // Returns an empty set both when no tour runs and when nothing is ticked yet; tests that must
    // tell these apart ask for `current_guide_key`.
    std::set<std::string> done() {
        const EditorGuide* guide = running_guide(w.app());
        return guide ? guide->done : std::set<std::string>{};
    }
    void complete(std::string_view step) {
        w.run([&](EditorCx& cx) { complete_guide_step(cx, step); });
    }
};

TEST(GuidedTour, AStepIsTickedOnlyInTheTourOfTheTabInView) {
    struct Case {
        const char* name;
        std::optional<StarterGoal> tab;
        std::optional<StarterGoal> tour;
        bool ticked;
    };
    const std::vector<Case> cases{
        {"the tab's own tour", StarterGoal::short_video, StarterGoal::short_video, true},
        {"a tab without a goal", std::nullopt, StarterGoal::short_video, false},
        {"another goal's tour", StarterGoal::holiday, StarterGoal::short_video, false},
        {"no tour", StarterGoal::short_video, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.open(c.tab);
        if (c.tour) f.run_tour(*c.tour);
        f.complete("split");
        EXPECT_EQ(f.done().contains("split"), c.ticked);
    }

    // Two tabs: the split ticks while the short tab is in view, not the holiday one.
    Fixture f;
    f.open(StarterGoal::holiday);
    f.open(StarterGoal::short_video);
    f.run_tour(StarterGoal::short_video);
    // Tabs are numbered in the order they were opened: 0 is the holiday one, 1 the short one. The
    // tour keeps running while the other tab is in view, so going back is enough to tick the step.
    f.w.run([](EditorCx& cx) { activate_tab(cx, 0); });
    f.complete("split");
    EXPECT_TRUE(f.done().empty());
    f.w.run([](EditorCx& cx) { activate_tab(cx, 1); });
    f.complete("split");
    EXPECT_EQ(f.done(), (std::set<std::string>{"split"}));
}

TEST(GuidedTour, ATickIsDrawnOnce) {
    Fixture f;
    f.open(StarterGoal::youtube);
    f.run_tour(StarterGoal::youtube);
    // Settling first takes the drawing caused by opening the tab out of the count that follows.
    f.w.window->settle();
    const std::size_t before = f.w.window->window().frame_requests();
    f.complete("colour");
    f.w.window->settle();
    const std::size_t after_first = f.w.window->window().frame_requests();
    EXPECT_GT(after_first, before);
    // Ticking a step a second time must leave the set alone and request no further frame.
    f.complete("colour");
    f.w.window->settle();
    EXPECT_EQ(f.w.window->window().frame_requests(), after_first);
    EXPECT_EQ(f.done(), (std::set<std::string>{"colour"}));
}

TEST(GuidedTour, TheHintFollowsTheNextStepWhileGuidesAreShown) {
    // Declared before the fixture, so it is in place while the window is built and lasts longer
    // than the window. The play step below starts real playback code.
    testing::NoAudioVariable none("1");
    Fixture f;
    f.open(StarterGoal::trim);  // import, split, delete, play, export
    f.run_tour(StarterGoal::trim);
    ui::set_show_guides(true, f.w.app());
    struct Step {
        const char* done;
        std::optional<std::string> target;
    };
    f.w.run([](EditorCx& cx) { offer_next_guide_step(cx); });
    EXPECT_EQ(shell::guide_hint_target(f.w.app()), "import");
    // The hint names a control, not a step: the split step points at "split-here". Ticking delete
    // early leaves the hint on split, and once split is done the hint passes over delete and goes
    // to play. After export nothing is left to point at.
    const std::vector<Step> steps{
        {"import", "split-here"}, {"delete", "split-here"}, {"split", "play"},
        {"play", "export"},       {"export", std::nullopt},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.done);
        // Play goes through the real handler, which shows that the command itself ticks the step
        // and moves the hint on.
        if (std::string_view(s.done) == "play")
            f.w.run([](EditorCx& cx) { on_play_pause(cx); });
        else
            f.complete(s.done);
        EXPECT_EQ(shell::guide_hint_target(f.w.app()), s.target);
    }

    // With guides off no hint is offered; once the tour ends there is none either.
    Fixture g;
    // Guides are not turned on in this new window, so the first offer gives no hint; it is offered
    // again after they are switched on.
    g.open(StarterGoal::trim);
    g.run_tour(StarterGoal::trim);
    g.w.run([](EditorCx& cx) { offer_next_guide_step(cx); });
    EXPECT_EQ(shell::guide_hint_target(g.w.app()), std::nullopt);
    ui::set_show_guides(true, g.w.app());
    g.w.run([](EditorCx& cx) { offer_next_guide_step(cx); });
    ASSERT_EQ(shell::guide_hint_target(g.w.app()), "import");
    // Ending the tour has to clear both the hint and the running guide, and a step completed
    // afterwards must not bring either back.
    g.w.run([](EditorCx& cx) { end_guide(cx); });
    EXPECT_EQ(shell::guide_hint_target(g.w.app()), std::nullopt);
    EXPECT_EQ(current_guide_key(g.w.app()), std::nullopt);
    g.complete("import");
    EXPECT_TRUE(g.done().empty());
}

TEST(GuidedTour, TheWorkspaceKeysTickTheirSteps) {
    struct Case {
        const char* name;
        EditorActionHandler handler;
        EditorWorkspace workspace;
        const char* step;
    };
    const std::vector<Case> cases{
        {"colour", on_workspace_colour, EditorWorkspace::Colour, "colour"},
        {"captions", on_show_captions, EditorWorkspace::Captions, "captions"},
        {"captions lesson", prepare_captions_lesson, EditorWorkspace::Captions, "captions"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // The goal is chosen so that its tour contains the step under test. One side is made a
        // `std::string` so that the text is compared and not two pointers.
        f.open(c.step == std::string("colour") ? StarterGoal::youtube : StarterGoal::subtitles);
        f.run_tour(c.step == std::string("colour") ? StarterGoal::youtube : StarterGoal::subtitles);
        f.w.run([&](EditorCx& cx) { c.handler(cx); });
        EXPECT_EQ(f.w.editor().workspace, c.workspace);
        EXPECT_EQ(f.done(), (std::set<std::string>{c.step}));
    }
}

TEST(GuidedTour, EscapeEndsTheTourBeforeItClearsTheSelection) {
    Fixture f;
    ProjectBuilder b;
    b.add(2, 10, Time{0, 1}, Time{5, 1});
    f.open(StarterGoal::trim, b.build());
    f.run_tour(StarterGoal::trim);
    f.w.run([](EditorCx& cx) {
        // Any value but 0 means a menu is open, so Escape has three things to undo here: the menu,
        // the tour and the selection. Each press may take away just one of them, in that order.
        cx.editor.open_menu = 1;
        on_select_all(cx);
    });
    const std::vector<std::uint64_t> all{10};
    f.w.run([](EditorCx& cx) { on_cancel(cx); });
    EXPECT_EQ(f.w.editor().open_menu, 0u);
    EXPECT_TRUE(current_guide_key(f.w.app()));
    f.w.run([](EditorCx& cx) { on_cancel(cx); });
    EXPECT_FALSE(current_guide_key(f.w.app()));
    // The press that ended the tour must have left clip 10 selected; only the third press clears
    // it.
    EXPECT_EQ(f.w.editor().active_document()->edits.selection.clips, all);
    f.w.run([](EditorCx& cx) { on_cancel(cx); });
    EXPECT_TRUE(f.w.editor().active_document()->edits.selection.clips.empty());
}

// Track 2: a title, a nested sequence, a portrait clip (media 101), a landscape clip (media
// 100); track 3: a landscape clip.
document::Project lesson_project() {
    ProjectBuilder b;
    // This first project serves only as the source of a media item to copy; the clips go into the
    // second builder.
    document::Project p = b.build();
    auto items = *p.timeline.media;
    document::MediaItem landscape = *items[0];
    landscape.width = 1920;
    landscape.height = 1080;
    // Copied from the landscape item, so the two differ only in id and in width and height.
    document::MediaItem portrait = landscape;
    portrait.id = 101;
    portrait.width = 1080;
    portrait.height = 1920;
    ProjectBuilder with;
    document::Track& t2 = with.track(2);
    document::TitleSource title;
    (void)t2.insert_clip(document::Clip::create(20, title, Time{0, 1}, Time{1, 1}));
    (void)t2.insert_clip(
        document::Clip::create(21, document::SequenceSource{1}, Time{1, 1}, Time{1, 1}));
    (void)t2.insert_clip(
        document::Clip::create(22, document::MediaSource{101}, Time{2, 1}, Time{1, 1}));
    (void)t2.insert_clip(
        document::Clip::create(23, document::MediaSource{100}, Time{3, 1}, Time{1, 1}));
    with.add(3, 24, Time{0, 1}, Time{1, 1});
    document::Project project = with.build();
    // The media list is replaced after the build, and only then does the media 101 used by clip 22
    // exist. The landscape item must stay first, because a later test changes item 0 by its
    // position.
    project.timeline.media = document::share_list<document::MediaItem>(
        {document::share(std::move(landscape)), document::share(std::move(portrait))});
    return project;
}

TEST(GuidedTour, LessonsSelectTheFirstFittingMediaClip) {
    struct Case {
        const char* name;
        GuidePreparation preparation;
        std::vector<std::uint64_t> selected;
    };
    // Clips 20 and 21 have no media of their own, so 22 is the first that fits colour and speed.
    // Framing needs a picture wider than it is high: 22 is 1080 by 1920 and is passed over, 23 is
    // 1920 by 1080.
    const std::vector<Case> cases{
        {"colour skips titles and nested clips", GuidePreparation::colour_lesson, {22}},
        {"speed likewise", GuidePreparation::speed_lesson, {22}},
        {"framing skips the portrait clip", GuidePreparation::framing_lesson, {23}},
        {"the edit workspace selects nothing", GuidePreparation::edit_workspace, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.open(std::nullopt, lesson_project());
        f.w.run([&](EditorCx& cx) { prepare_for_guide(cx, c.preparation); });
        EXPECT_EQ(f.w.editor().active_document()->edits.selection.clips, c.selected);
    }

    // Without a landscape clip the selection stays.
    Fixture f;
    document::Project portrait_only = lesson_project();
    auto media = *portrait_only.timeline.media;
    document::MediaItem item = *media[0];
    item.width = 100;
    item.height = 200;
    // Puts a changed copy in the list in place of the shared item. At 100 by 200 no media in the
    // project is landscape any more.
    media[0] = document::share(std::move(item));
    portrait_only.timeline.media = document::share_list<document::MediaItem>(std::move(media));
    f.open(std::nullopt, std::move(portrait_only));
    f.w.run([](EditorCx& cx) {
        // Marker 5 does not exist in this project. It is written straight into the selection
        // because `set_selection` would prune it, and it would vanish if the lesson stored any new
        // selection.
        cx.editor.active_document()->edits.selection.marker = 5;
        prepare_framing_lesson(cx);
    });
    EXPECT_EQ(f.w.editor().active_document()->edits.selection.marker, 5u);
    EXPECT_EQ(f.w.editor().inspector_tab, 0);
}

}  // namespace
}  // namespace vantor_app::editor
