#pragma once
// Writing a tab's recovery journal from the editor at once: for a new tab that is not saved
// and for work read back from a journal. The pass over all tabs at quit is
// document::keep_for_recovery over the editor; the periodic write goes through the tick's
// background path. Main thread.

#include <cstddef>

#include "document/recovery/tab_autosave.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// Journals the tab at `index` into this run's recovery folder with the application's clocks:
// nothing to write beyond the tabs or for a settled tab; failed when the journal cannot be
// opened or written (logged); written marks the tab's journal as holding its latest state.
document::AutosaveAnswer write_autosave(EditorCx& cx, std::size_t index);

}  // namespace vantor_app::editor
