#pragma once
// What a finished save and the answer "Don't Save" leave in a tab's change tracking and its
// recovery slot. A save notes the tab's revision and the current step's serial with its
// snapshot, so that edits made while the file is written stay unsaved and the step the file
// holds is the saved one.

#include <cstdint>

#include "document/history/commit.hpp"
#include "document/recovery/tab_autosave.hpp"

namespace vantor_app::editor {

struct SaveMark {
    // The tab's revision (edit count).
    std::uint64_t revision = 0;
    // The serial of the step whose project the save writes.
    std::uint64_t serial = 0;
};

SaveMark save_mark(const document::history::DocumentEdits& edits);

// The file holds the marked step: that step is the saved one (none once it is gone). When
// nothing was committed meanwhile, the first unsaved change is cleared and the last keep is
// `now`. The view revision goes up. A tab now clean loses its recovery slot, its journal and
// its kept-safe mark. True when the tab is clean.
bool record_finished_save(std::uint32_t id, document::history::DocumentEdits& edits,
                          document::TabAutosave& autosave, SaveMark mark,
                          document::history::Instant now);

// "Don't Save": the changes are declined at the current revision, so the tab is settled until
// its next change; its journal and recovery slot go.
void record_declined_changes(std::uint32_t id, const document::history::DocumentEdits& edits,
                             document::TabAutosave& autosave);

}  // namespace vantor_app::editor
