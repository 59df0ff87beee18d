#pragma once
// The style of an element: its layout (box, flex, grid, position) and its paint (background,
// border, corners, shadows, opacity, text style, cursor). Sizes are border-box sizes in
// logical pixels; percentages refer to the parent's content box (insets of an absolute child
// to its parent's padding box).

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/color.hpp"
#include "platform/ui/geometry.hpp"

namespace platform::ui {

struct Length {
    enum class Kind { Auto, Px, Percent, Rems };
    Kind kind = Kind::Auto;
    float value = 0;  // pixels, rems, or the fraction for a percentage (0.75 for 75 %)

    bool is_auto() const { return kind == Kind::Auto; }
    friend bool operator==(const Length&, const Length&) = default;
};

inline Length px(float v) { return {Length::Kind::Px, v}; }
// A fraction of the reference length: relative(0.75) is 75 %.
inline Length relative(float fraction) { return {Length::Kind::Percent, fraction}; }
inline Length percent(float p) { return relative(p / 100.f); }
// Multiples of the window's rem size (Window::rem_size).
inline Length rems(float v) { return {Length::Kind::Rems, v}; }
inline Length auto_length() { return {}; }

enum class Display { Block, Flex, Grid, None };
enum class FlexDirection { Row, Column };
enum class Align { Start, Center, End, Stretch, Baseline };
enum class Justify { Start, End, Center, SpaceBetween };
enum class Position { Relative, Absolute };
// Scroll clips like Hidden and lets the content move under the box (see ScrollHandle).
enum class Overflow { Visible, Hidden, Scroll };
enum class Visibility { Visible, Hidden };
enum class BorderStyle { Solid, Dashed };
enum class TextAlign { Left, Center, Right };
enum class Cursor {
    Arrow,
    PointingHand,
    ResizeLeftRight,
    Crosshair,
    OpenHand,
    IBeam,
    ResizeUpDown,
    ResizeUpLeftDownRight,
    ResizeUpRightDownLeft,
};

// A linear gradient between two stops, interpolated in sRGB. The angle is in degrees as in
// CSS: 0 runs bottom to top, 90 left to right.
struct LinearGradient {
    float angle = 180;
    Hsla from;
    float from_position = 0;
    Hsla to;
    float to_position = 1;
    friend bool operator==(const LinearGradient&, const LinearGradient&) = default;
};

struct Background {
    std::optional<Hsla> solid;
    std::optional<LinearGradient> gradient;
    friend bool operator==(const Background&, const Background&) = default;
    bool is_visible() const { return gradient || (solid && !solid->is_transparent()); }
};

inline Background linear_gradient(float angle, Hsla from, Hsla to) {
    return Background{std::nullopt, LinearGradient{angle, from, 0, to, 1}};
}

struct BoxShadow {
    Hsla color;
    Point offset;
    float blur = 0;
    float spread = 0;
    friend bool operator==(const BoxShadow&, const BoxShadow&) = default;
};

// A text style refinement: only the fields set override the inherited style. Sizes are in
// px or rems; a percentage of the size is of the inherited size, of the line height of the
// refined size.
struct TextStyleRefinement {
    std::optional<std::string> family;
    std::optional<Length> size;
    std::optional<Length> line_height;
    std::optional<float> weight;       // 100..1000, 400 regular
    std::optional<Hsla> color;
    std::optional<bool> nowrap;
    std::optional<bool> ellipsis;  // shorten an overflowing line, ending it with "…"
    std::optional<TextAlign> align;
};

// The text style in effect: the window's default refined by every ancestor.
struct TextStyle {
    // Empty: the interface face, Inter, or the desktop's sans-serif where it is missing;
    // "Menlo": the monospace family.
    std::string family;
    float size = 16;
    float line_height = 20;
    float weight = 400;
    Hsla color = black();
    bool nowrap = false;
    bool ellipsis = false;
    TextAlign align = TextAlign::Left;

    void refine(const TextStyleRefinement& r, float rem_size);
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct Style {
    // Layout.
    Display display = Display::Block;
    FlexDirection direction = FlexDirection::Row;
    bool wrap = false;
    Align align_items = Align::Stretch;
    std::optional<Align> align_self;
    Justify justify = Justify::Start;
    float grow = 0;
    float shrink = 1;
    Length basis;
    int grid_columns = 0;  // Display::Grid: this many equal columns
    Length width, height;
    Length min_width, min_height;  // auto: the automatic minimum of flex items
    Length max_width, max_height;  // auto: none
    // Width over height: a size left auto follows the other one. An auto height follows the
    // width (also a flexed or stretched one) and is never stretched; an auto width follows a
    // height only where no stretch gives it.
    std::optional<float> aspect_ratio;
    Edges<float> margin;
    Edges<float> padding;
    Edges<float> border_widths;
    float column_gap = 0;
    float row_gap = 0;
    Position position = Position::Relative;
    Edges<Length> inset;
    Overflow overflow_x = Overflow::Visible;
    Overflow overflow_y = Overflow::Visible;
    Visibility visibility = Visibility::Visible;

    // Paint.
    Background background;
    Hsla border_color = transparent_black();
    BorderStyle border_style = BorderStyle::Solid;
    Corners<float> radii;
    std::vector<BoxShadow> shadows;
    float opacity = 1;
    TextStyleRefinement text;
    std::optional<Cursor> cursor;
    bool occlude = false;  // blocks the mouse for what lies beneath
};

// Chainable style setters for element builders: Self derives from Styled<Self> and keeps its
// Style in `style_`. Every setter takes and returns the builder as an rvalue.
template <class Self>
class Styled {
public:
    Style& style() { return static_cast<Self&>(*this).style_; }


    Self&& flex() && { return set([](Style& s) { s.display = Display::Flex; }); }
    Self&& grid() && { return set([](Style& s) { s.display = Display::Grid; }); }
    Self&& hidden_display() && { return set([](Style& s) { s.display = Display::None; }); }
    Self&& flex_row() && {
        return set([](Style& s) { s.display = Display::Flex, s.direction = FlexDirection::Row; });
    }
    Self&& flex_col() && {
        return set(
            [](Style& s) { s.display = Display::Flex, s.direction = FlexDirection::Column; });
    }
    Self&& flex_wrap() && { return set([](Style& s) { s.wrap = true; }); }
    Self&& items_start() && { return set([](Style& s) { s.align_items = Align::Start; }); }
    Self&& items_center() && { return set([](Style& s) { s.align_items = Align::Center; }); }
    Self&& items_end() && { return set([](Style& s) { s.align_items = Align::End; }); }
    Self&& items_baseline() && { return set([](Style& s) { s.align_items = Align::Baseline; }); }
    Self&& self_align(Align a) && { return set([a](Style& s) { s.align_self = a; }); }
    Self&& justify_start() && { return set([](Style& s) { s.justify = Justify::Start; }); }
    Self&& justify_end() && { return set([](Style& s) { s.justify = Justify::End; }); }
    Self&& justify_center() && { return set([](Style& s) { s.justify = Justify::Center; }); }
    Self&& justify_between() && {
        return set([](Style& s) { s.justify = Justify::SpaceBetween; });
    }
    Self&& flex_grow(float g = 1) && { return set([g](Style& s) { s.grow = g; }); }
    Self&& flex_shrink(float f = 1) && { return set([f](Style& s) { s.shrink = f; }); }
    Self&& flex_shrink_0() && { return set([](Style& s) { s.shrink = 0; }); }
    Self&& flex_basis(Length l) && { return set([l](Style& s) { s.basis = l; }); }
    // grow 1, shrink 1, basis 0.
    Self&& flex_1() && {
        return set([](Style& s) { s.grow = 1, s.shrink = 1, s.basis = platform::ui::px(0); });
    }
    Self&& grid_cols(int n) && {
        return set([n](Style& s) { s.display = Display::Grid, s.grid_columns = n; });
    }

    Self&& w(Length l) && { return set([l](Style& s) { s.width = l; }); }
    Self&& h(Length l) && { return set([l](Style& s) { s.height = l; }); }
    Self&& size(Length l) && { return set([l](Style& s) { s.width = l, s.height = l; }); }
    Self&& w_full() && { return set([](Style& s) { s.width = relative(1); }); }
    Self&& h_full() && { return set([](Style& s) { s.height = relative(1); }); }
    Self&& size_full() && {
        return set([](Style& s) { s.width = relative(1), s.height = relative(1); });
    }
    Self&& min_w(Length l) && { return set([l](Style& s) { s.min_width = l; }); }
    Self&& min_h(Length l) && { return set([l](Style& s) { s.min_height = l; }); }
    Self&& max_w(Length l) && { return set([l](Style& s) { s.max_width = l; }); }
    Self&& max_h(Length l) && { return set([l](Style& s) { s.max_height = l; }); }
    // Width over height; ignored unless positive.
    Self&& aspect_ratio(float r) && { return set([r](Style& s) { s.aspect_ratio = r; }); }
    Self&& aspect_square() && { return set([](Style& s) { s.aspect_ratio = 1.f; }); }

    Self&& p(float v) && { return set([v](Style& s) { s.padding = Edges<float>::all(v); }); }
    Self&& px(float v) && { return set([v](Style& s) { s.padding.left = s.padding.right = v; }); }
    Self&& py(float v) && { return set([v](Style& s) { s.padding.top = s.padding.bottom = v; }); }
    Self&& pt(float v) && { return set([v](Style& s) { s.padding.top = v; }); }
    Self&& pr(float v) && { return set([v](Style& s) { s.padding.right = v; }); }
    Self&& pb(float v) && { return set([v](Style& s) { s.padding.bottom = v; }); }
    Self&& pl(float v) && { return set([v](Style& s) { s.padding.left = v; }); }
    Self&& m(float v) && { return set([v](Style& s) { s.margin = Edges<float>::all(v); }); }
    Self&& mt(float v) && { return set([v](Style& s) { s.margin.top = v; }); }
    Self&& mr(float v) && { return set([v](Style& s) { s.margin.right = v; }); }
    Self&& mb(float v) && { return set([v](Style& s) { s.margin.bottom = v; }); }
    Self&& ml(float v) && { return set([v](Style& s) { s.margin.left = v; }); }
    Self&& gap(float v) && { return set([v](Style& s) { s.column_gap = s.row_gap = v; }); }
    Self&& gap_x(float v) && { return set([v](Style& s) { s.column_gap = v; }); }
    Self&& gap_y(float v) && { return set([v](Style& s) { s.row_gap = v; }); }

    Self&& relative_position() && { return set([](Style& s) { s.position = Position::Relative; }); }
    Self&& absolute() && { return set([](Style& s) { s.position = Position::Absolute; }); }
    Self&& left(Length l) && { return set([l](Style& s) { s.inset.left = l; }); }
    Self&& top(Length l) && { return set([l](Style& s) { s.inset.top = l; }); }
    Self&& right(Length l) && { return set([l](Style& s) { s.inset.right = l; }); }
    Self&& bottom(Length l) && { return set([l](Style& s) { s.inset.bottom = l; }); }
    Self&& inset_0() && { return set([](Style& s) { s.inset = Edges<Length>::all(platform::ui::px(0)); }); }

    Self&& overflow_hidden() && {
        return set([](Style& s) { s.overflow_x = s.overflow_y = Overflow::Hidden; });
    }
    Self&& overflow_x_hidden() && { return set([](Style& s) { s.overflow_x = Overflow::Hidden; }); }
    Self&& overflow_y_hidden() && { return set([](Style& s) { s.overflow_y = Overflow::Hidden; }); }
    Self&& overflow_y_scroll() && { return set([](Style& s) { s.overflow_y = Overflow::Scroll; }); }
    Self&& overflow_x_scroll() && { return set([](Style& s) { s.overflow_x = Overflow::Scroll; }); }
    Self&& invisible() && { return set([](Style& s) { s.visibility = Visibility::Hidden; }); }
    Self&& visible(bool on) && {
        return set([on](Style& s) { s.visibility = on ? Visibility::Visible : Visibility::Hidden; });
    }

    Self&& bg(Hsla c) && { return set([c](Style& s) { s.background = Background{c, {}}; }); }
    Self&& bg(Background b) && { return set([b](Style& s) { s.background = b; }); }
    Self&& border(float w) && {
        return set([w](Style& s) { s.border_widths = Edges<float>::all(w); });
    }
    Self&& border_t(float w) && { return set([w](Style& s) { s.border_widths.top = w; }); }
    Self&& border_r(float w) && { return set([w](Style& s) { s.border_widths.right = w; }); }
    Self&& border_b(float w) && { return set([w](Style& s) { s.border_widths.bottom = w; }); }
    Self&& border_l(float w) && { return set([w](Style& s) { s.border_widths.left = w; }); }
    Self&& border_color(Hsla c) && { return set([c](Style& s) { s.border_color = c; }); }
    Self&& border_dashed() && { return set([](Style& s) { s.border_style = BorderStyle::Dashed; }); }
    Self&& rounded(float r) && { return set([r](Style& s) { s.radii = Corners<float>::all(r); }); }
    Self&& rounded_corners(Corners<float> r) && { return set([r](Style& s) { s.radii = r; }); }
    Self&& rounded_t(float r) && {
        return set([r](Style& s) { s.radii.top_left = s.radii.top_right = r; });
    }
    Self&& shadow(std::vector<BoxShadow> list) && {
        return set([&list](Style& s) { s.shadows = std::move(list); });
    }
    Self&& opacity(float o) && { return set([o](Style& s) { s.opacity = o; }); }
    Self&& cursor(Cursor c) && { return set([c](Style& s) { s.cursor = c; }); }
    Self&& occlude() && { return set([](Style& s) { s.occlude = true; }); }

    Self&& text_size(float v) && { return set([v](Style& s) { s.text.size = platform::ui::px(v); }); }
    Self&& text_size(Length l) && { return set([l](Style& s) { s.text.size = l; }); }
    Self&& line_height(float v) && { return set([v](Style& s) { s.text.line_height = platform::ui::px(v); }); }
    Self&& line_height(Length l) && { return set([l](Style& s) { s.text.line_height = l; }); }
    Self&& font_weight(float v) && { return set([v](Style& s) { s.text.weight = v; }); }
    Self&& font_family(std::string f) && {
        return set([&f](Style& s) { s.text.family = std::move(f); });
    }
    Self&& text_color(Hsla c) && { return set([c](Style& s) { s.text.color = c; }); }
    Self&& whitespace_nowrap() && { return set([](Style& s) { s.text.nowrap = true; }); }
    Self&& text_ellipsis() && { return set([](Style& s) { s.text.ellipsis = true; }); }
    Self&& text_center() && { return set([](Style& s) { s.text.align = TextAlign::Center; }); }
    // One line, shortened with "…", clipped.
    Self&& truncate() && {
        return set([](Style& s) {
            s.text.nowrap = true, s.text.ellipsis = true;
            s.overflow_x = s.overflow_y = Overflow::Hidden;
        });
    }

    // Applies f(Self&&) -> Self when cond holds.
    template <class F>
    Self&& when(bool cond, F&& f) && {
        if (cond) {
            Self changed = std::forward<F>(f)(std::move(self()));
            self() = std::move(changed);
        }
        return std::move(self());
    }
    // Applies f(Self&&, const T&) -> Self when value is set.
    template <class T, class F>
    Self&& when_some(const std::optional<T>& value, F&& f) && {
        if (value) {
            Self changed = std::forward<F>(f)(std::move(self()), *value);
            self() = std::move(changed);
        }
        return std::move(self());
    }

private:
    Self& self() { return static_cast<Self&>(*this); }
    template <class F>
    Self&& set(F&& f) {
        f(style());
        return std::move(self());
    }
};

}  // namespace platform::ui
