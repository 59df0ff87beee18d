/*
 * Adds tabs and keeps the toast and the unsaved-work flag in step with them. toast_owner ties a
 * toast to a document and, if given, to one view revision; dismiss_stale_toast withdraws the toast
 * once that document or revision is no longer in view.
 */
#include "vantor_app/editor/state/tabs.hpp"

#include <algorithm>

#include "shell/quit_guard.hpp"
#include "ui/theme/toast.hpp"
#include "vantor_app/editor/state/media_links.hpp"
#include "vantor_app/editor/state/monitor/playback.hpp"

namespace vantor_app::editor {

DocumentId add_tab(EditorCx& cx, std::string name, std::optional<std::filesystem::path> path,
                   document::history::History history, document::container::ProjectFileData kept) {
    Editor& editor = cx.editor;
    // Playback stops before active_tab moves, while the tab that was playing is still the one in
    // view.
    monitor::stop_playback(cx);
    const DocumentId id = editor.next_document_id++;
    editor.tabs.emplace_back(id, std::move(name), std::move(path), std::move(history),
                             std::move(kept));
    editor.active_tab = editor.tabs.size() - 1;
    editor.focus_request = true;
    editor.pending_drag.reset();
    editor.frame_view.clear_frame();
    dismiss_stale_toast(cx);
    refresh_media_links(cx);
    // A document that starts out with unsaved content is autosaved at once, without waiting for an
    // edit.
    if (!editor.tabs.back().clean()) cx.write_autosave(editor.tabs.size() - 1);
    refresh_unsaved_flag(editor);
    cx.notify();
    return id;
}

// Call this after the toast has been shown: the host's next_id is kept as a stamp, and
// dismiss_stale_toast later compares it to see whether another toast has come up.
void own_shown_toast(EditorCx& cx, DocumentId document,
                     std::optional<std::uint64_t> view_revision, std::string message) {
    const auto* host = cx.app().try_global<ui::ToastHost>();
    cx.editor.toast_owner =
        ToastOwner{view_revision, document, host ? std::optional(host->next_id) : std::nullopt,
                   std::move(message)};
}

void show_toast_about(EditorCx& cx, DocumentId document, ui::Toast toast) {
    // The text is copied first because the toast is moved away when shown.
    std::string message = toast.message;
    ui::show_toast(std::move(toast), cx.app());
    // A toast about a document not in view is still shown, but leaves toast_owner as it was.
    const OpenDocument* active = cx.editor.active_document();
    if (active && active->document_id == document)
        own_shown_toast(cx, document, std::nullopt, std::move(message));
}

void dismiss_stale_toast(EditorCx& cx) {
    const std::optional<ToastOwner> owner = cx.editor.toast_owner;
    if (!owner) return;
    const OpenDocument* active = cx.editor.active_document();
    if (active && active->document_id == owner->document_id &&
        (!owner->view_revision || active->view_revision() == *owner->view_revision))
        return;
    cx.editor.toast_owner.reset();
    const auto* host = cx.app().try_global<ui::ToastHost>();
    if (!host || !host->current) return;
    // Another toast may have taken the place of the owned one and must not be dismissed. The
    // message is compared only when there was no host to take a stamp from.
    const bool same = owner->toast_id ? host->next_id == *owner->toast_id
                                      : host->current->message == owner->message;
    if (same) ui::dismiss_toast(cx.app());
}

void refresh_unsaved_flag(const Editor& editor) {
    // One unsettled tab is enough to set the flag; with no tabs it is cleared.
    shell::set_unsaved_work(
        std::ranges::any_of(editor.tabs, [](const OpenDocument& tab) { return !tab.settled(); }));
}

}  // namespace vantor_app::editor
