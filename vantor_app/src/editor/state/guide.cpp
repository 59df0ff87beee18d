/*
 * Builds a guide from a goal's row of steps and looks up the one in progress.
 */
#include "vantor_app/editor/state/guide.hpp"

#include "platform/ui/app.hpp"

namespace vantor_app::editor {

EditorGuide guide_of_goal(StarterGoal goal) {
    const GoalRow& row = goal_row(goal);
    EditorGuide guide{
        "vantor-" + std::string(row.id), std::string(ui::app_texts(row.title)), {}, {}};
    for (std::string_view step : row.steps)
        guide.steps.push_back(
            {std::string(step), std::string(ui::app_texts(*guide_step_text(goal, step)))});
    return guide;
}

// A guide with an empty key counts as none, because end_guide stores a blank guide instead of
// removing the global.
const EditorGuide* running_guide(platform::ui::App& app) {
    const EditorGuide* guide = app.try_global<EditorGuide>();
    return guide && !guide->key.empty() ? guide : nullptr;
}

}  // namespace vantor_app::editor
