#pragma once
// The export sheet: what the movie is made for (the export choices, greyed where this computer
// cannot encode them), which part of the sequence, and captions burnt into the picture. OK
// ("Export…") and "Add to queue" close it and hand the choice to the editor's export step.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/time.hpp"
#include "media/export_preset.hpp"
#include "platform/ui/app.hpp"
#include "platform/ui/element.hpp"
#include "vantor_app/editor/state/editor.hpp"
#include "vantor_app/editor/state/sheet_starts.hpp"

namespace vantor_app::editor::sheets {

// The encoders the sheet greys its choices by, as an application global: probed from the
// platform libraries the first time a sheet asks, unless one was installed before.
struct ExportEncodersGlobal {
    media::ExportEncoders encoders;
};
const media::ExportEncoders& export_encoders(platform::ui::App& app);

// The whole seconds of `duration` (negative as 0): "0:07", "4:05", "59:59", then "1:00:00".
std::string export_length_text(base::Time duration);

// The table positions of the choices the list shows: all twelve in the advanced mode, else the
// short list's.
std::vector<std::size_t> shown_export_choices(bool advanced);

struct ExportSheet {
    platform::ui::WeakEntity<Editor> editor;
    base::Time duration;
    // The chosen choice's id, from the choice table.
    std::string_view preset;
    // 0 the whole sequence, 1 In to Out.
    std::uint8_t range = 0;
    bool has_range = false;
    bool burn_captions = false;
    bool has_captions = false;

    // The sheet's values from its start; a choice id the table does not know gives its first.
    static ExportSheet start(platform::ui::WeakEntity<Editor> editor,
                             const ExportSheetStart& start);

    platform::ui::AnyElement render(platform::ui::Window& window,
                                    platform::ui::Context<ExportSheet>& cx);
};

// Makes the sheet and shows it at 640 px in the editor's window; Enter exports.
void open_export_sheet_view(platform::ui::Window& window, platform::ui::App& app,
                            platform::ui::WeakEntity<Editor> editor, const ExportSheetStart& start);

}  // namespace vantor_app::editor::sheets
