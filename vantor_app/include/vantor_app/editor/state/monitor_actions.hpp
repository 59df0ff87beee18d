#pragma once
// The actions of the monitor's controls that carry their edit to the commands: the source
// position slider, the timecode that opens its entry and an effect released over the viewer.
// Built on ControlAction (state/control_actions.hpp): no JSON form.

#include <string_view>
#include <utility>

#include "vantor_app/editor/state/card_drags.hpp"
#include "vantor_app/editor/state/control_actions.hpp"

namespace vantor_edits {

// The source position slider's value, in seconds.
struct ScrubSource final : ControlAction<ScrubSource> {
    static constexpr std::string_view action_name = "vantor_edits::ScrubSource";
    double seconds = 0;
    explicit ScrubSource(double at = 0) : seconds(at) {}
    friend bool operator==(const ScrubSource&, const ScrubSource&) = default;
};
LUMORA_REGISTER_ACTION(ScrubSource)

// A click on the monitor's timecode: its entry opens.
struct EditTimecode final : ControlAction<EditTimecode> {
    static constexpr std::string_view action_name = "vantor_edits::EditTimecode";
    friend bool operator==(const EditTimecode&, const EditTimecode&) = default;
};
LUMORA_REGISTER_ACTION(EditTimecode)

// An effect row's card released over the viewer's picture.
struct DropEffectOnViewer final : ControlAction<DropEffectOnViewer> {
    static constexpr std::string_view action_name = "vantor_edits::DropEffectOnViewer";
    vantor_app::editor::EffectDrag drag;
    explicit DropEffectOnViewer(vantor_app::editor::EffectDrag dropped = {})
        : drag(std::move(dropped)) {}
    friend bool operator==(const DropEffectOnViewer&, const DropEffectOnViewer&) = default;
};
LUMORA_REGISTER_ACTION(DropEffectOnViewer)

}  // namespace vantor_edits
