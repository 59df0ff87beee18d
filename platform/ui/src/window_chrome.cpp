// The window controls and resize edges of frameless windows.

#include "platform/ui/window_chrome.hpp"

#include <cmath>
#include <string>

#include "platform/ui/canvas.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/window.hpp"

namespace platform::ui {

namespace {

constexpr float kButton = 12;
constexpr float kGap = 8;
constexpr std::string_view kGroup = "window-controls";
const Hsla kSymbol = hsla(0, 0, 0, 0.55f);

enum class Symbol { Close, Minimize, Zoom };

// A stroke from a to b of the given width, as a closed quadrilateral.
Path stroke(Point a, Point b, float width) {
    const float dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    const Point n{-dy / length * width / 2, dx / length * width / 2};
    Path path;
    path.move_to(a + n).line_to(b + n).line_to(b - n).line_to(a - n).close();
    return path;
}

void paint_symbol(Symbol symbol, Bounds b, Window& window) {
    const Point c{b.left() + b.size.width / 2, b.top() + b.size.height / 2};
    constexpr float r = 3, w = 1.2f;
    switch (symbol) {
        case Symbol::Close:
            window.paint_path(stroke(c - Point{r, r}, c + Point{r, r}, w), kSymbol);
            window.paint_path(stroke(c + Point{-r, r}, c + Point{r, -r}, w), kSymbol);
            break;
        case Symbol::Zoom:
            window.paint_path(stroke(c - Point{0, r}, c + Point{0, r}, w), kSymbol);
            [[fallthrough]];
        case Symbol::Minimize: window.paint_path(stroke(c - Point{r, 0}, c + Point{r, 0}, w), kSymbol); break;
    }
}

AnyElement control(std::string id, std::string label, Hsla color, Symbol symbol, void (*press)(Window&)) {
    auto symbol_canvas = canvas([](Bounds, Window&, App&) { return false; },
                                [symbol](Bounds b, bool&, Window& w, App&) { paint_symbol(symbol, b, w); });
    return div()
        .id(ElementId(std::move(id)))
        .size(px(kButton))
        .flex_shrink_0()
        .rounded(kButton / 2)
        .bg(color)
        .active([color](Style s) {
            s.background = Background{color.with_alpha(0.7f), {}};
            return s;
        })
        .role(Role::Button)
        .accessible_label(std::move(label))
        .on_click([press](const ClickEvent&, Window& w, App&) { press(w); })
        .child(div().size_full().invisible().group_hover(std::string(kGroup), [](Style s) {
            s.visibility = Visibility::Visible;
            return s;
        }).child(std::move(symbol_canvas).size_full()));
}

struct EdgeBand {
    Edge edge;
    Cursor cursor;
    Edges<std::optional<float>> inset;  // set sides are 0 from the window's side
    Size size;                          // 0: spans the window along that axis
};

constexpr float kBand = 4;
constexpr float kCorner = 8;

}  // namespace

AnyElement WindowControls::render(Window& window, App&) && {
    if (!window.is_frameless() || window.is_fullscreen()) return div().absolute();  // takes no room
    const Point at = window.window_button_position();
    return div()
        .id("window-controls")
        .absolute()
        .left(px(at.x))
        .top(px(at.y))
        .flex_row()
        .gap(kGap)
        .group(std::string(kGroup))
        .occlude()
        .child(control("close", "Close", rgb(0xff5f57), Symbol::Close, [](Window& w) { w.request_close(); }))
        .child(control("minimize", "Minimise", rgb(0xfebc2e), Symbol::Minimize, [](Window& w) { w.minimize(); }))
        .child(control("zoom", "Maximise", rgb(0x28c840), Symbol::Zoom, [](Window& w) { w.zoom(); }));
}

AnyElement ResizeEdges::render(Window& window, App&) && {
    if (!window.is_frameless() || window.is_fullscreen()) return div().absolute();  // takes no room
    const EdgeBand bands[] = {
        {Edge::Top, Cursor::ResizeUpDown, {0, 0, {}, 0}, {0, kBand}},
        {Edge::Bottom, Cursor::ResizeUpDown, {{}, 0, 0, 0}, {0, kBand}},
        {Edge::Left, Cursor::ResizeLeftRight, {0, {}, 0, 0}, {kBand, 0}},
        {Edge::Right, Cursor::ResizeLeftRight, {0, 0, 0, {}}, {kBand, 0}},
        {Edge::TopLeft, Cursor::ResizeUpLeftDownRight, {0, {}, {}, 0}, {kCorner, kCorner}},
        {Edge::BottomRight, Cursor::ResizeUpLeftDownRight, {{}, 0, 0, {}}, {kCorner, kCorner}},
        {Edge::TopRight, Cursor::ResizeUpRightDownLeft, {0, 0, {}, {}}, {kCorner, kCorner}},
        {Edge::BottomLeft, Cursor::ResizeUpRightDownLeft, {{}, {}, 0, 0}, {kCorner, kCorner}},
    };
    Div edges = div().id("resize-edges").absolute().inset_0();
    int n = 0;
    for (const EdgeBand& band : bands) {
        Div d = div().id(ElementId("edge", std::int64_t{n++})).absolute().cursor(band.cursor).occlude();
        if (band.inset.top) d = std::move(d).top(px(*band.inset.top));
        if (band.inset.right) d = std::move(d).right(px(*band.inset.right));
        if (band.inset.bottom) d = std::move(d).bottom(px(*band.inset.bottom));
        if (band.inset.left) d = std::move(d).left(px(*band.inset.left));
        if (band.size.width > 0) d = std::move(d).w(px(band.size.width));
        if (band.size.height > 0) d = std::move(d).h(px(band.size.height));
        edges = std::move(edges).child(std::move(d).on_mouse_down(
            MouseButton::left(), [edge = band.edge](const MouseDownEvent&, Window& w, App&) {
                w.prevent_default();
                w.start_system_resize(edge);
            }));
    }
    return edges;
}

}  // namespace platform::ui
