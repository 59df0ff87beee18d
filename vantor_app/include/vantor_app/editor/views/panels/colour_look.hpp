#pragma once
// The colour look section of a video clip: one tile per offered look with a preview of the
// look on the clip's picture (or on two sample colours without one), the current look
// highlighted, and the strength slider once a look is chosen. The previews come from the tab's
// cache (look_previews.hpp).

#include <cstdint>

#include "base/time.hpp"
#include "document/clip.hpp"
#include "platform/ui/element.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor::panels {

struct LookState {
    // The "look" at t, rounded half away from zero and held within 0 .. 8 (0 without the
    // effect or the parameter; other kinds than numbers and true/false read as 0).
    std::uint8_t look = 0;
    // The "amount" at t, 100 without the effect or the parameter.
    double strength = 100;
};
// From the clip's first "color.look" effect.
LookState clip_look(const document::ClipBody& clip, base::Time t);

// 9 looks in the advanced mode, 6 in the simple one.
std::uint8_t offered_looks(bool advanced);

// The section "look" for the clip at its clip-local time t.
platform::ui::AnyElement render_colour_look(EditorCx& cx, const document::ClipBody& clip,
                                            base::Time t);

}  // namespace vantor_app::editor::panels
