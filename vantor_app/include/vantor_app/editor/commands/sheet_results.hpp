#pragma once
// What the sequence and speed sheets hand the editor, and what the editor makes of them: a new
// project, a new sequence or the active sequence's settings; a clip's speed.

#include <cstdint>
#include <optional>
#include <string>

#include "document/frame_rate.hpp"
#include "document/project.hpp"
#include "document/sequence.hpp"
#include "vantor_app/editor/state/new_project.hpp"
#include "vantor_app/editor/state/sheet_starts.hpp"

namespace vantor_app::editor {

class EditorCx;

// The sheet's name, or "Sequence 1" in the interface language when it is empty.
std::string sheet_sequence_name(const SequenceSheetResult& result);

// The format of a sequence the sheet makes: the picked size and rate (the first preset's where
// none was picked), square pixels, drop frame as the rate suits.
document::VideoFormat new_sequence_format(const SequenceSheetResult& result);

// The sequence's format after its settings sheet: a size or rate the user picked that differs
// from the sequence's replaces it, a new rate with its drop frame; everything else, the pixel
// aspect among it, stays.
document::VideoFormat settings_format(const document::VideoFormat& current,
                                      const SequenceSheetResult& result);

// Renames the project's active sequence and gives it `settings_format`; false, with nothing
// changed, when the active sequence is not found.
bool apply_sequence_settings(document::Project& project, const SequenceSheetResult& result);

// Appends a sequence with the default tracks under the sheet's name and `new_sequence_format`
// and makes it active: its id is one more than the project's counter, its tracks take the
// next four, and the counter is left at the last.
void add_sheet_sequence(document::Project& project, const SequenceSheetResult& result);

// The sheet's OK, run on the editor: the active sequence's settings (nothing without a tab in
// view) as the step "Sequence settings"; a new sequence in the tab in view ("New sequence"); or
// else a new project in a tab named after the sequence with ".vproj".
void run_editor_continuation_sequence_sheet_ok(EditorCx& cx, SequenceSheetResult result);

// The sheet's Apply, run on the editor: the ripple choice becomes the ripple_speed preference
// whatever follows; then the clip's speed changes in the tab in view as the step "Speed", a
// failure reported as a refused edit.
void run_editor_continuation_speed_sheet_ok(EditorCx& cx, SpeedSheetResult result);

}  // namespace vantor_app::editor
