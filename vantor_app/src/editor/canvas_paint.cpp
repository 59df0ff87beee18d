/*
 * Paints the viewer's picture with its optional guides, and the image of a canvas output, into
 * given bounds. paint_viewer_picture first stores the bounds in a shared cell, then fits the frame
 * into them with a margin, paints the picture and, in advanced mode, adds dashed safe-area guides.
 * When the stored bounds change, the window is asked to refresh.
 */
#include "vantor_app/editor/canvas_paint.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "ui/theme/advanced_mode.hpp"

namespace vantor_app::editor {

namespace pui = platform::ui;

namespace {

// Compares bits, not values, because NaN does not equal itself: with a NaN in the bounds, a plain
// comparison would report a change at each paint, and record_canvas_bounds would keep asking for a
// refresh.
bool same_bits(const pui::Bounds& a, const pui::Bounds& b) {
    const auto bits = [](const pui::Bounds& x) {
        return std::array{std::bit_cast<std::uint32_t>(x.origin.x),
                          std::bit_cast<std::uint32_t>(x.origin.y),
                          std::bit_cast<std::uint32_t>(x.size.width),
                          std::bit_cast<std::uint32_t>(x.size.height)};
    };
    return bits(a) == bits(b);
}

// The smaller ratio, or the other one when a ratio is not a number.
float fit_scale(float by_width, float by_height) {
    if (std::isnan(by_width)) return by_height;
    if (std::isnan(by_height)) return by_width;
    return std::min(by_width, by_height);
}

constexpr float viewer_margin = 12;
constexpr std::array<float, 2> guide_scales{0.9f, 0.8f};

}  // namespace

bool record_canvas_bounds(const SharedBounds& cell, pui::Bounds bounds, pui::Window& window) {
    if (*cell && same_bits(**cell, bounds)) return false;
    *cell = bounds;
    window.refresh();
    return true;
}

pui::Bounds fit_viewer_picture(pui::Bounds canvas, std::uint32_t frame_width,
                               std::uint32_t frame_height) {
    // A frame size of 0 counts as 1, which keeps the divisions below defined.
    const float width = static_cast<float>(std::max<std::uint32_t>(frame_width, 1));
    const float height = static_cast<float>(std::max<std::uint32_t>(frame_height, 1));
    const float available_width = std::max(canvas.size.width - 2 * viewer_margin, 1.f);
    const float available_height = std::max(canvas.size.height - 2 * viewer_margin, 1.f);
    // For a 1000x600 canvas and a 1920x1080 frame, 976x576 is available and the ratios are about
    // 0.508 and 0.533. The smaller one wins, giving a 976x549 picture at offset 12, 25.5.
    const float scale = fit_scale(available_width / width, available_height / height);
    const pui::Size picture{width * scale, height * scale};
    return {{canvas.origin.x + (canvas.size.width - picture.width) * 0.5f,
             canvas.origin.y + (canvas.size.height - picture.height) * 0.5f},
            picture};
}

std::array<pui::Bounds, 2> safe_area_guides(pui::Bounds picture) {
    std::array<pui::Bounds, 2> guides;
    for (std::size_t i = 0; i < guides.size(); ++i) {
        // A picture 1000 wide gets guides 900 and 800 wide, inset by 50 and 100 on each side.
        const pui::Size size{picture.size.width * guide_scales[i],
                             picture.size.height * guide_scales[i]};
        guides[i] = {{picture.origin.x + (picture.size.width - size.width) * 0.5f,
                      picture.origin.y + (picture.size.height - size.height) * 0.5f},
                     size};
    }
    return guides;
}

void paint_viewer_picture(pui::Bounds bounds, const ViewerPaint& viewer, pui::Window& window,
                          pui::App& app) {
    // Done before the frame check, so the cell is kept up to date even when there is no frame.
    record_canvas_bounds(viewer.bounds, bounds, window);
    if (!viewer.frame_size) return;
    const pui::Bounds picture =
        fit_viewer_picture(bounds, viewer.frame_size->first, viewer.frame_size->second);
    // A frame size without a picture still goes on to the guides.
    if (viewer.picture) window.paint_image(picture, picture, {}, viewer.picture);
    if (!viewer.safe_areas || !ui::advanced_mode_enabled(app)) return;
    for (const pui::Bounds& guide : safe_area_guides(picture)) {
        window.paint_quad({.bounds = guide,
                           .radii = {},
                           .background = {},
                           .border_widths = pui::Edges<float>::all(1),
                           .border_color = pui::hsla(0, 0, 1, 0.6f),
                           .border_style = pui::BorderStyle::Dashed});
    }
}

void paint_canvas_output(pui::Bounds bounds, const canvas::surface::CanvasOutput& output,
                         pui::Window& window) {
    if (output.kind == canvas::surface::CanvasOutput::Kind::Image && output.image)
        window.paint_image(bounds, bounds, {}, output.image);
}

}  // namespace vantor_app::editor
