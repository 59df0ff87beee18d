#pragma once
// The Edit workspace's Effects page: the selected transition's settings, or the selected
// clip's effect stack (one section per listed effect with its switch, move up, remove, a
// slider per parameter and, in the advanced mode, a keyframe button per parameter).

#include <cstdint>
#include <string>
#include <vector>

#include "base/time.hpp"
#include "document/clip.hpp"
#include "platform/ui/element.hpp"
#include "vantor_app/editor/editor_cx.hpp"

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

platform::ui::AnyElement render_effects_inspector(EditorCx& cx);

}  // namespace vantor_app::editor::panels
