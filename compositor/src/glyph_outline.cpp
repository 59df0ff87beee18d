/*
 * Collects a glyph's outline from HarfBuzz as a path, in font units. HarfBuzz calls one callback
 * per drawing step, and each appends a verb with its points to the path passed as draw data; the
 * finished path is then emboldened if the face asks for it.
 */
#include "glyph_outline.hpp"

#include <hb.h>

#include "raster/path_embolden.hpp"

namespace compositor {
namespace {

using raster::Path;
using raster::PathVerb;
using raster::Point2d;

// The draw data must be the Path that glyph_outline passes in; the cast cannot check it.
Path& path_of(void* data) {
    return *static_cast<Path*>(data);
}

void on_move(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
    path_of(data).push_back({PathVerb::Move, {Point2d{x, y}}});
}
void on_line(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
    path_of(data).push_back({PathVerb::Line, {Point2d{x, y}}});
}
void on_quad(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float cx, float cy, float x, float y,
             void*) {
    path_of(data).push_back({PathVerb::Quad, {Point2d{cx, cy}, Point2d{x, y}}});
}
void on_cubic(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float c1x, float c1y, float c2x,
              float c2y, float x, float y, void*) {
    path_of(data).push_back(
        {PathVerb::Cubic, {Point2d{c1x, c1y}, Point2d{c2x, c2y}, Point2d{x, y}}});
}
void on_close(hb_draw_funcs_t*, void* data, hb_draw_state_t*, void*) {
    path_of(data).push_back({PathVerb::Close, {}});
}

hb_draw_funcs_t* draw_funcs() {
    // Built once, on first use, and shared by later calls. It is made immutable before it is
    // handed out and is kept for the life of the process.
    static hb_draw_funcs_t* funcs = [] {
        hb_draw_funcs_t* f = hb_draw_funcs_create();
        hb_draw_funcs_set_move_to_func(f, on_move, nullptr, nullptr);
        hb_draw_funcs_set_line_to_func(f, on_line, nullptr, nullptr);
        hb_draw_funcs_set_quadratic_to_func(f, on_quad, nullptr, nullptr);
        hb_draw_funcs_set_cubic_to_func(f, on_cubic, nullptr, nullptr);
        hb_draw_funcs_set_close_path_func(f, on_close, nullptr, nullptr);
        hb_draw_funcs_make_immutable(f);
        return f;
    }();
    return funcs;
}

}  // namespace

Path glyph_outline(const text::FontFace& face, std::uint32_t glyph) {
    Path outline;
    hb_font_get_glyph_shape(face.font.get(), glyph, draw_funcs(), &outline);
    if (!face.embolden || outline.empty()) return outline;
    // In font units, so it scales with the em: 2048 units per em give a strength of about 85.3.
    const double strength = face.units_per_em / 24.0;
    return raster::embolden_path(outline, strength, strength);
}

}  // namespace compositor
