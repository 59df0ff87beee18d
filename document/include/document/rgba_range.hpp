#pragma once
// Colour components held in 0..1.

#include "document/rgba.hpp"

namespace document {

// Each component clamped to 0..1; a component that is not finite becomes 1.
void clamp_unit_rgba(Rgba& c);

}  // namespace document
