#include "vantor_app/editor/state/sheet_starts.hpp"

#include <utility>

#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

void open_sheet(EditorCx& cx, SheetStart start) {
    sheet_hooks(cx.app()).open(cx, std::move(start));
}

}  // namespace vantor_app::editor
