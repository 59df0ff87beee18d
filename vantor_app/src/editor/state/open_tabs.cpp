/*
 * Switches, closes and opens document tabs. Switching and closing stop playback while the old tab
 * is still active, then change active_tab, and finish in show_active_tab, which clears what
 * belonged to the previous view. Opening goes through add_tab, which takes the equivalent steps
 * itself.
 */
#include "vantor_app/editor/state/open_tabs.hpp"

#include <algorithm>

#include "document/recovery/recovery_session.hpp"
#include "shell/preferences.hpp"
#include "vantor_app/editor/state/media_links.hpp"
#include "vantor_app/editor/state/monitor/playback.hpp"
#include "vantor_app/editor/state/new_project.hpp"
#include "vantor_app/editor/state/tabs.hpp"

namespace vantor_app::editor {
namespace {

// The steps after another tab (or none) came into view.
void show_active_tab(EditorCx& cx) {
    Editor& editor = cx.editor;
    editor.focus_request = editor.active_tab.has_value();
    editor.pending_drag.reset();
    editor.frame_view.clear_frame();
    dismiss_stale_toast(cx);
    refresh_media_links(cx);
    refresh_unsaved_flag(editor);
    cx.notify();
}

}  // namespace

void activate_tab(EditorCx& cx, std::size_t index) {
    Editor& editor = cx.editor;
    // Choosing the tab already in view changes nothing, so its playback goes on.
    if (index >= editor.tabs.size() || editor.active_tab == index) return;
    monitor::stop_playback(cx);
    editor.active_tab = index;
    show_active_tab(cx);
}

void close_tab(EditorCx& cx, std::size_t index) {
    Editor& editor = cx.editor;
    if (index >= editor.tabs.size()) return;
    monitor::stop_playback(cx);
    // The id is copied out because the erase destroys the tab, and the recovery slot is discarded
    // by id afterwards.
    const DocumentId id = editor.tabs[index].document_id;
    editor.tabs.erase(editor.tabs.begin() + static_cast<std::ptrdiff_t>(index));
    document::discard_recovery_slot(id);
    // The erase shifts later tabs down by one. With three tabs and tab 2 active, closing tab 0
    // makes the active index 1; closing tab 2 itself selects the new last tab, also 1. Closing a
    // tab after the active one needs no change.
    if (editor.tabs.empty() || !editor.active_tab) {
        editor.active_tab.reset();
    } else if (index < *editor.active_tab) {
        --*editor.active_tab;
    } else if (index == *editor.active_tab) {
        editor.active_tab = std::min(index, editor.tabs.size() - 1);
    }
    show_active_tab(cx);
}

DocumentId open_in_tab(EditorCx& cx, document::Project project, std::string name,
                       std::optional<StarterGoalByte> goal) {
    const DocumentId id = add_tab(cx, std::move(name), std::nullopt,
                                  document::history::History(std::move(project), true), {});
    cx.editor.find_tab(id)->goal = goal;
    return id;
}

DocumentId open_preferred_project(EditorCx& cx, std::string name) {
    const std::span<const SequencePreset> presets = sequence_presets();
    const std::uint64_t preferred = shell::Preferences::global_or_default(cx.app()).sequence_preset;
    // A stored index past the end falls back to the last preset: with six presets, 9 selects index
    // 5.
    const SequencePreset& preset = presets[std::min<std::uint64_t>(preferred, presets.size() - 1)];
    return open_in_tab(cx, starter_project(preset.size, preset.rate), std::move(name),
                       std::nullopt);
}

}  // namespace vantor_app::editor
