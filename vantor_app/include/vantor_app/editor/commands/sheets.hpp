#pragma once
// The editor's four modal sheets as the commands open them: a command builds the plain start
// record of its sheet and hands it to open_sheet, which makes the sheet's view with a weak
// handle to the editor and shows it as the top dialog of the editor's window, 640, 560, 460 or
// 520 px wide for export, sequence, speed and queue. Main thread, inside an update of the
// editor.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "base/time.hpp"
#include "vantor_app/editor/editor_cx.hpp"
#include "vantor_app/editor/sheet_results.hpp"

namespace vantor_app::editor {

// The export sheet: the active sequence's length, the id of the preselected choice (an id of
// ai::kExportChoices), the whole sequence or its In to Out range, the captions burnt in or not,
// and whether the sequence has a range and captions to offer those two at all.
struct ExportSheetStart {
    base::Time duration;
    std::string preset;
    bool use_range = false;
    bool has_range = false;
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

// What the export sheet's "Export…" (queued false) and "Add to queue" (queued true) hand the
// export commands' export_file once the sheet has closed.
struct ExportSheetChoice {
    std::string preset;
    bool use_range = false;
    bool burn_captions = false;
    bool queued = false;
};

// Makes the sheet from its start and shows it in cx's window; Enter runs its primary button.
void open_sheet(EditorCx& cx, SheetStart start);

// The steps the export and queue sheets hand to, defined by the export commands: the export
// sheet's two buttons, and the queue sheet's cancel of the job with that id.
void export_file(EditorCx& cx, const ExportSheetChoice& choice);
void on_export_job_cancel(EditorCx& cx, std::uint64_t job);

}  // namespace vantor_app::editor
