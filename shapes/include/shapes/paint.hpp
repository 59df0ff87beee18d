#pragma once
// Drawing one path with its paint layers, and setting up the rasteriser's paint for one layer:
// solid colours, linear and two-circle gradients, pattern tiles and freeform gradients (both
// first rendered into a small picture, then used as an image paint).

#include <optional>

#include "shapes/shape_render_context.hpp"

typedef struct _cairo_pattern cairo_pattern_t;

namespace shapes {

// An owned rasteriser paint and the alpha it is drawn with.
class PreparedPaint {
  public:
    PreparedPaint(cairo_pattern_t* pattern, double alpha) : pattern_(pattern), alpha_(alpha) {}
    PreparedPaint(PreparedPaint&& other) noexcept;
    PreparedPaint& operator=(PreparedPaint&&) = delete;
    ~PreparedPaint();
    cairo_pattern_t* pattern() const { return pattern_; }
    double alpha() const { return alpha_; }

  private:
    cairo_pattern_t* pattern_;
    double alpha_;
};

// The paint of one layer drawing `path` under the node's accumulated `transform`; nothing when
// the layer draws nothing (opacity not above 0, a missing or refused pattern, a freeform
// gradient without points or over empty bounds, a paint transform that cannot be inverted).
std::optional<PreparedPaint> apply_paint(ShapeRenderContext& context, const Paint& paint,
                                         const Path& path, const Affine& transform, float opacity);

// A picture's pixels copied into a surface of their own; nothing when the rasteriser cannot
// make it.
SharedSurface picture_surface(const Pixmap& picture);

// A surface as an image paint drawing it as it is (no copy): `placement` maps its pixels into
// the node's coordinates.
PreparedPaint picture_paint(const SharedSurface& surface, const Affine& placement, bool repeat,
                            double alpha);

// Fills and strokes in list order under `transform`, each with its blend; leaves the blend at
// normal. Simple strokes (centred, uniform width, no markers) go to the rasteriser; every other
// stroke fills its outline. Small dense paths are flattened first for fills and simple strokes.
void draw_geometry(ShapeRenderContext& context, const Path& elements, FillRule rule,
                   const std::vector<PaintLayer>& layers, const Affine& transform);

// Sets the rasteriser's geometry transform.
void set_geometry_transform(ShapeRenderContext& context, const Affine& transform);

// The rasteriser's operator of a blend (source-over with the mode).
int cairo_operator_of(ShapeBlend blend);

}  // namespace shapes
