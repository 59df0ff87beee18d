#pragma once
// What the sheet tests share: clicking an element of the editor's window by its id and whether
// a sheet with an OK button is open.

#include <gtest/gtest.h>

#include <string>

#include "editor_files_fixture.hpp"

namespace vantor_app::editor::testing {

// Clicks the centre of the element whose id ends with `suffix`, then draws.
inline void click(FilesWindow& f, const std::string& suffix) {
    f.w.window->settle();
    const auto b = dump_bounds(f.w.window->dump(), suffix);
    ASSERT_TRUE(b) << suffix;
    f.w.window->simulate_click(
        platform::ui::Point{float((*b)[0] + (*b)[2] / 2), float((*b)[1] + (*b)[3] / 2)});
    f.w.test.run_until_parked();
    f.w.window->settle();
}

inline bool sheet_open(FilesWindow& f) {
    f.w.window->settle();
    return dump_bounds(f.w.window->dump(), "sheet-ok").has_value();
}

}  // namespace vantor_app::editor::testing
