#pragma once
// The colour glyphs of one text layer render: each glyph's picture (a face's colour bitmap) is
// decoded and made linear the first time the render meets it, and shared by every place it is
// drawn; each place is composited over its own box only.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "raster/affine.hpp"
#include "raster/path.hpp"
#include "raster/picture.hpp"
#include "text/font_face.hpp"

namespace compositor {

// A glyph's picture as premultiplied linear R, G, B, A floats.
struct LinearPicture {
    std::vector<float> rgba;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

class ColourGlyphs {
  public:
    // Places the glyph's picture over its extents mapped by `to_layer` (font units to layer
    // units); false when the glyph has no picture or no extents.
    bool place(const text::FontFace& face, std::uint32_t glyph, const raster::Affine& to_layer);

    // The box of every placed glyph, in layer units; nothing before the first.
    std::optional<raster::PathBounds> bounds() const;

    // Each placed picture, made linear and sampled bilinearly, composited over the pixels its
    // box covers (layer units mapped to pixels by s and the picture's corner) with its alpha
    // times `alpha`.
    void composite(raster::PictureData& picture, double s, double min_x, double min_y,
                   float alpha) const;

  private:
    struct Placed {
        std::shared_ptr<const LinearPicture> picture;
        raster::PathBounds box;
    };

    const std::shared_ptr<const LinearPicture>& picture_of(const text::FontFace& face,
                                                           std::uint32_t glyph);

    // by font and glyph; nothing for a glyph whose picture does not decode
    std::map<std::pair<const void*, std::uint32_t>, std::shared_ptr<const LinearPicture>> pictures_;
    std::vector<Placed> placed_;
};

}  // namespace compositor
