// Markers on the editor: their numbered names in the interface language, their places among
// markers at the same time, fresh ids, the selection, and deleting one from its row.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_commands_fixture.hpp"
#include "ui/i18n/language.hpp"
#include "vantor_app/editor/commands/clip_commands.hpp"
#include "vantor_app/editor/commands/markers.hpp"

namespace vantor_app::editor {
namespace {

using testing::CommandWindow;
using testing::ProjectBuilder;
using testing::Time;

// Gives names and times in the order the sequence holds them, so comparing the result also checks
// where a new marker was put.
std::vector<std::pair<std::string, Time>> markers(CommandWindow& f) {
    std::vector<std::pair<std::string, Time>> out;
    for (const auto& m : *f.sequence().markers) out.emplace_back(m->name, m->time);
    return out;
}

TEST(EditorMarkers, AddMarkerNumbersByTheMarkersThereAreAndSelectsTheNewOne) {
    ProjectBuilder b;
    b.marker(Time{2}, "Marker 1");
    b.marker(Time{4}, "Marker 2");
    CommandWindow f(b);
    f.at(Time{2});
    // Read before the command, so that the new marker's id can be checked against it.
    const std::uint64_t next = f.tab().project().timeline.next_id;
    f.command(on_add_marker);
    // Two markers are there, so the new one is number 3. At 2 s it goes after the marker already
    // at that time and before the one at 4 s.
    EXPECT_EQ(markers(f),
              (std::vector<std::pair<std::string, Time>>{
                  {"Marker 1", Time{2}}, {"Marker 3", Time{2}}, {"Marker 2", Time{4}}}));
    const std::uint64_t added = (*f.sequence().markers)[1]->id;
    EXPECT_EQ(f.tab().edits.selection, (document::history::Selection{std::nullopt, added, {}}));
    EXPECT_EQ(added, next + 1);

    // Delete removes the selected marker; the next one is numbered by the count again and
    // takes a fresh id.
    f.command(on_delete);
    // The delete leaves two markers, so the name is Marker 3 once more, but the id moves on to
    // added + 1.
    f.at(Time{9});
    f.command(on_add_marker);
    EXPECT_EQ(markers(f).back(), std::pair(std::string("Marker 3"), Time{9}));
    EXPECT_EQ(f.sequence().markers->back()->id, added + 1) << "ids are never reused";
    EXPECT_EQ(f.sequence().markers->back()->duration, Time{});
}

TEST(EditorMarkers, TheThousandthMarkerHasFourPlainDigitsInEveryLanguage) {
    ProjectBuilder b;
    // The markers lie at 0 s to 998 s; the new one at 5000 s comes after them all, so back() finds
    // it.
    for (int i = 0; i < 999; ++i) b.marker(Time{i}, "m");
    for (const auto& [language, name] : {std::pair(ui::UiLanguage::en, "Marker 1000"),
                                         std::pair(ui::UiLanguage::hu, "1000. jelölő")}) {
        SCOPED_TRACE(name);
        ui::set_ui_language(language);
        CommandWindow f(b);
        f.at(Time{5000});
        f.command(on_add_marker);
        // The name was fixed when the marker was added, so switching back to English first does
        // not change it and leaves English for what runs next.
        ui::set_ui_language(ui::UiLanguage::en);
        EXPECT_EQ(markers(f).back().first, name);
    }
}

TEST(EditorMarkers, DeletingAMarkerThatIsGoneChangesNothing) {
    ProjectBuilder b;
    b.marker(Time{2}, "Marker 1");
    CommandWindow f(b);
    const std::uint64_t id = f.sequence().markers->front()->id;
    f.run([&](EditorCx& cx) { on_marker_delete(cx, id); });
    EXPECT_TRUE(f.sequence().markers->empty());
    // The first delete is one step. The second finds no such marker: it shows the toast and adds
    // no step.
    EXPECT_EQ(f.steps(), 1u);
    f.run([&](EditorCx& cx) { on_marker_delete(cx, id); });
    EXPECT_EQ(f.toast(), "There is nothing to change.");
    EXPECT_EQ(f.steps(), 1u);
}

}  // namespace
}  // namespace vantor_app::editor
