#pragma once
// The speed sheet: one clip's speed in percent with five presets, playing backwards, keeping
// voices natural and moving later clips along. Apply closes it and hands the values to the
// editor's speed step. Main thread only.

#include <array>
#include <cstdint>
#include <optional>

#include "platform/ui/app.hpp"
#include "platform/ui/element.hpp"
#include "vantor_app/editor/state/editor.hpp"
#include "vantor_app/editor/state/sheet_starts.hpp"

namespace vantor_app::editor::sheets {

inline constexpr std::array<double, 5> speed_presets{25, 50, 100, 200, 400};

// The first preset within 0.01 of the percentage; none when none is that close.
std::optional<std::size_t> speed_preset_index(double percent);

struct SpeedSheet {
    platform::ui::WeakEntity<Editor> editor;
    SpeedSheetResult values;

    platform::ui::AnyElement render(platform::ui::Window& window,
                                    platform::ui::Context<SpeedSheet>& cx);
};

// Makes the sheet and shows it at 460 px in the editor's window.
void open_speed_sheet_view(platform::ui::Window& window, platform::ui::App& app,
                           platform::ui::WeakEntity<Editor> editor, SpeedSheetResult start);

}  // namespace vantor_app::editor::sheets
