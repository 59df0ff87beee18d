#pragma once
// The Edit workspace's Effects page: the selected transition's settings, or the selected
// clip's effect stack (one section per listed effect with its switch, move up, remove, a
// slider per parameter and, in the advanced mode, a keyframe button per parameter).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/time.hpp"
#include "document/clip.hpp"
#include "document/sequence.hpp"
#include "document/transition.hpp"
#include "platform/ui/element.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor::panels {

// The clip's effects in order, leaving out "color." kinds other than "color.basic".
std::vector<const document::Effect*> listed_effects(const document::ClipBody& clip);

struct EffectParamRow {
    std::string slider_id;    // "fxp-{effect}-{name}"
    std::string keyframe_id;  // "fxk-{effect}-{name}"
    std::string name;
    std::string label;
    std::string unit;
    // At t (a missing parameter gives the default), held within the range when finite.
    double value = 0;
    double min = 0, max = 0, reset = 0;
    // 0, but 2 for the exposure of "color.basic", as the Colour workspace shows it.
    std::uint16_t decimals = 0;
    bool animated = false;
};

struct EffectSection {
    std::uint64_t id = 0;
    std::string title;
    std::string description;
    bool enabled = true;
    std::vector<EffectParamRow> params;
};

// One section per listed effect whose kind the catalogue knows.
std::vector<EffectSection> effect_sections(const document::ClipBody& clip, base::Time t);

// The transition panel of one transition.
struct TransitionPanel {
    std::uint64_t id = 0;
    // "Transition: {name}" with the kind's name (the crossfade's for a kind without an entry).
    std::string heading;
    // The length in seconds as stored, beyond the slider's range too.
    double seconds = 0;
    // For a wipe, slide or push: 0 left, 1 right, 2 up, 3 down.
    std::optional<std::size_t> direction;
    // The transition catalogue's row of the kind; row 0 for a kind without one.
    std::size_t kind_row = 0;
};
TransitionPanel transition_panel(const document::Transition& transition);

// "direction" at time 0, truncated and held within 0 .. 3 (negative and not a number give 0);
// 0 without the parameter.
std::size_t transition_direction(const document::ParamMap& params);

// The transition with the id on the sequence's tracks, video tracks first.
const document::Transition* find_transition(const document::Sequence& sequence, std::uint64_t id);

// The transition selected on the tab in view (whatever clips are selected with it) takes the
// page: its panel, or an empty element once it is gone from the sequence in view. Else the
// selected clip's effect sections, the "no-effects" placeholder when it lists none, or the
// "No clip selected" placeholder.
platform::ui::AnyElement render_effects_inspector(EditorCx& cx);

}  // namespace vantor_app::editor::panels
