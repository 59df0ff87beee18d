// The speed and sequence sheets in the editor's window: what they open with, what their rows,
// segments and buttons change, and what Apply, Create and Cancel hand the editor.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor_files_fixture.hpp"
#include "golden_picture.hpp"
#include "panel_dump.hpp"
#include "platform/kit/init.hpp"
#include "platform/ui/div.hpp"
#include "project_builder.hpp"
#include "sheet_fixture.hpp"
#include "shell/preference_updates.hpp"
#include "ui/theme/appearance.hpp"
#include "ui/theme/colours.hpp"
#include "vantor_app/editor/state/sheet_starts.hpp"
#include "vantor_app/editor/views/panels/drag_label.hpp"
#include "vantor_app/editor/views/sheets/openers.hpp"
#include "vantor_app/editor/views/sheets/sequence_sheet.hpp"
#include "vantor_app/editor/views/sheets/speed_sheet.hpp"

namespace vantor_app::editor::sheets {
namespace {

namespace pui = platform::ui;
using base::Time;
using document::FrameRate;
using testing::click;
using testing::dump_bounds;
using testing::FilesWindow;
using testing::sheet_open;

// Returns the first sequence in the list, whichever one is active. The result refers into the
// tab's project, so fetch it again after an edit.
const document::Sequence& sequence(const OpenDocument& tab) {
    return *(*tab.project().timeline.sequences)[0];
}

// A project with clip 1000 on V1 at `ratio`, selected.
DocumentId open_with_clip(FilesWindow& f, double ratio) {
    // Track 2 is V1. The clip runs from 0 s to 10 s and is the first on its track, which clip_1000
    // relies on.
    ai::testing::ProjectBuilder builder;
    builder.clip(2, 1000, Time{0}, Time{10}).speed.ratio = ratio;
    const DocumentId id = f.w.open(builder.build());
    // The speed command acts on the selected clip and opens no sheet without one, so the selection
    // has to be in place before a test calls it.
    f.w.run([](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.active_document();
        tab.edits.selection.clips = {1000};
        // The builder's media item has no file; the pictures show it as present.
        tab.missing_media.clear();
    });
    return id;
}

// Finds the clip by position, not by id: first sequence, first video track, first clip. It holds
// only for projects made by open_with_clip.
const document::ClipBody& clip_1000(const OpenDocument& tab) {
    return *(*sequence(tab).video_tracks)[0]->clips[0];
}

// The kit's editing keys (select all, Backspace, Enter in an input), as the program binds them.
void bind_input_keys(FilesWindow& f) {
    f.w.app().bind_keys(platform::kit::key_bindings());
}

// Falls back to the default when no preference has been stored, so it can be read before the first
// Apply.
bool ripple_preference(FilesWindow& f) {
    return shell::Preferences::global_or_default(f.w.app()).ripple_speed;
}

TEST(Sheets, EachOpensAsTheTopDialogAtItsWidthAndEnterRunsItsPrimaryButton) {
    // The speed row starts at 200 percent while the clip plays at a ratio of 1.0, so that Apply
    // has a change to commit.
    const struct {
        const char* name;
        SheetStart start;
        float width;
    } cases[] = {
        {"sequence", SequenceSheetStart{SequenceSheetMode::new_project, "Sequence 1", 0, 2}, 560},
        {"speed", SpeedSheetStart{.clip = 1000, .percent = 200}, 460},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FilesWindow f;
        bind_input_keys(f);
        const DocumentId id = open_with_clip(f, 1.0);
        f.w.run([&](EditorCx& cx) { open_sheet(cx, c.start); });
        f.w.window->settle();
        const auto dialog = dump_bounds(f.w.window->dump(), "kit-dialog");
        ASSERT_TRUE(dialog);
        EXPECT_EQ((*dialog)[2], c.width);
        // Counted once the sheet is open, so only what Enter does can add to either number.
        const std::size_t tabs = f.w.editor().tabs.size();
        const std::size_t steps = f.tab(id)->edits.history.steps().size();
        ASSERT_TRUE(f.w.window->simulate_keystrokes("enter"));
        f.w.test.run_until_parked();
        EXPECT_FALSE(sheet_open(f));
        // Create made a project; Apply made the speed step.
        EXPECT_EQ(f.w.editor().tabs.size() + f.tab(id)->edits.history.steps().size(),
                  tabs + steps + 1);
    }
}

// A screen reader finds each sheet's dialog by its heading, its close button as "Close", its
// choice of segments by the heading above it and the sequence's name field by its label.
TEST(Sheets, EachDialogIsNamedByItsHeadingAndItsControlsByTheirLabels) {
    const struct {
        const char* name;
        SheetStart start;
        const char* group;  // the segmented control's id, or null
        const char* group_name;
        const char* field;  // the text input's name, or null
    } cases[] = {
        {"New Sequence…", SequenceSheetStart{SequenceSheetMode::new_project, "Sequence 1", 0, 2},
         "seq-rate", "Frames per second", "Name"},
        {"Sequence Settings…", SequenceSheetStart{SequenceSheetMode::settings, "Sequence 1", 0, 2},
         "seq-rate", "Frames per second", "Name"},
        {"Speed…", SpeedSheetStart{.clip = 1000, .percent = 200}, "speed-presets", "Speed",
         nullptr},
        {"Export the video",
         ExportSheetStart{
             .duration = base::Time{2, 1}, .choice = "youtube_1080p", .has_range = true},
         "export-range", "Which part", nullptr},
        {"Export Queue", QueueSheetStart{}, nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FilesWindow f;
        open_with_clip(f, 1.0);
        // The sheets are opened straight from their start values, so the export sheets need no
        // export to be set up first.
        f.w.run([&](EditorCx& cx) { open_sheet(cx, c.start); });
        f.w.window->settle();
        const auto dump = f.w.window->dump();
        EXPECT_EQ(pui::dump_accessible_text(testing::dump_node(dump, "kit-dialog"), "label"),
                  c.name);
        const auto* close = testing::dump_node(dump, "kit-dialog-close");
        EXPECT_EQ(pui::dump_accessible_text(close, "role"), "button");
        EXPECT_EQ(pui::dump_accessible_text(close, "label"), "Close");
        // Rows with a null group have no segmented control to look for.
        if (c.group) {
            const auto* group = testing::dump_node(dump, c.group);
            EXPECT_EQ(pui::dump_accessible_text(group, "role"), "radio group");
            EXPECT_EQ(pui::dump_accessible_text(group, "label"), c.group_name);
        }
        // The text inputs inside the dialog (the editor's lie outside it).
        const pui::AccessibilityTree& tree = *f.w.window->window().accessibility_tree();
        std::vector<std::string> fields;
        // A lambda cannot name itself, so it is handed to itself as the first argument in order to
        // recurse through the children.
        const auto walk = [&](const auto& self, std::size_t at) -> void {
            const pui::AccessibilityNode& node = tree.nodes()[at];
            if (node.props.role == pui::Role::TextInput) fields.push_back(node.props.label);
            for (std::size_t child : node.children) self(self, child);
        };
        // The walk starts at each dialog node, which leaves out the editor's own inputs. A dialog
        // nested in another would be walked twice and its field listed twice.
        for (std::size_t i = 0; i < tree.nodes().size(); ++i)
            if (tree.nodes()[i].props.role == pui::Role::Dialog) walk(walk, i);
        // Comparing whole lists also catches an input too many: a sheet without a named field must
        // have none at all.
        EXPECT_EQ(fields, c.field ? std::vector<std::string>{c.field} : std::vector<std::string>{});
    }
}

TEST(SpeedSheet, APresetIsSelectedWithinAHundredthOfAPercent) {
    // The presets met here are 25, 50, 100 and 400 percent at indexes 0, 1, 2 and 4. 50.009 is
    // 0.009 away from 50 and still selects index 1, while 49.98 is 0.02 away and selects none.
    const struct {
        double percent;
        std::optional<std::size_t> index;
    } cases[] = {{100, 2},         {25, 0},
                 {400, 4},         {33.33, std::nullopt},
                 {50.009, 1},      {49.98, std::nullopt},
                 {5, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(speed_preset_index(c.percent), c.index) << c.percent;
}

TEST(SpeedSheet, ApplyGivesTheClipThePresetInOneStepAndKeepsTheRippleChoice) {
    FilesWindow f;
    const DocumentId id = open_with_clip(f, 1.0);
    f.w.run([](EditorCx& cx) { on_speed_dialog(cx); });
    ASSERT_TRUE(sheet_open(f));
    // Read before the toggle and compared with its opposite afterwards, so the test holds
    // whichever way the preference starts.
    const bool ripple = ripple_preference(f);
    click(f, "speed-presets/4");
    click(f, "speed-ripple");
    // Counted after the picks and before Apply, so the one step expected below has to come from
    // Apply itself.
    const std::size_t steps = f.tab(id)->edits.history.steps().size();
    click(f, "sheet-ok");
    EXPECT_FALSE(sheet_open(f));
    const OpenDocument& tab = *f.tab(id);
    // Preset 4 is 400 percent, which the clip stores as a ratio of 4.0.
    EXPECT_DOUBLE_EQ(clip_1000(tab).speed.ratio, 4.0);
    ASSERT_EQ(tab.edits.history.steps().size(), steps + 1);
    EXPECT_EQ(document::history::label_text(tab.edits.history.steps().back().label), "Speed");
    EXPECT_EQ(ripple_preference(f), !ripple);
}

TEST(SpeedSheet, CancelChangesNeitherTheClipNorTheRippleChoice) {
    FilesWindow f;
    // 33.33 percent matches no preset, so a sheet that wrote back a rounded or preset speed on
    // Cancel would change this ratio.
    const DocumentId id = open_with_clip(f, 0.3333);
    f.w.run([](EditorCx& cx) { on_speed_dialog(cx); });
    const bool ripple = ripple_preference(f);
    // Both controls are changed before Cancel, because a sheet that was not touched would pass
    // even if it saved its choices as they were made.
    click(f, "speed-presets/1");
    click(f, "speed-ripple");
    click(f, "sheet-cancel");
    EXPECT_FALSE(sheet_open(f));
    EXPECT_DOUBLE_EQ(clip_1000(*f.tab(id)).speed.ratio, 0.3333);
    EXPECT_EQ(ripple_preference(f), ripple);
}

TEST(SpeedSheet, WithoutASelectedClipNoSheetOpens) {
    FilesWindow f;
    open_with_clip(f, 1.0);
    f.w.run([](EditorCx& cx) {
        // open_with_clip selects the clip, so the selection has to be emptied before the command
        // runs.
        cx.editor.active_document()->edits.selection.clips.clear();
        on_speed_dialog(cx);
    });
    EXPECT_FALSE(sheet_open(f));
    EXPECT_EQ(f.toast(), "Select a clip first.");
}

TEST(SequenceSheet, OpensWithTheSequenceInViewOrThePreference) {
    // The three sequences cover the ways of matching: 2560 by 1440 at 48 fits no preset and no
    // rate, while the other two fit one of each.
    document::Sequence odd = document::Sequence::create(1, "Odd", {2560, 1440, {48, 1}});
    document::Sequence hd = document::Sequence::create(1, "Film", {1920, 1080, {24000, 1001}});
    document::Sequence square = document::Sequence::create(1, "Sq", {1080, 1080, {60, 1}});
    // The last two numbers of a start are the indexes of the size preset and of the rate. With a
    // sequence in view the settings ignore the preference: the odd one gets no preset although
    // preference 3 is given. A new project ignores the sequence in view instead and takes preset 2
    // with that preset's rate 4. Preference 9 is past the end and becomes the last preset, 5, with
    // rate 2.
    const struct {
        const char* name;
        SequenceSheetMode mode;
        const document::Sequence* active;
        std::uint64_t preference;
        SequenceSheetStart start;
    } cases[] = {
        {"settings, nothing equal",
         SequenceSheetMode::settings,
         &odd,
         3,
         {SequenceSheetMode::settings, "Odd", std::nullopt, std::nullopt}},
        {"settings, HD at 23.976",
         SequenceSheetMode::settings,
         &hd,
         3,
         {SequenceSheetMode::settings, "Film", 0, 0}},
        {"settings, square at 60",
         SequenceSheetMode::settings,
         &square,
         0,
         {SequenceSheetMode::settings, "Sq", 4, 7}},
        {"settings without a sequence",
         SequenceSheetMode::settings,
         nullptr,
         2,
         {SequenceSheetMode::settings, "Sequence 1", 2, 4}},
        {"new project, vertical",
         SequenceSheetMode::new_project,
         &odd,
         2,
         {SequenceSheetMode::new_project, "Sequence 1", 2, 4}},
        {"new sequence, past the last",
         SequenceSheetMode::new_sequence,
         nullptr,
         9,
         {SequenceSheetMode::new_sequence, "Sequence 1", 5, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The start is worked out from its three arguments alone, so these rows need no window.
        const SequenceSheetStart start = sequence_sheet_start(c.mode, c.active, c.preference);
        EXPECT_EQ(start.mode, c.start.mode);
        EXPECT_EQ(start.name, c.start.name);
        EXPECT_EQ(start.preset, c.start.preset);
        EXPECT_EQ(start.rate, c.start.rate);
    }
}

TEST(SequenceSheet, ApplyingSettingsKeepsWhatTheUserDidNotPick) {
    FilesWindow f;
    document::Project project = document::Project::with_sequence("Odd", {2560, 1440, {48, 1}});
    // The list and the sequence in it are shared, so each needs its own make_mut before the pixel
    // aspect can be written.
    document::make_mut(document::make_mut(project.timeline.sequences)[0]).video.pixel_aspect = {4,
                                                                                                3};
    const DocumentId id = f.w.open(std::move(project));
    // A copy, not a reference, because applying the sheet may replace the sequence it was read
    // from.
    const document::VideoFormat before = sequence(*f.tab(id)).video;
    f.w.run([](EditorCx& cx) { on_sequence_settings(cx); });
    // Nothing has been picked, and the format fits no preset, so confirming must not fall back to
    // a preset's size or rate.
    click(f, "sheet-ok");
    EXPECT_EQ(sequence(*f.tab(id)).video, before);

    f.w.run([](EditorCx& cx) { on_sequence_settings(cx); });
    // Rate 2 is 25 frames per second. Picking only the rate must leave the width and the 4:3 pixel
    // aspect as they were.
    click(f, "seq-rate/2");
    click(f, "sheet-ok");
    const document::VideoFormat after = sequence(*f.tab(id)).video;
    EXPECT_EQ(after.rate, (FrameRate{25, 1}));
    EXPECT_EQ(after.width, 2560u) << "the size was not picked";
    EXPECT_EQ(after.pixel_aspect, (std::array<std::uint32_t, 2>{4, 3}));
}

TEST(SequenceSheet, APresetBringsItsRateAndCreateOpensTheProjectInATab) {
    FilesWindow f;
    bind_input_keys(f);
    f.w.run([](EditorCx& cx) { on_new_sequence(cx); });
    click(f, "seq-preset-4");
    // This rate is picked between two presets on purpose: preset 5 must replace it with its own 25
    // frames per second, not keep the 24000/1001 chosen by hand.
    click(f, "seq-rate/0");
    click(f, "seq-preset-5");
    click(f, "seq-name");
    // The name is cleared and then filled with two spaces. A name of nothing but spaces counts as
    // empty, so the sequence gets "Sequence 1".
    ASSERT_TRUE(f.w.window->simulate_keystrokes("cmd-a backspace space space"));
    click(f, "sheet-ok");
    ASSERT_EQ(f.w.editor().tabs.size(), 1u) << "a new sequence without a project makes one";
    const OpenDocument& tab = f.w.editor().tabs[0];
    EXPECT_EQ(sequence(tab).video.width, 1280u);
    EXPECT_EQ(sequence(tab).video.height, 720u);
    EXPECT_EQ(sequence(tab).video.rate, (FrameRate{25, 1}));
    EXPECT_EQ(sequence(tab).name, "Sequence 1");
}

// The sizes are one tab stop whose arrows, Home and End choose a preset with its rate.
TEST(SequenceSheet, TheKeyboardReachesTheSizesAndItsKeysChooseOne) {
    FilesWindow f;
    bind_input_keys(f);
    f.w.run([](EditorCx& cx) { on_new_sequence(cx); });
    // The keys go to whatever has the focus, so the list of sizes has to be reached by Tab before
    // the first of them is sent.
    ASSERT_TRUE(testing::tab_to(*f.w.window, "seq-presets"));
    // End, Down and the two Ups try the moves around the last size. Home then goes back to the
    // first, index 0, and three Downs end at index 3, the 1080 by 1350 preset at 30 frames per
    // second.
    for (const char* key : {"end", "down", "up", "up", "home", "down", "down", "down"}) {
        ASSERT_TRUE(f.w.window->simulate_keystrokes(key));
        // Draws the sheet again after each key, so the next key acts on the choice the last one
        // made.
        f.w.window->settle();
    }
    click(f, "sheet-ok");
    ASSERT_EQ(f.w.editor().tabs.size(), 1u);
    const OpenDocument& tab = f.w.editor().tabs[0];
    EXPECT_EQ(sequence(tab).video.width, 1080u) << "Portrait 4:5";
    EXPECT_EQ(sequence(tab).video.height, 1350u);
    EXPECT_EQ(sequence(tab).video.rate, (FrameRate{30, 1}));
}

TEST(SequenceSheet, TheNameIsWhatTheInputHoldsWhenTheSheetIsConfirmed) {
    // The input draws itself: typing does not draw the sheet again, so a name kept from the
    // sheet's last render would be the one it opened with.
    const struct {
        const char* name;
        // Keystrokes separated by spaces. The first two rows select all and delete before typing;
        // the last goes to the end and adds to the name the sheet opened with, giving "Sequence 1
        // b".
        const char* keys;
        bool by_enter;
        const char* expected;
    } cases[] = {
        {"typed, Create clicked", "cmd-a backspace t r a i l e r", false, "trailer"},
        {"typed, Enter pressed", "cmd-a backspace c u t", true, "cut"},
        {"appended, Enter pressed", "end space b", true, "Sequence 1 b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FilesWindow f;
        bind_input_keys(f);
        f.w.run([](EditorCx& cx) { on_new_project(cx); });
        click(f, "seq-name");
        ASSERT_TRUE(f.w.window->simulate_keystrokes(c.keys));
        if (c.by_enter)
            ASSERT_TRUE(f.w.window->simulate_keystrokes("enter"));
        else
            click(f, "sheet-ok");
        // Lets the work set off by the confirmation finish before the window is drawn and the new
        // tab is looked at.
        f.w.test.run_until_parked();
        f.w.window->settle();
        EXPECT_FALSE(sheet_open(f));
        ASSERT_EQ(f.w.editor().tabs.size(), 1u);
        EXPECT_EQ(sequence(f.w.editor().tabs[0]).name, c.expected);
    }
}

TEST(Sheets, PicturesOfTheSpeedAndSequenceSheetsInLightAndDark) {
    const struct {
        const char* name;
        // The commands themselves open the sheets, so the pictures show start values taken from
        // the open project.
        void (*open)(EditorCx&);
    } sheets[] = {{"sheet-speed", on_speed_dialog}, {"sheet-sequence", on_sequence_settings}};
    for (const auto& sheet : sheets) {
        for (const ui::Appearance appearance : {ui::Appearance::Light, ui::Appearance::Dark}) {
            FilesWindow f;
            ui::set_appearance(appearance, f.w.app());
            f.w.window->resize({1100, 760});
            // A ratio of 0.5 is 50 percent, so the speed sheet is pictured with a preset selected.
            // The same project supplies the sequence whose settings the other sheet shows.
            open_with_clip(f, 0.5);
            f.w.run([&](EditorCx& cx) { sheet.open(cx); });
            f.w.test.run_until_parked();
            f.w.window->settle();
            // The picture's name joins the sheet and the appearance, as in "sheet-speed-dark", so
            // the two loops compare four pictures.
            vantor_app::testing::expect_golden(
                *f.w.window, std::string(sheet.name) +
                                 (appearance == ui::Appearance::Dark ? "-dark" : "-light"));
        }
    }
}

// The drag label with room around it, as the pointer carries it.
struct LabelHost {
    pui::Entity<panels::DragLabel> label;
    // Aligning to the start keeps the label at its own width instead of stretching it across the
    // column, and the 24 px of padding gives it room on all sides.
    pui::AnyElement render(pui::Window&, pui::Context<LabelHost>& cx) {
        return pui::div()
            .size_full()
            .flex_col()
            .items_start()
            .p(24)
            .bg(ui::theme_colours(cx).background)
            .child(pui::AnyView(label))
            .into_element();
    }
};

// The empty text is pictured too, because a label without text must keep the height of a line and
// not collapse.
TEST(DragLabel, PicturesOfALabelAndOfAnEmptyOneInLightAndDark) {
    for (const char* text : {"Over the fjord.mov", ""}) {
        for (const ui::Appearance appearance : {ui::Appearance::Light, ui::Appearance::Dark}) {
            pui::TestApp test;
            ui::set_appearance(appearance, test.app());
            pui::TestWindow window = pui::open_test_window<LabelHost>(
                test, pui::WindowOptions{}, [&](pui::Window&, pui::App& a) {
                    // The label is an entity of its own and is made first, since the host needs
                    // its handle when it is built.
                    auto label = a.new_entity<panels::DragLabel>(
                        [&](pui::Context<panels::DragLabel>&) { return panels::DragLabel{text}; });
                    return a.new_entity<LabelHost>(
                        [&](pui::Context<LabelHost>&) { return LabelHost{label}; });
                });
            // 72 px of height is the host's padding of 24 above and below plus the label's 24.
            window.resize({200, 72});
            window.settle();
            const auto chip = dump_bounds(window.dump(), "drag-label");
            ASSERT_TRUE(chip);
            // Index 3 of the bounds is the height: 4 px of padding, a 16 px line and 4 px again.
            // It is checked for the empty label as well.
            EXPECT_EQ((*chip)[3], 24) << "4 + 16 + 4";
            // The first character is zero for an empty text, which is what chooses the "-empty"
            // name.
            vantor_app::testing::expect_golden(
                window, std::string("drag-label") + (*text ? "" : "-empty") +
                            (appearance == ui::Appearance::Dark ? "-dark" : "-light"));
        }
    }
}

}  // namespace
}  // namespace vantor_app::editor::sheets
