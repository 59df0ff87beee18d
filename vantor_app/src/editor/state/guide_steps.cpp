/*
 * Tracks progress through the running guide and points a hint at the next open step. Editor
 * actions report a step by name to complete_guide_step, which marks it done and calls
 * offer_next_guide_step to move the hint. The guide and the hint are app-wide globals, so windows
 * are refreshed after they change.
 */
#include "vantor_app/editor/state/guide_steps.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "shell/preference_updates.hpp"
#include "ui/theme/tip.hpp"
#include "vantor_app/editor/state/guide.hpp"
#include "vantor_app/editor/state/new_project.hpp"

namespace vantor_app::editor {

namespace {

namespace pui = platform::ui;

// The element of the window that performs each step.
constexpr std::array<std::pair<std::string_view, std::string_view>, 16> step_targets{{
    {"import", "import"},
    {"place", "timeline-area"},
    {"split", "split-here"},
    {"title", "left-tabs"},
    {"captions", "captions-button"},
    {"music", "workspace"},
    {"arrange", "timeline-area"},
    {"trim", "timeline-area"},
    {"colour", "workspace"},
    {"marker", "timeline-area"},
    {"effect", "left-tabs"},
    {"transition", "left-tabs"},
    {"delete", "timeline-area"},
    {"export", "export"},
    {"play", "play"},
    {"speed", "timeline-area"},
}};

// The key of the tab in view's goal; none without a tab or a goal.
std::optional<std::string> active_guide_key(const Editor& editor) {
    // The prefix and the row id must be put together just as in guide_of_goal, or the comparison
    // of keys in complete_guide_step never matches.
    const OpenDocument* tab = editor.active_document();
    if (!tab || !tab->goal) return std::nullopt;
    const std::optional<StarterGoal> goal = starter_goal(*tab->goal);
    if (!goal) return std::nullopt;
    return "vantor-" + std::string(goal_row(*goal).id);
}

}  // namespace

void complete_guide_step(EditorCx& cx, std::string_view step) {
    const std::optional<std::string> key = active_guide_key(cx.editor);
    if (!key) return;
    const EditorGuide* guide = running_guide(cx.app());
    // Ignores steps reported from a tab whose goal is not the one being guided, and steps that are
    // already done, so callers may report an action each time it happens.
    if (!guide || guide->key != *key || guide->done.contains(std::string(step))) return;
    cx.app().update_global<EditorGuide>(
        [&](EditorGuide& running, pui::App&) { running.done.emplace(step); });
    cx.app().refresh_windows();
    offer_next_guide_step(cx);
}

std::optional<std::string> current_guide_key(pui::App& app) {
    const EditorGuide* guide = running_guide(app);
    if (!guide) return std::nullopt;
    return guide->key;
}

// The hint is dismissed even when no guide is running.
void end_guide(EditorCx& cx) {
    if (running_guide(cx.app())) {
        cx.app().set_global(EditorGuide{});
        cx.app().refresh_windows();
    }
    shell::dismiss_guide_hint(cx.app());
}

void offer_next_guide_step(EditorCx& cx) {
    const EditorGuide* guide = running_guide(cx.app());
    if (guide && ui::show_guides_enabled(cx.app())) {
        // Steps may be done out of order: with import and split done out of import, place and
        // split, place is offered.
        const auto next = std::ranges::find_if(
            guide->steps, [&](const GuideStep& step) { return !guide->done.contains(step.id); });
        if (next != guide->steps.end()) {
            const std::string target(guide_step_target(next->id).value_or(""));
            const shell::GuideHintGlobal* shown = cx.app().try_global<shell::GuideHintGlobal>();
            // The global is written only when the step or target differs, so repeated calls do not
            // refresh the windows for nothing.
            if (!shown || !shown->hint || shown->hint->step != next->id ||
                shown->hint->target != target) {
                cx.app().set_global(shell::GuideHintGlobal{shell::GuideHint{next->id, target}});
                cx.app().refresh_windows();
            }
            return;
        }
    }
    // Reached with no running guide, with guides switched off or with all steps done.
    shell::dismiss_guide_hint(cx.app());
}

// The view refers to the constant table, so it stays valid for the whole run.
std::optional<std::string_view> guide_step_target(std::string_view step) {
    const auto row = std::ranges::find(step_targets, step,
                                       &std::pair<std::string_view, std::string_view>::first);
    if (row == step_targets.end()) return std::nullopt;
    return row->second;
}

}  // namespace vantor_app::editor
