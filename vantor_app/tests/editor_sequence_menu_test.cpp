// The tool row's sequence menu in the advanced mode: the project's sequences in order, a pick
// that shows one without an undo step, "New Sequence…" opening the sequence sheet, and its
// pictures.

#include <gtest/gtest.h>

#include <string>

#include "golden_picture.hpp"
#include "panel_dump.hpp"
#include "sheet_fixture.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "ui/theme/appearance.hpp"

namespace vantor_app::editor {
namespace {

using testing::click;
using testing::dump_node;
using testing::dump_text;
using testing::FilesWindow;

// "Main" in view, then "Trailer" and "Teaser".
document::Project three_sequences() {
    // The sequence a project is made with is the active one; adding others to the list below
    // leaves it in view.
    document::Project project =
        document::Project::with_sequence("Main", document::VideoFormat{1920, 1080, {30, 1}});
    auto& sequences = document::make_mut(project.timeline.sequences);
    for (const char* name : {"Trailer", "Teaser"}) {
        // The id is drawn in a statement of its own because C++ does not fix the order in which
        // arguments are evaluated, and the call below also uses next_id.
        const std::uint64_t id = ++project.timeline.next_id;
        sequences.push_back(document::share(document::Sequence::with_default_tracks(
            id, project.timeline.next_id, name, document::VideoFormat{1080, 1920, {30, 1}})));
    }
    return project;
}

// Turns a place in the menu into an id, since the project records the active sequence by id.
std::uint64_t sequence_id(const OpenDocument& tab, std::size_t position) {
    return (*tab.project().timeline.sequences)[position]->id;
}

// The menu has no flag to ask here, so its "New Sequence…" row in the dump stands for it. The
// window is settled first; otherwise the dump could still show the state before a click.
bool menu_open(FilesWindow& f) {
    f.w.window->settle();
    return dump_node(f.w.window->dump(), "sequence-new") != nullptr;
}

// Picks one sequence, picks the same one again, then takes the row for a new one. Showing a
// sequence changes project.active without adding to the history, so undo does not step through
// views.
TEST(SequenceMenu, ListsTheSequencesInOrderAndAPickShowsOneWithoutAStep) {
    FilesWindow f;
    ui::set_advanced_mode(true, f.w.app());
    const DocumentId id = f.w.open(three_sequences());
    f.w.window->resize({1400, 800});
    EXPECT_FALSE(menu_open(f));
    click(f, "sequence-button");
    ASSERT_TRUE(menu_open(f));
    // One dump serves all the rows, so they are read from the same drawing.
    const base::JsonValue dump = f.w.window->dump();
    EXPECT_EQ(dump_text(dump, "sequence-0"), "Main");
    EXPECT_EQ(dump_text(dump, "sequence-1"), "Trailer");
    EXPECT_EQ(dump_text(dump, "sequence-2"), "Teaser");
    EXPECT_FALSE(dump_node(dump, "sequence-3"));
    // The dump joins a row's icon path and its label without a space.
    EXPECT_EQ(dump_text(dump, "sequence-new"), "icons/plus.svgNew Sequence…");

    // Counted before the picks and compared after both, so a step added by either would show.
    const std::size_t steps = f.tab(id)->edits.history.steps().size();
    click(f, "sequence-1");
    EXPECT_FALSE(menu_open(f)) << "a pick closes the menu";
    EXPECT_EQ(f.tab(id)->project().active, sequence_id(*f.tab(id), 1));
    EXPECT_EQ(f.tab(id)->edits.history.steps().size(), steps) << "showing is not an edit";
    // Only the end is compared, because the button's text may hold more in front of the name.
    EXPECT_TRUE(dump_text(f.w.window->dump(), "sequence-button").ends_with("Trailer"));

    // The sequence in view again changes nothing.
    click(f, "sequence-button");
    click(f, "sequence-1");
    EXPECT_EQ(f.tab(id)->project().active, sequence_id(*f.tab(id), 1));
    EXPECT_EQ(f.tab(id)->edits.history.steps().size(), steps);

    // "New Sequence…" opens the sequence sheet for a new sequence.
    click(f, "sequence-button");
    click(f, "sequence-new");
    EXPECT_FALSE(menu_open(f));
    ASSERT_TRUE(testing::sheet_open(f));
    EXPECT_EQ(dump_text(f.w.window->dump(), "sheet-ok"), "Create");
}

// The button needs both the advanced mode and a tab. Each window here lacks exactly one of them,
// so neither condition can hide a failure of the other.
TEST(SequenceMenu, TheSimpleModeAndAWindowWithoutATabHaveNone) {
    FilesWindow simple;
    ui::set_advanced_mode(false, simple.w.app());
    simple.w.open(three_sequences());
    simple.w.window->settle();
    EXPECT_FALSE(dump_node(simple.w.window->dump(), "sequence-button"));
    FilesWindow empty;
    ui::set_advanced_mode(true, empty.w.app());
    empty.w.window->settle();
    EXPECT_FALSE(dump_node(empty.w.window->dump(), "sequence-button"));
}

// A fresh window for each appearance keeps the open menu and the pointer of one picture out of the
// next.
TEST(SequenceMenu, PicturesOfTheOpenMenuInLightAndDark) {
    for (const ui::Appearance appearance : {ui::Appearance::Light, ui::Appearance::Dark}) {
        testing::EditorWindow w(shell::RecentFiles{}, true);
        ui::set_appearance(appearance, w.app());
        ui::set_advanced_mode(true, w.app());
        w.open(three_sequences());
        // The size is fixed because the picture is compared with a stored one.
        w.window->resize({1100, 760});
        w.window->settle();
        const auto button = testing::dump_bounds(w.window->dump(), "sequence-button");
        ASSERT_TRUE(button);
        // Clicks the middle of the button: left plus half the width, top plus half the height.
        w.window->simulate_click(platform::ui::Point{float((*button)[0] + (*button)[2] / 2),
                                                     float((*button)[1] + (*button)[3] / 2)});
        w.test.run_until_parked();
        // Moves the pointer off the menu into the corner, so no row is drawn as hovered.
        w.window->simulate_mouse_move({2, 2});
        w.window->settle();
        vantor_app::testing::expect_golden(
            *w.window, std::string("sequence-menu") +
                           (appearance == ui::Appearance::Dark ? "-dark" : "-light"));
    }
}

}  // namespace
}  // namespace vantor_app::editor
