#pragma once
// The colours of OpenTimelineIO markers as this program's marker colours.

#include <optional>
#include <string>

#include "base/json_value.hpp"

namespace interchange {

struct MarkerColour {
    // "#rrggbb", or nothing.
    std::optional<std::string> rgb;
    // The warning for a colour that this program cannot show: "" for none.
    std::string warning;
};

// A marker's "color": one of the format's colour names in any case, or a colour object's red,
// green and blue from 0 to 1 (else its name); nothing for a marker without one.
MarkerColour otio_marker_colour(const base::JsonValue* colour);

}  // namespace interchange
