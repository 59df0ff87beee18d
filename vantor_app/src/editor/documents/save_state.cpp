/*
 * Keeps a document's history, change tracking and recovery data in step with what was saved or
 * declined. save_mark is taken when a save begins and handed back to record_finished_save when it
 * ends, so edits made in between are noticed.
 */
#include "vantor_app/editor/documents/save_state.hpp"

#include "document/recovery/recovery_session.hpp"

namespace vantor_app::editor {
namespace {

void drop_recovery(std::uint32_t id, document::TabAutosave& autosave) {
    document::discard_recovery_slot(id);
    autosave.journal.reset();
    autosave.slot_written = false;
}

}  // namespace

SaveMark save_mark(const document::history::DocumentEdits& edits) {
    return {edits.edit_count, edits.history.current_serial()};
}

bool record_finished_save(std::uint32_t id, document::history::DocumentEdits& edits,
                          document::TabAutosave& autosave, SaveMark mark,
                          document::history::Instant now) {
    edits.history.mark_saved_step(mark.serial);
    // If the mark holds revision 12 and one more edit made it 13, the first change time stays, as
    // there is still something unsaved.
    if (edits.edit_count == mark.revision) {
        edits.first_change_time.reset();
        autosave.last_journal_write = now;
    }
    ++edits.change_count;
    const bool clean = !edits.history.has_unsaved_changes();
    // Recovery data goes only when the history has nothing unsaved left.
    if (clean) drop_recovery(id, autosave);
    return clean;
}

void record_declined_changes(std::uint32_t id, const document::history::DocumentEdits& edits,
                             document::TabAutosave& autosave) {
    autosave.thrown_away_edit = edits.edit_count;
    drop_recovery(id, autosave);
}

}  // namespace vantor_app::editor
