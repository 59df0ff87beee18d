// The left panel in the editor window: its tabs and the simple mode's reset, the titles, the
// transitions, the history list, and the media panel's cards, filters and clicks.

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "editor_commands_fixture.hpp"
#include "panel_dump.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "vantor_app/editor/commands/clip_commands.hpp"
#include "vantor_app/editor/commands/history_commands.hpp"
#include "vantor_app/editor/commands/media_commands.hpp"
#include "vantor_app/editor/commands/structure.hpp"
#include "vantor_app/editor/commands/view_handlers.hpp"
#include "vantor_app/editor/state/timeline/timeline_rows.hpp"
#include "vantor_app/editor/views/panels/left_panel_model.hpp"
#include "vantor_app/editor/views/panels/panel_search.hpp"

namespace vantor_app::editor::panels {
namespace {

using testing::CommandWindow;
using testing::ProjectBuilder;
namespace doc = document;
namespace pui = platform::ui;

// Tells whether the frame holds an element whose id ends in the suffix. It settles the window
// first, so a check right after a state change sees the new frame; that also means a call can
// itself bring about what drawing changes.
bool shows(CommandWindow& f, std::string_view suffix) {
    f.w.window->settle();
    return testing::dump_bounds(f.w.window->dump(), suffix).has_value();
}

// How many elements' ids start with `prefix` after the last "/".
std::size_t count_ids(const base::JsonValue& node, std::string_view prefix) {
    // A node that isn't an object counts as nothing, which ends the recursion.
    const base::JsonObject* o = node.as_object();
    if (!o) return 0;
    std::size_t n = 0;
    if (const base::JsonValue* id = o->find("id"); id && id->as_string()) {
        const std::string& path = *id->as_string();
        // For a path without "/", rfind gives npos, and npos + 1 wraps to 0, so the whole path is
        // compared.
        if (std::string_view(path).substr(path.rfind('/') + 1).starts_with(prefix)) ++n;
    }
    if (const base::JsonValue* children = o->find("children"); children && children->as_array())
        for (const base::JsonValue& child : *children->as_array()) n += count_ids(child, prefix);
    return n;
}

// Sets the tab directly instead of clicking it, because a tab may sit in the "More" menu where a
// click on the row wouldn't find it. The notify asks for a new frame.
void show_tab(CommandWindow& f, std::uint8_t tab) {
    f.run([tab](EditorCx& cx) {
        cx.editor.left_panel_tab = tab;
        cx.notify();
    });
}

TEST(LeftPanel, TheSimpleModeShowsMediaAndTheAdvancedModeKeepsIt) {
    CommandWindow f;
    ui::set_advanced_mode(true, f.w.app());
    show_tab(f, left_tab_history);
    // The selected tab is always in the row, the others may go to its "More" menu.
    EXPECT_TRUE(shows(f, "left-tabs/4"));
    EXPECT_TRUE(shows(f, "history-0"));
    // The history tab is open when the mode changes. The shows() calls below settle the window, so
    // the reset to the media tab has happened by the time the state is read.
    ui::set_advanced_mode(false, f.w.app());
    EXPECT_FALSE(shows(f, "history-0"));
    EXPECT_FALSE(shows(f, "left-tabs/3"));
    EXPECT_FALSE(shows(f, "left-tabs/4"));
    EXPECT_TRUE(shows(f, "left-tabs/2"));
    EXPECT_TRUE(shows(f, "panel-search"));
    EXPECT_EQ(f.editor().left_panel_tab, left_tab_media);
    // The old tab isn't remembered: back in the advanced mode the panel stays on media.
    ui::set_advanced_mode(true, f.w.app());
    EXPECT_EQ(f.editor().left_panel_tab, left_tab_media);
    EXPECT_FALSE(shows(f, "history-0"));
}

// Effects is among the tabs the simple mode keeps, so the command's choice isn't reset there.
TEST(LeftPanel, ShowEffectsSelectsTheEffectsTabInEitherMode) {
    for (const bool advanced : {false, true}) {
        CommandWindow f;
        ui::set_advanced_mode(advanced, f.w.app());
        f.command(on_show_effects);
        EXPECT_EQ(f.editor().left_panel_tab, left_tab_effects);
        EXPECT_TRUE(shows(f, "fx-blur.gaussian"));
    }
}

TEST(LeftPanel, ATabClickSelectsItsTab) {
    CommandWindow f;
    ui::set_advanced_mode(true, f.w.app());
    // The number in a tab's id is the byte it selects: 2 for effects, 1 for titles.
    f.click("left-tabs/2");
    EXPECT_EQ(f.editor().left_panel_tab, left_tab_effects);
    f.click("left-tabs/1");
    EXPECT_EQ(f.editor().left_panel_tab, left_tab_titles);
    EXPECT_TRUE(shows(f, "template-3"));
    EXPECT_TRUE(shows(f, "generated-1"));
}

TEST(LeftPanel, HistoryRowsWalkTheHistory) {
    ProjectBuilder b;
    b.add(2, 7, {0, 1}, {10, 1});
    CommandWindow f(b);
    ui::set_advanced_mode(true, f.w.app());
    for (int i = 0; i < 4; ++i) f.command(on_new_matte);
    // steps() gives the position in the history, not its length: it falls with each undo and
    // follows a walk.
    ASSERT_EQ(f.steps(), 4u);
    f.command(on_undo);
    f.command(on_undo);
    show_tab(f, left_tab_history);
    ASSERT_TRUE(shows(f, "history-4"));
    // After two undos the position is 2. The walk to 4 crosses two steps, yet the revision must
    // rise by one only.
    const std::uint64_t revision = f.tab().revision();
    // A copy of the whole project, kept to show that the walk really changed the document.
    const document::Project before = f.tab().project();
    f.click("history-4");
    EXPECT_EQ(f.steps(), 4u);
    // The walk installs the reached step: the document counts one change and shows its clips.
    EXPECT_EQ(f.tab().revision(), revision + 1);
    EXPECT_FALSE(f.tab().project() == before);
    EXPECT_TRUE(f.tab().project() == f.tab().edits.history.steps()[4].project);
    f.click("history-0");
    EXPECT_EQ(f.steps(), 0u);
    // Step 0 is the state before any matte was added, so track 3 has no clip.
    EXPECT_TRUE(f.clips(3).empty());
}

// A screen reader reads each row of the panel's lists as a button named by the text it shows;
// the history is a list named "History" whose step in effect is the selected one.
TEST(LeftPanel, ARowIsAButtonNamedByItsText) {
    ProjectBuilder b;
    b.add(2, 7, {0, 1}, {10, 1});
    CommandWindow f(b);
    ui::set_advanced_mode(true, f.w.app());
    f.command(on_new_matte);
    f.command(on_new_matte);
    // Two steps and one undo leave step 1 in effect, with one step before it and one that can be
    // redone. Only "history-1" may then be marked as selected.
    f.command(on_undo);
    const struct {
        std::uint8_t tab;
        const char* id;
        bool selected;
    } rows[] = {{left_tab_history, "history-0", false},
                {left_tab_history, "history-1", true},
                {left_tab_history, "history-2", false},
                {left_tab_titles, "generated-0", false},
                {left_tab_transitions, "transition-item-0", false},
                {left_tab_effects, "fx-blur.gaussian", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        show_tab(f, row.tab);
        f.w.window->settle();
        // The dump is kept in a variable because the node found in it points into it and would
        // dangle after a temporary.
        const base::JsonValue dump = f.w.window->dump();
        const base::JsonObject* node = testing::dump_node(dump, row.id);
        ASSERT_TRUE(node);
        EXPECT_EQ(pui::dump_accessible_text(node, "role"), "button");
        // What the row draws besides its text is its icons and badges.
        const std::string label = pui::dump_accessible_text(node, "label").value_or("");
        EXPECT_FALSE(label.empty());
        EXPECT_NE(testing::dump_text(*node).find(label), std::string::npos);
        // A row that reports no flag at all counts as not selected.
        EXPECT_EQ(pui::dump_accessible_flag(node, "selected").value_or(false), row.selected);
    }
    show_tab(f, left_tab_history);
    f.w.window->settle();
    const base::JsonValue dump = f.w.window->dump();
    const base::JsonObject* list = testing::dump_node(dump, "history-list");
    EXPECT_EQ(pui::dump_accessible_text(list, "role"), "list");
    EXPECT_EQ(pui::dump_accessible_text(list, "label"), "History");
}

// A history of 10,000 steps builds only the rows in view; a row scrolled to is a named button
// that walks there, and the step in effect stays the selected one.
TEST(LeftPanel, TenThousandStepsBuildOnlyTheRowsInView) {
    CommandWindow f;
    ui::set_advanced_mode(true, f.w.app());
    // The steps are pushed straight into the history, all with the same project, so no command
    // runs 9999 times. With the starting step the rows are numbered 0 to 9999.
    f.run([](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.active_document();
        const doc::Project project = tab.project();
        for (int i = 0; i < 9999; ++i)
            tab.edits.history.push_step(ui::AppText::step_add_clip, project, {}, {});
    });
    show_tab(f, left_tab_history);
    // The list opens at its top, although the step in effect is the last one, far out of view.
    ASSERT_TRUE(shows(f, "history-0"));
    EXPECT_FALSE(shows(f, "history-9999"));
    // The bounds are loose on purpose: more than 5 shows the list is filled, and fewer than 100
    // shows the rows out of view weren't built, whatever the row height.
    const std::size_t built = testing::dump_count_numbered(f.w.window->dump(), "history");
    EXPECT_GT(built, 5u);
    EXPECT_LT(built, 100u);
    const base::JsonValue top = f.w.window->dump();
    EXPECT_EQ(pui::dump_accessible_text(testing::dump_node(top, "history-list"), "role"), "list");

    // Rows are counted from 0, so 9999 is the last. Revealing it must also drop the first rows
    // from the frame.
    f.run([](EditorCx& cx) {
        cx.editor.active_document()->history_list->scroll_to_reveal_item(9999);
        cx.notify();
    });
    ASSERT_TRUE(shows(f, "history-9999"));
    EXPECT_FALSE(shows(f, "history-0"));
    const base::JsonValue end = f.w.window->dump();
    const base::JsonObject* last = testing::dump_node(end, "history-9999");
    EXPECT_EQ(pui::dump_accessible_text(last, "role"), "button");
    // Pushing a step makes it the one in effect, so the last row is selected before any click.
    EXPECT_EQ(pui::dump_accessible_flag(last, "selected").value_or(false), true);
    // Row 9990 is close enough to the end to be drawn after the scroll, which the click depends
    // on.
    f.click("history-9990");
    EXPECT_EQ(f.steps(), 9990u);
    const base::JsonValue walked = f.w.window->dump();
    EXPECT_EQ(pui::dump_accessible_flag(testing::dump_node(walked, "history-9990"), "selected"),
              true);
}

// A row drawn before the history shrank asks for a step past its end: the walk stops at the
// last step, and the document still takes that step and counts the change.
TEST(LeftPanel, AHistoryWalkThatStopsShortStillShowsWhereItStopped) {
    ProjectBuilder b;
    b.add(2, 7, {0, 1}, {10, 1});
    CommandWindow f(b);
    ui::set_advanced_mode(true, f.w.app());
    for (int i = 0; i < 4; ++i) f.command(on_new_matte);
    // Four steps and three undos leave step 1 in effect, with row 4 still in the list.
    for (int i = 0; i < 3; ++i) f.command(on_undo);
    show_tab(f, left_tab_history);
    ASSERT_TRUE(shows(f, "history-4"));
    const std::uint64_t revision = f.tab().revision();
    // The handler is called directly, as there is no row 9 to click. The history ends at step 4,
    // so the walk from 1 stops there and counts as one change.
    f.run([](EditorCx& cx) { on_history_step_pick(cx, 9); });
    EXPECT_EQ(f.steps(), 4u);
    EXPECT_EQ(f.tab().revision(), revision + 1);
    EXPECT_TRUE(f.tab().project() == f.tab().edits.history.steps()[4].project);
}

TEST(LeftPanel, ATransitionWithoutACutOnlyShowsTheToast) {
    CommandWindow f;
    ui::set_advanced_mode(true, f.w.app());
    show_tab(f, left_tab_transitions);
    // The document is kept as text: a failed transition may raise the toast but must change no
    // byte of it and add no step.
    const std::string before = f.json();
    f.click("transition-item-0");
    EXPECT_EQ(f.toast(), "There is no cut near the playhead.");
    EXPECT_EQ(f.json(), before);
    EXPECT_EQ(f.steps(), 0u);
}

TEST(LeftPanel, ATitleCardAddsItsStyleAndShowsTheTextTab) {
    CommandWindow f;
    f.w.window->resize({1600, 1400});
    show_tab(f, left_tab_titles);
    // The playhead is at 2 s, which is where the new title has to start.
    f.at({2, 1});
    f.click("template-1");
    ASSERT_EQ(f.steps(), 1u);
    ASSERT_EQ(f.selected().size(), 1u);
    // The title lands on track 3. The tuple is compared from its second field on, with the start
    // at 2 s.
    const auto clips = f.clips(3);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(std::get<1>(clips[0]), (base::Time{2, 1}));
    EXPECT_EQ(std::get<2>(clips[0]), (base::Time{4, 1}));
    // Adding a title also moves the inspector to tab 1, the Text tab, in the Edit workspace, ready
    // for typing.
    EXPECT_EQ(f.editor().inspector_tab, 1);
    EXPECT_EQ(f.editor().workspace, EditorWorkspace::Edit);
    EXPECT_TRUE(f.json().find("\"template\":\"lower_third\"") != std::string::npos);
    f.click("generated-0");
    EXPECT_EQ(f.steps(), 2u);
}

// Items are numbered from 200. The first is "cat.mov", and each third one is sound, starting with
// 202. The kind alone says so, since all the names end in ".mov". The list replaces the builder's
// own, and no clip uses these items.
doc::Project media_project(std::size_t count) {
    ProjectBuilder b;
    doc::Project project = b.build();
    std::vector<doc::Shared<doc::MediaItem>> items;
    for (std::size_t i = 0; i < count; ++i) {
        doc::MediaItem item;
        item.id = 200 + i;
        item.name = i == 0 ? "cat.mov" : "Shot " + std::to_string(i) + ".mov";
        item.kind = i % 3 == 2 ? doc::MediaKind::Audio : doc::MediaKind::Video;
        item.duration = {750, 1};
        items.push_back(doc::share(std::move(item)));
    }
    project.timeline.media = doc::share_list<doc::MediaItem>(std::move(items));
    return project;
}

TEST(MediaPanel, AThousandItemsBuildOnlyTheVisibleCards) {
    CommandWindow f(media_project(1000));
    ASSERT_TRUE(shows(f, "media-200"));
    // The prefixes end in a digit, which keeps "media-kind" and "media-empty" out of the count.
    // The panel opens at its top, so the cards in view start at 200.
    const std::size_t built = count_ids(f.w.window->dump(), "media-2") +
                              count_ids(f.w.window->dump(), "media-3") +
                              count_ids(f.w.window->dump(), "media-1");
    EXPECT_GT(built, 2u);
    EXPECT_LT(built, 100u);
}

// Puts the text into the search field's own state, as typing would leave it, then asks the editor
// for a new frame so that the cards are filtered again.
void search(CommandWindow& f, std::string text) {
    f.run([&](EditorCx& cx) {
        cx.app().update(panel_search_input(cx),
                        [&](platform::kit::TextInputState& input,
                            platform::ui::Context<platform::kit::TextInputState>& icx) {
                            input.set_text(text, icx);
                        });
        cx.notify();
    });
}

TEST(MediaPanel, SearchKindFilterAndTheEmptyStates) {
    // Four items: 200 (the cat), 201 and 203 are video, and 202 is the only sound.
    CommandWindow f(media_project(4));
    EXPECT_TRUE(shows(f, "media-kind"));
    // Capitals don't matter in a search: "CAT" finds "cat.mov".
    search(f, "CAT");
    EXPECT_TRUE(shows(f, "media-200"));
    EXPECT_FALSE(shows(f, "media-201"));
    // Blanks do matter: the query isn't trimmed, and no name contains "cat" followed by a space.
    search(f, "cat ");
    EXPECT_FALSE(shows(f, "media-200"));
    EXPECT_TRUE(shows(f, "media-empty"));
    search(f, "");
    // Sound chosen, then every sound item removed: the filter stays with no cards.
    f.click("media-kind/2");
    // The control's third segment, index 2, stores the value 1, so the segment index and the
    // stored filter aren't the same number.
    EXPECT_EQ(f.editor().media_kind_filter, 1);
    EXPECT_TRUE(shows(f, "media-202"));
    EXPECT_FALSE(shows(f, "media-201"));
    f.run([](EditorCx& cx) { remove_media(cx, 202); });
    // The kind control stays although no sound is left; without it the user couldn't leave the
    // filter that now hides every card.
    EXPECT_TRUE(shows(f, "media-kind"));
    EXPECT_TRUE(shows(f, "media-empty"));
}

TEST(MediaPanel, ADoubleClickOpensTheSourceAndASingleClickDoesNothing) {
    CommandWindow f(media_project(2));
    ASSERT_TRUE(shows(f, "media-201"));
    f.click("media-201");
    EXPECT_FALSE(f.tab().source_shown);
    const auto bounds = testing::dump_bounds(f.w.window->dump(), "media-201");
    ASSERT_TRUE(bounds);
    // The bounds are x, y, width and height, so the centre is the origin plus half the size.
    const platform::ui::Point centre{float((*bounds)[0] + (*bounds)[2] / 2),
                                     float((*bounds)[1] + (*bounds)[3] / 2)};
    // Two presses and releases at one point, with no frame or clock step between them, count as a
    // double click.
    f.w.window->simulate_mouse_down(centre);
    f.w.window->simulate_mouse_up(centre);
    f.w.window->simulate_mouse_down(centre);
    f.w.window->simulate_mouse_up(centre);
    f.w.window->settle();
    EXPECT_TRUE(f.tab().source_shown);
    // Asserted first, since the next line reads through it.
    ASSERT_TRUE(f.tab().source);
    EXPECT_EQ(f.tab().source->media, 201u);
}

// A missing element is reported with EXPECT and a zero point is returned, because GoogleTest's
// ASSERT macros can't be used in a function that returns a value.
platform::ui::Point centre_of(CommandWindow& f, std::string_view suffix) {
    f.w.window->settle();
    const auto bounds = testing::dump_bounds(f.w.window->dump(), suffix);
    EXPECT_TRUE(bounds) << suffix;
    if (!bounds) return {};
    return {float((*bounds)[0] + (*bounds)[2] / 2), float((*bounds)[1] + (*bounds)[3] / 2)};
}

// Every text the window draws, its runs joined by spaces.
std::string drawn_text(CommandWindow& f) {
    // The text comes from the painted scene and not from the element tree, so a tip floating over
    // the panel is included. A phrase is found only if it lies within one run or is split where a
    // space belongs.
    std::string text;
    for (const platform::ui::GlyphRun* run : f.w.window->scene().all<platform::ui::GlyphRun>())
        text += run->line.text + " ";
    return text;
}

// The right button opens the card's menu and nothing else: no source, no drag, no step.
TEST(MediaPanel, ASecondaryPressOnACardOpensOnlyItsMenu) {
    CommandWindow f(media_project(2));
    const platform::ui::Point at = centre_of(f, "media-201");
    const std::string before = f.json();
    f.w.window->simulate_mouse_down(at, platform::ui::MouseButton::right());
    // The pointer moves 40 points each way with the right button held, a move that would start a
    // drag with the left one.
    f.w.window->simulate_mouse_move({at.x + 40, at.y + 40}, platform::ui::MouseButton::right());
    f.w.window->simulate_mouse_up({at.x + 40, at.y + 40}, platform::ui::MouseButton::right());
    f.w.window->settle();
    EXPECT_TRUE(shows(f, "media-open"));
    EXPECT_TRUE(shows(f, "media-remove"));
    EXPECT_FALSE(f.tab().source_shown);
    EXPECT_FALSE(f.w.window->window().is_dragging());
    EXPECT_EQ(f.json(), before);
    EXPECT_EQ(f.steps(), 0u);
    // Choosing the entry does what a double click does and closes the menu.
    f.click("media-open");
    EXPECT_TRUE(f.tab().source_shown);
    EXPECT_FALSE(shows(f, "media-open"));
}

// A card's tip names the item and, for one the timeline uses, starts "Used in the timeline.",
// also while its file is missing.
TEST(MediaPanel, AUsedMissingCardsTipSaysItIsUsed) {
    ProjectBuilder b;
    b.add(2, 7, {0, 1}, {4, 1});
    doc::Project project = b.build();
    CommandWindow f(project);
    f.run([](EditorCx& cx) {
        // Media 100 is the builder's item, used by clip 7. Marking it as missing puts both
        // conditions on one card.
        cx.editor.active_document()->missing_media = {100};
        cx.notify();
    });
    ASSERT_TRUE(shows(f, "media-100"));
    f.w.window->simulate_mouse_move(centre_of(f, "media-100"));
    f.w.window->settle();
    // A tip appears only once the pointer has rested on the card, so the test's clock is moved on
    // by 600 ms instead of waiting in real time.
    f.w.test.advance_clock(std::chrono::milliseconds(600));
    f.w.test.run_until_parked();
    f.w.window->settle();
    const std::string text = drawn_text(f);
    EXPECT_NE(text.find("Used in the timeline."), std::string::npos) << text;
    // The hint to drag the item into the timeline belongs to unused media and must not stand
    // beside the used text.
    EXPECT_EQ(text.find("drag it into the timeline"), std::string::npos) << text;
}

// The used marks the frame draws follow a deleted clip, its undo and redo; a frame without an
// edit keeps the set it read.
TEST(MediaPanel, UsedMarksFollowEditsAndUndo) {
    ProjectBuilder b;
    b.add(2, 7, {0, 1}, {4, 1});
    CommandWindow f(b.build());
    // Draws a frame, then returns the set that frame left behind. The set remembers the sequences
    // it was read from, and they must be the project's current ones; with no set, the check fails
    // and an empty one is returned.
    const auto drawn = [&f]() {
        f.w.window->settle();
        const auto& used = f.tab().used_media;
        EXPECT_TRUE(used && used->sequences == f.tab().project().timeline.sequences);
        return used ? used->media : std::set<std::uint64_t>{};
    };
    ASSERT_TRUE(shows(f, "media-100"));
    EXPECT_EQ(drawn(), (std::set<std::uint64_t>{100}));
    // A set read again would hold new nodes, allocated while the old ones were still held.
    const std::uint64_t* kept = &*f.tab().used_media->media.begin();
    // A frame with no edit behind it: the sequences are unchanged, so the set must be kept as it
    // is.
    f.run([](EditorCx& cx) { cx.notify(); });
    EXPECT_EQ(drawn(), (std::set<std::uint64_t>{100}));
    EXPECT_EQ(&*f.tab().used_media->media.begin(), kept);
    // Clip 7 is the only user of item 100, so deleting it empties the set. The undo (true) brings
    // the mark back and the redo (false) removes it again, each through new sequences.
    f.select_clips({7});
    f.run([](EditorCx& cx) { on_delete(cx); });
    EXPECT_EQ(drawn(), std::set<std::uint64_t>{});
    f.run([](EditorCx& cx) { undo_redo(cx, true); });
    EXPECT_EQ(drawn(), (std::set<std::uint64_t>{100}));
    f.run([](EditorCx& cx) { undo_redo(cx, false); });
    EXPECT_EQ(drawn(), std::set<std::uint64_t>{});
}

// A card pressed and dragged in steps to `to`, then released there.
void drag_card(CommandWindow& f, std::string_view card, platform::ui::Point to) {
    const platform::ui::Point from = centre_of(f, card);
    f.w.window->simulate_mouse_down(from);
    // Eight equal moves, the last exactly at the target. Over 400 points each is 50 long, so the
    // drag starts near the card and passes over what lies between.
    for (int i = 1; i <= 8; ++i)
        f.w.window->simulate_mouse_move(
            {from.x + (to.x - from.x) * float(i) / 8, from.y + (to.y - from.y) * float(i) / 8},
            platform::ui::MouseButton::left());
    f.w.window->simulate_mouse_up(to);
    // The drop may queue work, so that is run before the frame is settled and the caller looks at
    // the document.
    f.w.test.run_until_parked();
    f.w.window->settle();
}

// A card released over the timeline's clip area places its media there as one step; released
// over the media panel, nothing.
TEST(MediaPanel, ACardDraggedOntoTheTimelinePlacesItsMediaThere) {
    CommandWindow f(media_project(2));
    f.w.window->resize({1600, 1000});
    f.w.window->settle();
    const std::string before = f.json();
    const platform::ui::Point panel = centre_of(f, "media-201");
    // The target is 60 points below the other card's centre, still over the media panel, where a
    // drop must change nothing.
    drag_card(f, "media-200", {panel.x, panel.y + 60});
    EXPECT_EQ(f.json(), before);
    // The timeline's bounds come from the last frame drawn, so the window is resized and settled
    // before they are read.
    const std::optional<platform::ui::Bounds> timeline = *f.editor().timeline_bounds;
    ASSERT_TRUE(timeline);
    // The drop is 100 points right of the track headers, hence later than 0 s, and 40 points above
    // the lower edge, inside the clip area.
    drag_card(f, "media-200",
              {timeline->origin.x + track_header_width + 100,
               timeline->origin.y + timeline->size.height - 40});
    EXPECT_EQ(f.steps(), 1u);
    std::size_t placed = 0;
    // Video and audio tracks are both searched, since the drop may place clips on either; together
    // they must still be one step.
    for (const auto* list : {&f.sequence().video_tracks, &f.sequence().audio_tracks})
        for (const auto& track : **list)
            for (const document::ClipRef clip : track->clips)
                if (const auto* source = std::get_if<doc::MediaSource>(&clip->source);
                    source && source->media == 200) {
                    ++placed;
                    EXPECT_GT(clip.start(), (base::Time{0, 1}));
                }
    // At least one, not exactly one, because the test doesn't fix how many clips a single drop
    // makes.
    EXPECT_GE(placed, 1u);
}

TEST(MediaPanel, AFolderRemovedByUndoShowsNoCard) {
    CommandWindow f(media_project(2));
    // Folders are shown only in the advanced mode, so it has to be on before the new one can be
    // clicked.
    ui::set_advanced_mode(true, f.w.app());
    f.command(on_new_bin);
    ASSERT_EQ(f.tab().project().bins.size(), 1u);
    const std::uint64_t bin = f.tab().project().bins[0].id;
    f.click("bin-" + std::to_string(bin));
    EXPECT_EQ(f.tab().open_bin, bin);
    // The undo takes the folder out of the project while the tab still has it open. No item
    // belongs to it, so the panel shows its empty state and not all the media.
    f.command(on_undo);
    EXPECT_FALSE(shows(f, "bin-" + std::to_string(bin)));
    EXPECT_FALSE(shows(f, "media-200"));
    EXPECT_TRUE(shows(f, "media-empty"));
    // Simple mode hides the folders and keeps the filter.
    ui::set_advanced_mode(false, f.w.app());
    EXPECT_FALSE(shows(f, "bin-0"));
    EXPECT_FALSE(shows(f, "media-200"));
}

}  // namespace
}  // namespace vantor_app::editor::panels
