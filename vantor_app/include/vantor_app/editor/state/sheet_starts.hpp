#pragma once
// The editor's four modal sheets as the editor sees them: the plain start record a command or
// an opener builds, what the sequence and speed sheets hand back, the speed sheet's opening for
// the selected clip, and the hooks between the sheets' views and the commands. The window layer installs the hooks when the editor's root is
// made: open_sheet makes the sheet's view with a weak handle to the editor and shows it as the
// top dialog of the editor's window, 640, 560, 460 or 520 px wide for export, sequence, speed
// and queue; a sheet's confirm runs its command. Main thread, inside an update of the editor.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/time.hpp"
#include "document/clip.hpp"
#include "document/frame_rate.hpp"
#include "platform/ui/app.hpp"
#include "vantor_app/editor/state/new_project.hpp"

namespace vantor_app::editor {

class EditorCx;

enum class SequenceSheetMode : std::uint8_t { new_project = 0, new_sequence = 1, settings = 2 };

struct SequenceSheetResult {
    // Possibly empty.
    std::string name;
    // None when the user picked no size or no rate: the settings sheet of a sequence whose own
    // matches none of its rows selects none.
    std::optional<PictureSize> size;
    std::optional<document::FrameRate> rate;
    SequenceSheetMode mode = SequenceSheetMode::new_project;
};

struct SpeedSheetResult {
    std::uint64_t clip = 0;
    double percent = 100;
    bool ripple = false;
    bool reverse = false;
    bool keep_pitch = false;
};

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

// Each member is the function its comment names.
struct SheetHooks {
    // views/sheets/open_sheet.hpp's open_sheet_view.
    void (*open)(EditorCx&, SheetStart);
    // commands/sheet_results.hpp's run_editor_continuation_sequence_sheet_ok and
    // run_editor_continuation_speed_sheet_ok.
    void (*sequence_ok)(EditorCx&, SequenceSheetResult);
    void (*speed_ok)(EditorCx&, SpeedSheetResult);
    // commands/export_commands.hpp's export_file.
    void (*export_file)(EditorCx&, std::string_view choice_id, bool use_range, bool burn_captions,
                        bool queued);
};

// The installed hooks; the program ends ("no global of type") without them.
inline const SheetHooks& sheet_hooks(platform::ui::App& app) {
    return app.global<SheetHooks>();
}

// Makes the sheet from its start and shows it in cx's window; Enter runs its primary button.
void open_sheet(EditorCx& cx, SheetStart start);

// The values a clip's speed sheet opens with: its speed and direction, the ripple preference.
SpeedSheetStart speed_sheet_start(const document::ClipBody& clip, bool ripple_preference);
// The speed sheet of the first selected clip of the sequence in view, video tracks first; the
// toast "Select a clip first." without one.
void open_speed_sheet(EditorCx& cx);

}  // namespace vantor_app::editor
