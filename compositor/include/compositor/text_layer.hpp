#pragma once
// A text layer's pixels: the text laid out one paragraph a line feed, the visible glyphs'
// outlines gathered into one path, and the background box, the outline stroke and the fill
// painted over each other, in a picture sized to the glyphs' bounds in whole layer units.

#include <memory>
#include <optional>

#include "compositor/picture_cache.hpp"
#include "raster/layer_text.hpp"
#include "text/text_context.hpp"

namespace compositor {

// The layer's own copy of a text record.
std::unique_ptr<raster::LayerText> clone_text_run(const raster::LayerText& text);

// The picture (premultiplied linear float) with its top-left corner's position in layer units
// and its pixels per layer unit (s0 lowered to the picture limits); nothing when no visible
// glyph draws. The layer's origin lies on the first line's baseline, the other lines below it;
// an unboxed line starts, centres on or ends at x = 0 by its alignment, a boxed text starts at
// x = 0. A face matched with synthetic bold draws its outlines emboldened by a 24th of its em.
// Glyphs without an outline whose face has a colour bitmap draw that picture over their glyph
// box in the fill pass, each picture decoded once per render.
std::optional<PlacedPicture> render_text_layer(std::unique_ptr<raster::LayerText> layer,
                                               text::TextContext& context, double s0);

}  // namespace compositor
