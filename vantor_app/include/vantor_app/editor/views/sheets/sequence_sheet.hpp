#pragma once
// The sequence sheet: the name, what the sequence is made for (six presets) and its frame rate,
// for a new project, a new sequence or the settings of the sequence in view. OK closes it and
// hands the values to the editor's sequence step. Main thread only.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "document/frame_rate.hpp"
#include "document/sequence.hpp"
#include "platform/kit/components/text_input.hpp"
#include "platform/ui/app.hpp"
#include "platform/ui/element.hpp"
#include "platform/ui/subscription.hpp"
#include "vantor_app/editor/state/editor.hpp"
#include "vantor_app/editor/state/sheet_starts.hpp"

namespace vantor_app::editor::sheets {

inline constexpr std::array<document::FrameRate, 8> sequence_rates{
    {{24000, 1001}, {24, 1}, {25, 1}, {30000, 1001}, {30, 1}, {50, 1}, {60000, 1001}, {60, 1}}};

// The rate a preset brings: 30 (index 4) for vertical, portrait and square, else 25 (index 2).
std::size_t preset_rate_index(std::size_t preset);

// The settings of `active` (mode 2 with a sequence in view): its name, and the preset and rate
// equal to its own, none where nothing equals them. Otherwise "Sequence 1", the preset of the
// `sequence_preset` preference (at most 5) and its rate.
SequenceSheetStart sequence_sheet_start(SequenceSheetMode mode, const document::Sequence* active,
                                        std::uint64_t preset_preference);

struct SequenceSheet {
    platform::ui::WeakEntity<Editor> editor;
    SequenceSheetMode mode = SequenceSheetMode::new_project;
    platform::ui::Entity<platform::kit::TextInputState> name_input;
    // Enter in the name input, which takes the key from the sheet, confirms it.
    platform::ui::Subscription name_enter;
    std::optional<std::size_t> preset;
    std::optional<std::size_t> rate;

    // The name in the input now, trimmed of white space, the chosen size and rate (none where
    // none is chosen).
    SequenceSheetResult result(platform::ui::App& app) const;

    platform::ui::AnyElement render(platform::ui::Window& window,
                                    platform::ui::Context<SequenceSheet>& cx);
};

// Makes the sheet and shows it at 560 px in the editor's window.
void open_sequence_sheet_view(platform::ui::Window& window, platform::ui::App& app,
                              platform::ui::WeakEntity<Editor> editor, SequenceSheetStart start);

}  // namespace vantor_app::editor::sheets
