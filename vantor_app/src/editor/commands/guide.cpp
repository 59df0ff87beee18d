#include "vantor_app/editor/commands/guide.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "document/edit/project_access.hpp"
#include "shell/preference_updates.hpp"
#include "ui/theme/tip.hpp"
#include "vantor_app/editor/commands/frame.hpp"
#include "vantor_app/editor/commands/view_handlers.hpp"
#include "vantor_app/editor/guide.hpp"
#include "vantor_app/editor/new_project.hpp"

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
    const OpenDocument* tab = editor.active_document();
    if (!tab || !tab->goal) return std::nullopt;
    const std::optional<StarterGoal> goal = starter_goal(*tab->goal);
    if (!goal) return std::nullopt;
    return "vantor-" + std::string(goal_row(*goal).id);
}

bool any_size(std::uint32_t, std::uint32_t) {
    return true;
}

bool landscape(std::uint32_t width, std::uint32_t height) {
    return height < width;
}

}  // namespace

void complete_guide_step(EditorCx& cx, std::string_view step) {
    const std::optional<std::string> key = active_guide_key(cx.editor);
    if (!key) return;
    const EditorGuide* guide = running_guide(cx.app());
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
        const auto next = std::ranges::find_if(
            guide->steps, [&](const GuideStep& step) { return !guide->done.contains(step.id); });
        if (next != guide->steps.end()) {
            const std::string target(guide_step_target(next->id).value_or(""));
            const shell::GuideHintGlobal* shown = cx.app().try_global<shell::GuideHintGlobal>();
            if (!shown || !shown->hint || shown->hint->step != next->id ||
                shown->hint->target != target) {
                cx.app().set_global(shell::GuideHintGlobal{shell::GuideHint{next->id, target}});
                cx.app().refresh_windows();
            }
            return;
        }
    }
    shell::dismiss_guide_hint(cx.app());
}

std::optional<std::string_view> guide_step_target(std::string_view step) {
    const auto row = std::ranges::find(step_targets, step,
                                       &std::pair<std::string_view, std::string_view>::first);
    if (row == step_targets.end()) return std::nullopt;
    return row->second;
}

void select_first_media_clip(EditorCx& cx,
                             const pui::Fn<bool(std::uint32_t, std::uint32_t)>& test) {
    const document::Project* project = active_project(cx.editor);
    const document::Sequence* sequence = project ? active_sequence(*project) : nullptr;
    if (!sequence) return;
    for (const auto& track : *sequence->video_tracks) {
        for (const document::ClipRef clip : track->clips) {
            const auto* source = std::get_if<document::MediaSource>(&clip->source);
            if (!source) continue;
            const document::MediaItem* item =
                document::edit::find_media(project->timeline.media, source->media);
            if (item && test(item->width, item->height)) {
                set_selection(cx, {std::nullopt, std::nullopt, {clip->id}});
                return;
            }
        }
    }
}

void prepare_edit_workspace(EditorCx& cx) {
    on_workspace_edit(cx);
}

void prepare_audio_workspace(EditorCx& cx) {
    on_workspace_audio(cx);
}

void prepare_titles_panel(EditorCx& cx) {
    cx.editor.left_panel_tab = 1;
    on_workspace_edit(cx);
}

void prepare_effects_panel(EditorCx& cx) {
    cx.editor.left_panel_tab = 2;
    on_workspace_edit(cx);
}

void prepare_colour_lesson(EditorCx& cx) {
    select_first_media_clip(cx, any_size);
    on_workspace_colour(cx);
}

void prepare_captions_lesson(EditorCx& cx) {
    on_show_captions(cx);
}

void prepare_speed_lesson(EditorCx& cx) {
    cx.editor.inspector_tab = 0;
    on_workspace_edit(cx);
    select_first_media_clip(cx, any_size);
}

void prepare_framing_lesson(EditorCx& cx) {
    cx.editor.inspector_tab = 0;
    on_workspace_edit(cx);
    select_first_media_clip(cx, landscape);
}

void prepare_for_guide(EditorCx& cx, GuidePreparation preparation) {
    switch (preparation) {
        case GuidePreparation::edit_workspace:
            return prepare_edit_workspace(cx);
        case GuidePreparation::titles_panel:
            return prepare_titles_panel(cx);
        case GuidePreparation::effects_panel:
            return prepare_effects_panel(cx);
        case GuidePreparation::audio_workspace:
            return prepare_audio_workspace(cx);
        case GuidePreparation::captions_lesson:
            return prepare_captions_lesson(cx);
        case GuidePreparation::colour_lesson:
            return prepare_colour_lesson(cx);
        case GuidePreparation::framing_lesson:
            return prepare_framing_lesson(cx);
        case GuidePreparation::speed_lesson:
            return prepare_speed_lesson(cx);
    }
}

}  // namespace vantor_app::editor
