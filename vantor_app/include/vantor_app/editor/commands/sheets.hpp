#pragma once
// The editor's four modal sheets as the commands open them: a command builds the plain start
// record of its sheet and hands it to open_sheet, which makes the sheet's view with a weak
// handle to the editor and shows it as the top dialog of the editor's window, 640, 560, 460 or
// 520 px wide for export, sequence, speed and queue. Main thread, inside an update of the
// editor.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/time.hpp"
#include "vantor_app/editor/commands/sheet_results.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// What the export sheet starts from.
struct ExportSheetStart {
    // The sequence's length, which the sheet shows.
    base::Time duration;
    // The preselected choice's id (one of ai::kExportChoices).
    std::string_view choice;
    // "In to Out"; offered only when the sequence has the range.
    bool use_range = false;
    bool has_range = false;
    // "Burn the captions into the picture"; offered only when the sequence has captions.
    bool burn_captions = false;
    bool has_captions = false;
};

// The sequence sheet: its mode, the proposed name, and the preset and rate chosen when it opens
// (positions in sequence_presets() and in the sheet's eight rates), none where none is chosen.
struct SequenceSheetStart {
    SequenceSheetMode mode = SequenceSheetMode::new_project;
    std::string name;
    std::optional<std::size_t> preset;
    std::optional<std::size_t> rate;
};

// The speed sheet opens with the values it hands back: the clip, its speed in percent, its
// direction and pitch, and the ripple preference.
using SpeedSheetStart = SpeedSheetResult;

// The queue sheet reads everything it shows from the editor.
struct QueueSheetStart {};

using SheetStart =
    std::variant<ExportSheetStart, SequenceSheetStart, SpeedSheetStart, QueueSheetStart>;

// Makes the sheet from its start and shows it in cx's window; Enter runs its primary button.
void open_sheet(EditorCx& cx, SheetStart start);

}  // namespace vantor_app::editor
