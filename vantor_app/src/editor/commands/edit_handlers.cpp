/*
 * Handles small editor commands for selection, preference switches and cancel. Selection changes
 * go through set_selection, while the switches are written to the app-wide preferences and not to
 * the document. on_cancel falls through to on_deselect when nothing else is open.
 */
#include "vantor_app/editor/commands/edit_handlers.hpp"

#include <array>
#include <vector>

#include "shell/preference_updates.hpp"
#include "shell/preferences.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/guide_steps.hpp"

namespace vantor_app::editor {

void on_select_all(EditorCx& cx) {
    const document::Project* project = active_project(cx.editor);
    const document::Sequence* sequence = project ? active_sequence(*project) : nullptr;
    if (!sequence) return;
    std::vector<std::uint64_t> clips;
    // Clips of both track lists go into one selection that replaces the old one; a sequence
    // without clips gives an empty selection.
    for (const document::TrackList* tracks : {&sequence->video_tracks, &sequence->audio_tracks})
        for (const auto& track : **tracks)
            for (const document::ClipRef clip : track->clips) clips.push_back(clip->id);
    set_selection(cx, {std::nullopt, std::nullopt, std::move(clips)});
}

void on_deselect(EditorCx& cx) {
    set_selection(cx, {});
}

void on_toggle_snap(EditorCx& cx) {
    shell::change_app_preferences(cx.app(), [](shell::Preferences& p) { p.snap = !p.snap; });
    // Read back after the change, so the toast names the new state.
    const bool on = shell::Preferences::global_or_default(cx.app()).snap;
    cx.show_toast(ui::app_texts(on ? ui::AppText::snap_on : ui::AppText::snap_off));
}

void on_toggle_linked(EditorCx& cx) {
    shell::change_app_preferences(cx.app(), [](shell::Preferences& p) { p.linked = !p.linked; });
}

document::TransitionKind preferred_transition_kind(std::uint8_t preference) {
    using enum document::TransitionType;
    constexpr std::array kinds{CrossDissolve, DipToBlack, DipToWhite, Wipe, Push};
    // A stored number past the end of the table falls back: 3 gives Wipe, 5 gives CrossDissolve.
    return {preference < kinds.size() ? kinds[preference] : CrossDissolve, {}};
}

// Each call takes away one layer, in this order. With a menu open over selected clips, the first
// call closes the menu and keeps the selection.
void on_cancel(EditorCx& cx) {
    if (cx.editor.open_menu != 0) {
        cx.editor.open_menu = 0;
        cx.notify();
    } else if (cx.editor.pending_drag) {
        end_pending_drag(cx);
    } else if (current_guide_key(cx.app())) {
        end_guide(cx);
    } else {
        on_deselect(cx);
    }
}

}  // namespace vantor_app::editor
