// The framework's own elements besides the box (div_element.cpp): views, texts, canvases'
// layout, images, SVGs, deferred and anchored elements.

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/ui/anchored.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/deferred.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/media_elements.hpp"
#include "platform/ui/window.hpp"

namespace platform::ui {

namespace {

// Renders its view anew during layout and keeps the resulting element, since prepaint and paint
// work on that same tree and need request_layout to have run first.
class ViewElement final : public Element {
public:
    explicit ViewElement(AnyView view) : view_(std::move(view)) {}
    LayoutId request_layout(Window& window, App& app) override {
        rendered_ = view_.render(window, app);
        return rendered_.request_layout(window, app);
    }
    void prepaint(Window& window, App& app) override { rendered_.prepaint(window, app); }
    void paint(Window& window, App& app) override { rendered_.paint(window, app); }

private:
    AnyView view_;
    AnyElement rendered_;
};

class TextElement final : public Element {
public:
    explicit TextElement(std::string text) : text_(std::move(text)) {}

    LayoutId request_layout(Window& window, App&) override {
        // Measuring and painting both use this copy of the style, so the lines painted break where
        // the measured ones did.
        style_ = window.text_style();
        // Both callbacks hold this element and the window by address, so the element must stay in
        // place until the layout engine has finished calling them.
        id_ = window.layout_engine().add_leaf(
            box_,
            [this, w = &window](KnownSize known, AvailableSpace aw, AvailableSpace) -> Size {
                return measure(*w, known, aw);
            },
            [this, w = &window](Size size) { return laid_out(w->text_system(), size.width).first_baseline(); });
        return id_;
    }

    void prepaint(Window& window, App&) override {
        window.begin_dump("text", window.layout_bounds(id_), nullptr);
        window.dump_text(text_);
        window.end_dump();
    }

    void paint(Window& window, App&) override {
        const Bounds b = window.layout_bounds(id_);
        // The pointer leads into the cache and stays good through the loop because nothing in it
        // calls laid_out again.
        const WrappedText* wrapped = &laid_out(window.text_system(), b.size.width);
        TextStyle painted = style_;
        painted.color = window.text_style().color;  // hover styles may change it
        AccessibleText shown{text_, {}};
        float y = b.top();
        for (const TextLine& line : wrapped->lines) {
            float x = b.left();
            // A 60 wide line in a 100 wide box starts 20 in when centred and 40 in when
            // right-aligned.
            if (style_.align == TextAlign::Center) x += (b.size.width - line.width) / 2;
            if (style_.align == TextAlign::Right) x += b.size.width - line.width;
            window.paint_glyphs(GlyphRun{{x, y}, wrapped->line_height, line, painted});
            // Each line is recorded with the position, style and content mask it was painted with,
            // so the accessible text matches what is on screen.
            shown.lines.push_back(
                {line.text, {x, y}, wrapped->line_height, painted, window.content_mask()});
            y += wrapped->line_height;
        }
        window.add_accessible_text(std::move(shown));
    }

private:
    // A width fixed by the layout wins; otherwise the space offered decides. Text 180 wide on one
    // line, offered a definite 100, reports width 100 and the height it has once wrapped at 100.
    // Without a definite limit it keeps its unwrapped 180.
    Size measure(Window& window, KnownSize known, AvailableSpace aw) {
        TextSystem& text = window.text_system();
        float width;
        if (known.width) {
            width = *known.width;
        } else if (aw.kind == AvailableSpace::Kind::MinContent) {
            width = text.min_content_width(text_, style_);
        } else {
            width = laid_out(text, std::nullopt).width;
            if (aw.is_definite()) width = std::min(width, aw.value);
        }
        float height = known.height ? *known.height : laid_out(text, width).height();
        return {width, height};
    }

    // The text laid out within the width, asked of the text system once for each width that
    // lays it out otherwise: layout measures a text several ways a frame, and paints it.
    const WrappedText& laid_out(TextSystem& text, std::optional<float> max_width) {
        // Dropping the width gives all requests one shared cache entry. Text with an ellipsis
        // keeps it, as the width decides where the line is cut.
        if (style_.nowrap && !style_.ellipsis) max_width.reset();  // one line whatever the width
        for (std::size_t k = 0; k < laid_out_count_; ++k)
            if (laid_out_[k].first == max_width) return *laid_out_[k].second;
        std::shared_ptr<const WrappedText> wrapped = text.layout(text_, style_, max_width);
        // Once the three slots are full, each new width replaces the last one, while the first two
        // stay for the element's life.
        const std::size_t slot = laid_out_count_ < laid_out_.size() ? laid_out_count_++ : laid_out_.size() - 1;
        laid_out_[slot] = {max_width, std::move(wrapped)};
        return *laid_out_[slot].second;
    }

    std::string text_;
    TextStyle style_;
    Style box_;
    LayoutId id_ = 0;
    std::array<std::pair<std::optional<float>, std::shared_ptr<const WrappedText>>, 3> laid_out_;
    std::size_t laid_out_count_ = 0;
};

}  // namespace

class ImgElement final : public Element {
public:
    explicit ImgElement(Img img) : img_(std::move(img)) {}

    LayoutId request_layout(Window& window, App&) override {
        Size natural;
        // Without an image the natural size stays zero, so the element takes up only what its
        // style or the layout gives it.
        if (img_.image_) natural = {float(img_.image_->width()), float(img_.image_->height())};
        id_ = window.layout_engine().add_leaf(
            img_.style_, [natural](KnownSize known, AvailableSpace, AvailableSpace) -> Size {
                // Each axis falls back on its own: a 200 by 100 image with a known width of 50
                // measures 50 by 100. Proportions are dealt with at paint time by fit_image.
                return {known.width.value_or(natural.width), known.height.value_or(natural.height)};
            });
        return id_;
    }
    void prepaint(Window& window, App&) override {
        window.begin_dump("img", window.layout_bounds(id_), &img_.style_);
        window.end_dump();
    }
    void paint(Window& window, App&) override {
        // A hidden image is skipped only here, so it still keeps its place in the layout.
        if (!img_.image_ || img_.style_.visibility == Visibility::Hidden) return;
        const Bounds b = window.layout_bounds(id_);
        Size natural{float(img_.image_->width()), float(img_.image_->height())};
        window.push_opacity(img_.style_.opacity);
        // The box goes along with the fitted rectangle because a Cover fit can reach beyond it.
        window.paint_image(fit_image(b, natural, img_.fit_), b, img_.style_.radii, img_.image_,
                           img_.grayscale_);
        window.pop_opacity();
    }

private:
    Img img_;
    LayoutId id_ = 0;
};

class SvgElement final : public Element {
public:
    explicit SvgElement(Svg svg) : svg_(std::move(svg)) {}

    LayoutId request_layout(Window& window, App&) override {
        // The colour is settled at layout: when the SVG sets none, paint uses the text colour that
        // was current here.
        color_ = svg_.color_.value_or(window.text_style().color);
        id_ = window.layout_engine().add_node(svg_.style_, {});
        return id_;
    }
    void prepaint(Window& window, App&) override {
        window.begin_dump("svg", window.layout_bounds(id_), &svg_.style_);
        window.dump_text(svg_.path_);
        window.end_dump();
    }
    void paint(Window& window, App& app) override {
        if (svg_.style_.visibility == Visibility::Hidden) return;
        const Bounds b = window.layout_bounds(id_);
        const float scale = window.scale_factor();
        // The raster is asked for in device pixels, so a 16 wide box at scale 1.5 needs 24. A side
        // that rounds to 0, such as 0.3 at scale 1, ends the paint early.
        const auto w = static_cast<std::uint32_t>(std::lround(b.size.width * scale));
        const auto h = static_cast<std::uint32_t>(std::lround(b.size.height * scale));
        if (w == 0 || h == 0) return;
        auto raster = window.svg_raster(app, svg_.path_, w, h);
        if (!raster) return;
        window.push_opacity(svg_.style_.opacity);
        // A full-colour raster is painted as it is; otherwise color_ is handed over with the
        // sprite.
        if (svg_.full_color_) {
            window.paint_image(b, std::nullopt, {}, raster);
        } else {
            window.paint_sprite(MonoSprite{b, color_, raster});
        }
        window.pop_opacity();
    }

private:
    Svg svg_;
    Hsla color_;
    LayoutId id_ = 0;
};

// Adds no layout node of its own and passes on the child's id, so the child is laid out in place.
// Only its prepaint layer and the moment of its painting change.
class DeferredElement final : public Element {
public:
    explicit DeferredElement(Deferred deferred) : deferred_(std::move(deferred)) {}
    LayoutId request_layout(Window& window, App& app) override {
        return deferred_.child_.request_layout(window, app);
    }
    void prepaint(Window& window, App& app) override {
        window.push_deferred_layer(deferred_.priority_);
        deferred_.child_.prepaint(window, app);
        window.pop_deferred_layer();
    }
    void paint(Window& window, App&) override {
        // The callback keeps a pointer to this element, which must therefore outlive the window's
        // deferred paints.
        window.defer_paint(deferred_.priority_, [this](Window& w, App& a) { deferred_.child_.paint(w, a); });
    }

private:
    Deferred deferred_;
};

// Lays its children out in an absolutely positioned block, then moves them as a whole to the place
// found by place_anchored. The move is an offset pushed on the window, so the layout results stay
// untouched.
class AnchoredElement final : public Element {
public:
    explicit AnchoredElement(Anchored anchored) : anchored_(std::move(anchored)) {
        style_.position = Position::Absolute;
        style_.display = Display::Block;
    }
    LayoutId request_layout(Window& window, App& app) override {
        std::vector<LayoutId> children;
        for (AnyElement& child : anchored_.children_) children.push_back(child.request_layout(window, app));
        id_ = window.layout_engine().add_node(style_, std::move(children));
        return id_;
    }
    void prepaint(Window& window, App& app) override {
        const Bounds laid = window.layout_bounds(id_);
        // Without an explicit position, the point to anchor to is where layout put the element.
        const Point target = place_anchored(anchored_.position_.value_or(laid.origin), laid.size,
                                            anchored_.anchor_, anchored_.fit_, window.viewport_size());
        offset_ = target - laid.origin;
        window.push_offset(offset_);
        for (AnyElement& child : anchored_.children_) child.prepaint(window, app);
        window.pop_offset();
    }
    void paint(Window& window, App& app) override {
        // Paint must repeat the offset from prepaint, or the children would be drawn away from
        // where they were prepainted.
        window.push_offset(offset_);
        for (AnyElement& child : anchored_.children_) child.paint(window, app);
        window.pop_offset();
    }

private:
    Anchored anchored_;
    Style style_;
    LayoutId id_ = 0;
    Point offset_;
};

AnyElement Anchored::into_element() && {
    return AnyElement(std::make_unique<AnchoredElement>(std::move(*this)));
}

// Puts the given corner of the box at p, then adjusts each axis on its own to keep the box in the
// window.
Point place_anchored(Point p, Size size, Corner corner, AnchoredFit fit, Size window) {
    bool right = corner == Corner::TopRight || corner == Corner::BottomRight;
    bool bottom = corner == Corner::BottomLeft || corner == Corner::BottomRight;
    auto x_for = [&](bool r) { return r ? p.x - size.width : p.x; };
    auto y_for = [&](bool b) { return b ? p.y - size.height : p.y; };
    Point at{x_for(right), y_for(bottom)};
    if (fit == AnchoredFit::SwitchAnchor) {
        // With p.x 90, width 30 and window width 100, a left anchor would end at 120, so the box
        // flips to start at 60. If the flipped side doesn't fit either, the first placement
        // stands, even though it overflows.
        if (at.x + size.width > window.width || at.x < 0) {
            Point flipped{x_for(!right), at.y};
            if (flipped.x >= 0 && flipped.x + size.width <= window.width) at.x = flipped.x;
        }
        if (at.y + size.height > window.height || at.y < 0) {
            float flipped = y_for(!bottom);
            if (flipped >= 0 && flipped + size.height <= window.height) at.y = flipped;
        }
        return at;
    }
    // Taking the maximum with 0 last pins an oversized box to the left or top edge: width 120 in a
    // window of 100 gives min(x, -20), then 0.
    at.x = std::max(0.f, std::min(at.x, window.width - size.width));
    at.y = std::max(0.f, std::min(at.y, window.height - size.height));
    return at;
}

AnyElement Deferred::into_element() && {
    return AnyElement(std::make_unique<DeferredElement>(std::move(*this)));
}

AnyElement::AnyElement(std::string text) : element_(std::make_unique<TextElement>(std::move(text))) {}

AnyElement AnyView::into_element() && { return AnyElement(std::make_unique<ViewElement>(std::move(*this))); }


AnyElement Img::into_element() && { return AnyElement(std::make_unique<ImgElement>(std::move(*this))); }

AnyElement Svg::into_element() && { return AnyElement(std::make_unique<SvgElement>(std::move(*this))); }

Bounds fit_image(Bounds box, Size image, ObjectFit fit) {
    // An image with an empty side returns the box too, which keeps the divisions below from
    // dividing by zero.
    if (fit == ObjectFit::Fill || image.width <= 0 || image.height <= 0) return box;
    const float sx = box.size.width / image.width, sy = box.size.height / image.height;
    // A 200 by 100 image in a 100 by 100 box has scales 0.5 and 1. Cover takes 1 and gives 200 by
    // 100 starting 50 left of the box; other fits take 0.5 and give 100 by 50 starting 25 down.
    const float s = fit == ObjectFit::Cover ? std::max(sx, sy) : std::min(sx, sy);
    const Size size{image.width * s, image.height * s};
    return {{box.left() + (box.size.width - size.width) / 2, box.top() + (box.size.height - size.height) / 2},
            size};
}

namespace detail {

// The id is written back through the reference for the caller to keep, since canvas_bounds needs
// it once layout is done.
void canvas_request_layout(const Style& style, Window& window, LayoutId& id) {
    id = window.layout_engine().add_node(style, {});
}

Bounds canvas_bounds(LayoutId id, Window& window) { return window.layout_bounds(id); }

void canvas_dump(Bounds bounds, const Style& style, Window& window) {
    window.begin_dump("canvas", bounds, &style);
    window.end_dump();
}

}  // namespace detail

}  // namespace platform::ui
