#pragma once
// The transcript's word chips as actions that carry their pick (control_actions.hpp says how
// they travel).

#include <cstdint>

#include "vantor_app/editor/state/control_actions.hpp"

namespace vantor_edits {

// A word chip's click: the word's index, and whether the shift key extends the selection.
struct ClickTranscriptWord final : ControlAction<ClickTranscriptWord> {
    static constexpr std::string_view action_name = "vantor_edits::ClickTranscriptWord";
    std::uint64_t word = 0;
    bool extend = false;
    ClickTranscriptWord() = default;
    ClickTranscriptWord(std::uint64_t index, bool shift) : word(index), extend(shift) {}
    friend bool operator==(const ClickTranscriptWord&, const ClickTranscriptWord&) = default;
};
LUMORA_REGISTER_ACTION(ClickTranscriptWord)

}  // namespace vantor_edits
