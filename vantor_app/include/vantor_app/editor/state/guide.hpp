#pragma once
// The running guide of a start-screen goal, an application global: its key, title, steps and
// the steps done. The editor installs it when a goal is chosen; the guide commands tick its
// steps and end it.

#include <set>
#include <string>
#include <vector>

#include "vantor_app/editor/state/new_project.hpp"

namespace platform::ui {
class App;
}

namespace vantor_app::editor {

struct GuideStep {
    std::string id;
    // In the interface language of the moment the guide began.
    std::string text;

    friend bool operator==(const GuideStep&, const GuideStep&) = default;
};

// Ending a guide leaves one with an empty key.
struct EditorGuide {
    // "vantor-" followed by the goal's id.
    std::string key;
    std::string title;
    std::vector<GuideStep> steps;
    std::set<std::string> done;

    friend bool operator==(const EditorGuide&, const EditorGuide&) = default;
};

// The goal's guide with nothing done, its texts in the current interface language.
EditorGuide guide_of_goal(StarterGoal goal);

// The running guide, or null when none runs (no global, or one with an empty key).
const EditorGuide* running_guide(platform::ui::App& app);

}  // namespace vantor_app::editor
