/*
 * Opens the sheet that matches the kind of start value it is given. The choice is made by
 * overload: std::visit calls the SheetOpener operator for the alternative held, so a new kind of
 * sheet needs an operator here. The export and queue kinds only log a warning.
 */
#include "base/log.hpp"
#include "vantor_app/editor/commands/sheets.hpp"
#include "vantor_app/editor/sheets/sequence_sheet.hpp"
#include "vantor_app/editor/sheets/speed_sheet.hpp"

namespace vantor_app::editor {

namespace {

constexpr std::string_view kLogTarget = "vantor_app::editor::sheets";

struct SheetOpener {
    EditorCx& cx;

    void operator()(const ExportSheetStart&) const {
        base::log_record(spdlog::level::warn, kLogTarget, "the export sheet is not available");
    }
    void operator()(const QueueSheetStart&) const {
        base::log_record(spdlog::level::warn, kLogTarget, "the queue sheet is not available");
    }
    // Takes a mutable reference so that the start data can be moved into the sheet; open_sheet
    // therefore visits its own copy.
    void operator()(SequenceSheetStart& start) const {
        sheets::open_sequence_sheet_view(cx.window, cx.app(), cx.target().editor,
                                         std::move(start));
    }
    void operator()(const SpeedSheetStart& start) const {
        sheets::open_speed_sheet_view(cx.window, cx.app(), cx.target().editor, start);
    }
};

}  // namespace

void open_sheet(EditorCx& cx, SheetStart start) {
    std::visit(SheetOpener{cx}, start);
}

}  // namespace vantor_app::editor
