#pragma once
// A glyph's outline as the text layer draws it: in font units (y up), with the synthetic bold
// its face asks for.

#include <cstdint>

#include "raster/path.hpp"
#include "text/font_face.hpp"

namespace compositor {

// The glyph's outline, emboldened on both axes by a 24th of the em (FreeType's strength for a
// synthetic bold) when the face's match asked for one; empty for a glyph without an outline.
raster::Path glyph_outline(const text::FontFace& face, std::uint32_t glyph);

}  // namespace compositor
