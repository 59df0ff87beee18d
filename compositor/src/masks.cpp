/*
 * Evaluates animated masks at one time into plain records for the rasteriser, and builds an
 * ellipse as a mask path. Path numbers come in groups of six per vertex: a position, then two
 * tangent offsets relative to it. The scalar settings are sampled and clamped on the way out.
 */
#include "compositor/masks.hpp"

#include "base/overload.hpp"
#include "numeric.hpp"
#include "sampling.hpp"

namespace compositor {
namespace {

// Every whole group of six numbers as one vertex; a trailing incomplete group is dropped.
std::vector<raster::MaskVertex> vertices_of(const NumberList& n) {
    std::vector<raster::MaskVertex> vertices(n.size() / 6);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const double* v = n.data() + 6 * i;
        vertices[i] = {{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}};
    }
    return vertices;
}

raster::MaskPath path_at(const MaskPathValue& value, double t) {
    return std::visit(base::Overload{
                          [](const raster::MaskPath& constant) { return constant; },
                          [t](const std::shared_ptr<const Animation<MaskPathKind>>& a) {
                              // The sampled numbers carry only vertices, so the closed flag comes
                              // from the key in force at t: it switches at keys and is not
                              // blended.
                              return raster::MaskPath{a->keys()[a->key_in_force(t)].value.closed,
                                                      vertices_of(a->sample(t))};
                          },
                          [t](const MaskPathValue::Parts& parts) {
                              NumberList n;
                              n.resize(parts.size());
                              for (std::size_t i = 0; i < parts.size(); ++i)
                                  n[i] = sample_scalar(parts[i], t);
                              // Separate scalars have no place for a closed flag, so such a path
                              // is always open.
                              return raster::MaskPath{false, vertices_of(n)};
                          },
                      },
                      value.form);
}

}  // namespace

std::vector<raster::FrameMask> masks_at(std::span<const AnimatedMask> masks, double t) {
    std::vector<raster::FrameMask> out;
    out.reserve(masks.size());
    for (const AnimatedMask& m : masks) {
        // Masks with mode None are left out before anything is sampled, so the result can be
        // shorter than the input and indices need not match; the order of the rest is kept.
        if (m.mode == raster::MaskMode::None) continue;
        out.push_back({path_at(m.path, t), m.mode, m.inverted,
                       sample_clamped(m.feather, t, 0, 1000), sample_clamped(m.opacity, t, 0, 1),
                       sample_clamped(m.expansion, t, -1000, 1000)});
    }
    return out;
}

// Four vertices run top, right, bottom, left in y-down coordinates, each with tangents k times the
// radius along its axis. For x 0, y 0, width 200, height 100 the radii are 100 and 50, so the
// first vertex is (100, 0) with offsets of about -55.2 and 55.2 in x.
raster::MaskPath ellipse_path(double x, double y, double width, double height) {
    constexpr double k = 0.5522847498307935;
    const double rx = width / 2, ry = height / 2, cx = x + rx, cy = y + ry;
    return {true,
            {
                {{cx, cy - ry}, {-k * rx, -0.0}, {k * rx, 0}},
                {{cx + rx, cy}, {-0.0, -k * ry}, {0, k * ry}},
                {{cx, cy + ry}, {k * rx, -0.0}, {-k * rx, 0}},
                {{cx - rx, cy}, {-0.0, k * ry}, {0, -k * ry}},
            }};
}

}  // namespace compositor
