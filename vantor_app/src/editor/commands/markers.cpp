/*
 * Adds a marker at the playhead and deletes one by id, both as edits through run_edit, whose
 * callback returns the selection that goes with the step.
 */
#include "vantor_app/editor/commands/markers.hpp"

#include <string>

#include "document/edit/markers.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/guide_steps.hpp"

namespace vantor_app::editor {

using document::history::Selection;

void on_add_marker(EditorCx& cx) {
    const OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    const document::Sequence* sequence = active_sequence(tab->project());
    // The number comes from how many markers exist now, so the same number can come up again after
    // a delete. Markers are told apart by id, not by name.
    std::string name =
        numbered_name(ui::AppText::marker_default_name, sequence ? sequence->markers->size() : 0);
    const base::Time at = tab->playhead;
    const bool added = run_edit(
        cx, ui::AppText::step_marker, [&](document::Project& p, const Selection&) -> EditOutcome {
            const document::edit::IdResult marker = document::edit::add_marker(p, at, name);
            if (!marker) return std::unexpected(marker.error());
            // The new marker becomes the whole selection, replacing whatever was selected before.
            return Selection{std::nullopt, *marker, {}};
        });
    // A refused edit must not complete the guide step.
    if (added) complete_guide_step(cx, "marker");
}

void on_marker_delete(EditorCx& cx, std::uint64_t marker) {
    run_edit(cx, ui::AppText::step_delete_marker,
             [&](document::Project& p, const Selection& current) {
                 return with_selection(document::edit::remove_markers(p, marker), current);
             });
}

}  // namespace vantor_app::editor
