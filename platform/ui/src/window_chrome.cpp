// The window controls and resize edges of frameless windows.

#include "platform/ui/window_chrome.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/canvas.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/window.hpp"
#include "platform/ui/window_buttons.hpp"

namespace platform::ui {

namespace {

// A stroke from a to b of the given width, as a closed quadrilateral.
Path stroke(Point a, Point b, float width) {
    // The length is a divisor below, so a and b must be different points.
    const float dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    // The line's normal, scaled to half the width. From (0, 0) to (9, 0) at width 1.5, n is (0,
    // 0.75), and the shape reaches 0.75 to either side of the line.
    const Point n{-dy / length * width / 2, dx / length * width / 2};
    Path path;
    path.move_to(a + n).line_to(b + n).line_to(b - n).line_to(a - n).close();
    return path;
}

constexpr float kLine = 1.5f;

// The outline of a square of side `side` with its top-left corner at `at`.
void paint_square(Point at, float side, Hsla colour, Window& window) {
    // Strokes are centred on the square's sides, so the horizontal ones run half a line further at
    // both ends to fill the corners. A side of 9 gets horizontal strokes 10.5 long.
    const float h = kLine / 2;
    const Point tl = at, tr = at + Point{side, 0}, br = at + Point{side, side}, bl = at + Point{0, side};
    window.paint_path(stroke(tl - Point{h, 0}, tr + Point{h, 0}, kLine), colour);
    window.paint_path(stroke(bl - Point{h, 0}, br + Point{h, 0}, kLine), colour);
    window.paint_path(stroke(tl, bl, kLine), colour);
    window.paint_path(stroke(tr, br, kLine), colour);
}

enum class Symbol { Minimize, Maximize, Restore, Close };

void paint_symbol(Symbol symbol, Bounds b, Hsla colour, Window& window) {
    // The symbols are drawn at fixed distances from this centre and do not scale with the bounds.
    const Point c{b.left() + b.size.width / 2, b.top() + b.size.height / 2};
    switch (symbol) {
        case Symbol::Minimize:
            window.paint_path(stroke(c + Point{-4.5f, 3.5f}, c + Point{4.5f, 3.5f}, kLine), colour);
            break;
        case Symbol::Maximize: paint_square(c - Point{4.5f, 4.5f}, 9, colour, window); break;
        case Symbol::Restore:
            // The front square spans (-4.5, -2.5) to (2.5, 4.5) around the centre. The two strokes
            // after it are the top and right sides of a second square, shifted by 2 right and 2
            // up, whose other sides are left out as hidden behind the first.
            paint_square(c + Point{-4.5f, -2.5f}, 7, colour, window);
            window.paint_path(stroke(c + Point{-2.5f, -4.5f}, c + Point{4.5f + kLine / 2, -4.5f}, kLine), colour);
            window.paint_path(stroke(c + Point{4.5f, -4.5f}, c + Point{4.5f, 2.5f}, kLine), colour);
            break;
        case Symbol::Close:
            window.paint_path(stroke(c - Point{4, 4}, c + Point{4, 4}, kLine), colour);
            window.paint_path(stroke(c + Point{-4, 4}, c + Point{4, -4}, kLine), colour);
            break;
    }
}

// The buttons of one side, in order, as this window shows them.
std::vector<WindowButton> shown(const std::vector<WindowButton>& side, const Window& window) {
    std::vector<WindowButton> buttons;
    for (WindowButton b : side) {
        // Minimize is the one button a window can drop; the others are shown as the layout lists
        // them.
        if (b != WindowButton::Minimize || window.is_minimizable()) buttons.push_back(b);
    }
    return buttons;
}

// Three buttons take three sizes and two gaps. Zero is handled apart because n - 1 would wrap
// around in an unsigned type.
float group_width(std::size_t n) {
    return n == 0 ? 0 : float(n) * window_button_size + float(n - 1) * window_button_gap;
}

// In fullscreen, or with a frame from the platform, the window shows no controls of its own.
bool draws_chrome(const Window& window) { return window.is_frameless() && !window.is_fullscreen(); }

// Starts out as the close button and overrides symbol, id, label and action for the other two.
AnyElement button(WindowButton which, float x, float y, const WindowControlsLook& look, Window& window) {
    const bool maximized = window.is_maximized();
    Symbol symbol = Symbol::Close;
    std::string id = "close", label = look.close;
    // A plain function pointer is enough, since the actions capture nothing and get the window
    // when pressed.
    void (*press)(Window&) = [](Window& w) { w.request_close(); };
    if (which == WindowButton::Minimize) {
        symbol = Symbol::Minimize;
        id = "minimize";
        label = look.minimize;
        press = [](Window& w) { w.minimize(); };
    } else if (which == WindowButton::Maximize) {
        // The same button both maximizes and restores. Its symbol and label follow the window's
        // state at render time, while the id stays the same, so it remains one element across the
        // change.
        symbol = maximized ? Symbol::Restore : Symbol::Maximize;
        id = "maximize";
        label = maximized ? look.restore : look.maximize;
        press = [](Window& w) { w.zoom(); };
    }
    auto picture = canvas([](Bounds, Window&, App&) { return false; },
                          [symbol, colour = look.symbol](Bounds b, bool&, Window& w, App&) {
                              paint_symbol(symbol, b, colour, w);
                          });
    return div()
        .id(ElementId(std::move(id)))
        .absolute()
        .left(px(x))
        .top(px(y))
        .size(px(window_button_size))
        .rounded(window_button_size / 2)
        .occlude()
        .hover([fill = look.hover](Style s) {
            s.background = Background{fill, {}};
            return s;
        })
        .active([fill = look.pressed](Style s) {
            s.background = Background{fill, {}};
            return s;
        })
        .role(Role::Button)
        .accessible_label(std::move(label))
        .on_click([press](const ClickEvent&, Window& w, App&) { press(w); })
        .child(std::move(picture).size_full());
}

// Along each axis a band either sets both insets and stretches between them, or sets one inset and
// a fixed size.
struct EdgeBand {
    Edge edge;
    Cursor cursor;
    Edges<std::optional<float>> inset;  // set sides are 0 from the window's side
    Size size;                          // 0: spans the window along that axis
};

constexpr float kBand = 4;
// Corner squares are larger than the bands are thick, which makes a diagonal resize easier to
// grab.
constexpr float kCorner = 8;

}  // namespace

// Tells the title bar how much width to leave free on each side. It must count the buttons and
// measure them as WindowControls::render() does, or the title bar's content would run under the
// controls.
TitleBarSlots window_control_slots(const Window& window, App& app) {
    if (!draws_chrome(window)) return {};
    const WindowButtonLayout layout = app.platform().window_button_layout();
    const float inset = window.window_button_position().x;
    auto slot = [&](const std::vector<WindowButton>& side) {
        const std::size_t n = shown(side, window).size();
        // The inset counts twice, once towards the window's edge and once towards the content.
        // With an inset of 12, two buttons need 24 plus two sizes and a gap; a side without
        // buttons needs nothing.
        return n == 0 ? 0.f : 2 * inset + group_width(n);
    };
    return {slot(layout.left), slot(layout.right)};
}

AnyElement WindowControls::render(Window& window, App& app) && {
    if (!draws_chrome(window)) return div().absolute();  // takes no room
    const WindowButtonLayout layout = app.platform().window_button_layout();
    const Point at = window.window_button_position();
    const float width = window.viewport_size().width;
    // The strip spans the whole width but does not occlude; only the buttons in it do, so the rest
    // of the title bar stays within reach of the pointer.
    Div controls = div().id("window-controls").absolute().left(px(0)).top(px(0)).w_full().h(px(at.y + window_button_size));
    float x = at.x;
    for (WindowButton b : shown(layout.left, window)) {
        controls = std::move(controls).child(button(b, x, at.y, look, window));
        x += window_button_size + window_button_gap;
    }
    const std::vector<WindowButton> right = shown(layout.right, window);
    // Places the right group so that its last button ends at.x short of the window's right edge,
    // mirroring the left group.
    x = width - at.x - group_width(right.size());
    for (WindowButton b : right) {
        controls = std::move(controls).child(button(b, x, at.y, look, window));
        x += window_button_size + window_button_gap;
    }
    return controls;
}

AnyElement ResizeEdges::render(Window& window, App&) && {
    if (!window.is_frameless() || window.is_fullscreen()) return div().absolute();  // takes no room
    // Insets are listed as top, right, bottom, left. The corners come after the sides, so they lie
    // over the ends of the bands.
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
        // A size of 0 is left unset, so that the two opposite insets decide the length.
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
