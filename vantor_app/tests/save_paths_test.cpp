/*
 * Pins how the path of a saved project is derived from the name a user chose or from a tab's name,
 * and when a save has to ask before it replaces a file. Each test walks a table of names, and the
 * last one feeds the result of project_file_path into asks_before_replacing.
 */
#include "vantor_app/editor/state/save_paths.hpp"

#include <gtest/gtest.h>

#include "base/testing/scratch_dir.hpp"
#include "ui/i18n/language.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;

// Just the last extension is replaced, so Film.tar.gz keeps its .tar, while an extension that
// already reads vproj in some letter case stays as typed.
TEST(SavePaths, TheChosenNameGetsTheProjectExtension) {
    const std::pair<fs::path, fs::path> rows[] = {
        {"/v/clip.MOV", "/v/clip.vproj"},
        {"/v/Film.mov", "/v/Film.vproj"},
        {"/v/Film", "/v/Film.vproj"},
        {"/v/a.VProj", "/v/a.VProj"},
        {"/v/Film.VPROJ", "/v/Film.VPROJ"},
        {"/v/Film.vproj", "/v/Film.vproj"},
        {"/v/Film.tar.gz", "/v/Film.tar.vproj"},
        // A name whose only dot is its first character has no extension.
        {"/v/.vproj", "/v/.vproj.vproj"},
        {"/v/Film.vprojx", "/v/Film.vproj"},
    };
    for (const auto& [chosen, written] : rows)
        EXPECT_EQ(project_file_path(chosen), written) << chosen;
}

TEST(SavePaths, TheSuggestedNameIsTheTabNamesStem) {
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"Untitled", "Untitled.vproj"},
        {"Interview.vproj", "Interview.vproj"},
        {"Interview.final.vproj", "Interview.final.vproj"},
        {"Make a short for social media.vproj", "Make a short for social media.vproj"},
        {".notes", ".notes.vproj"},
        {"", "Untitled.vproj"},
        {"..", "Untitled.vproj"},
    };
    for (const auto& [name, suggested] : rows)
        EXPECT_EQ(suggested_project_file_name(name), suggested) << name;
    // The language is not passed to the call but set beforehand, so English is put back for the
    // tests that follow.
    ui::set_ui_language(ui::UiLanguage::de);
    EXPECT_EQ(suggested_project_file_name(""), "Unbenannt.vproj");
    ui::set_ui_language(ui::UiLanguage::en);
}

TEST(SavePaths, OnlyAnotherExistingFileIsAskedAbout) {
    base::test::ScratchDir dir;
    base::test::write_file(dir / "Taken.vproj", "x");
    // The link's target is never created: a check that follows links would find nothing there, yet
    // the name is taken and has to be asked about.
    fs::create_symlink(dir / "nowhere", dir / "Dangling.vproj");
    struct Row {
        const char* chosen;
        bool asks;
    };
    const Row rows[] = {
        {"Taken.mov", true},    {"Taken", true},
        {"Dangling.mov", true}, {"Taken.vproj", false},  // the panel asked about this name itself
        {"Free.mov", false},
    };
    for (const Row& row : rows) {
        const fs::path chosen = dir / row.chosen;
        EXPECT_EQ(asks_before_replacing(chosen, project_file_path(chosen)), row.asks) << row.chosen;
    }
}

}  // namespace
}  // namespace vantor_app::editor
