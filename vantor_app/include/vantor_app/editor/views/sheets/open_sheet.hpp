#pragma once
// The sheets' side of state/sheet_starts.hpp's open_sheet: the view of each start record.

#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/state/sheet_starts.hpp"

namespace vantor_app::editor::sheets {

// Makes the sheet from its start and shows it in cx's window; Enter runs its primary button.
void open_sheet_view(EditorCx& cx, SheetStart start);

}  // namespace vantor_app::editor::sheets
