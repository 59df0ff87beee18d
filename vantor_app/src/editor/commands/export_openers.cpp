// The export and queue commands that open a sheet.

#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/commands/export_commands.hpp"
#include "vantor_app/editor/state/sheet_starts.hpp"

namespace vantor_app::editor {

// Without an active sequence the command ends silently, while a sequence of zero length gets a
// toast, so the sheet opens only for a duration above zero.
void on_export(EditorCx& cx) {
    std::optional<ExportSheetStart> start = export_sheet_start(cx);
    if (!start) return;
    if (start->duration <= base::Time{}) {
        cx.show_toast(ui::app_texts(ui::AppText::export_nothing));
        return;
    }
    open_sheet(cx, std::move(*start));
}

void on_show_queue(EditorCx& cx) {
    open_sheet(cx, QueueSheetStart{});
}

}  // namespace vantor_app::editor
