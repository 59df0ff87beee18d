/*
 * Turns a SheetStart variant into the matching sheet: std::visit picks the SheetOpener overload
 * for the alternative held, and that overload passes on the window, the app, the target editor and
 * the start values.
 */
#include "vantor_app/editor/views/sheets/open_sheet.hpp"

#include "vantor_app/editor/views/sheets/export_sheet.hpp"
#include "vantor_app/editor/views/sheets/queue_sheet.hpp"
#include "vantor_app/editor/views/sheets/sequence_sheet.hpp"
#include "vantor_app/editor/views/sheets/speed_sheet.hpp"

namespace vantor_app::editor::sheets {

namespace {

struct SheetOpener {
    EditorCx& cx;

    void operator()(const ExportSheetStart& start) const {
        open_export_sheet_view(cx.window, cx.app(), cx.target().editor, start);
    }
    void operator()(const QueueSheetStart&) const {
        open_queue_sheet_view(cx.window, cx.app(), cx.target().editor);
    }
    // Takes a mutable reference so the start can be moved on; this works because open_sheet_view
    // visits its own by-value copy.
    void operator()(SequenceSheetStart& start) const {
        open_sequence_sheet_view(cx.window, cx.app(), cx.target().editor, std::move(start));
    }
    void operator()(const SpeedSheetStart& start) const {
        open_speed_sheet_view(cx.window, cx.app(), cx.target().editor, start);
    }
};

}  // namespace

void open_sheet_view(EditorCx& cx, SheetStart start) {
    std::visit(SheetOpener{cx}, start);
}

}  // namespace vantor_app::editor::sheets
