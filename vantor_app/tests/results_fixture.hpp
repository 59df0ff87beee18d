#pragma once
// What the tests of the editor's background results share: fixtures made by ffmpeg and the
// label of a tab's current undo step.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "document/history/history.hpp"
#include "vantor_app/editor/state/editor.hpp"

namespace vantor_app::editor::testing {

inline const std::string kFfmpeg = "ffmpeg -hide_banner -loglevel error -y ";

// Runs a command that makes a fixture.
inline void make(const std::string& command) {
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

inline std::string current_label(const OpenDocument& tab) {
    const auto& history = tab.edits.history;
    return std::string(document::history::label_text(history.steps()[history.current()].label));
}

}  // namespace vantor_app::editor::testing
