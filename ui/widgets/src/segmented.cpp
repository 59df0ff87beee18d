#include "ui/widgets/segmented.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/ui/div.hpp"
#include "platform/ui/media_elements.hpp"
#include "ui/theme/colours.hpp"
#include "ui/theme/fit_label.hpp"
#include "ui/theme/layout_probe.hpp"
#include "ui/theme/type_style.hpp"
#include "ui/widgets/step_selection.hpp"
#include "widget_style.hpp"

namespace ui::components::segmented {

namespace pui = platform::ui;

float segment_estimate(const Segment& s, bool compact) {
    const float padding = compact ? 9 : 12;
    return 2 * padding + (s.icon ? 16.f : 0.f) + (s.icon && s.label ? 6.f : 0.f) +
           (s.label ? 24.f : 0.f);
}

float track_min_width(const std::vector<Segment>& segments, bool compact, bool wrap) {
    float width = 0;
    for (const Segment& s : segments) {
        const float est = segment_estimate(s, compact);
        width = wrap ? std::max(width, est) : width + est;
    }
    if (!wrap && segments.size() > 1) width += 2 * float(segments.size() - 1);
    return width + 4;
}

namespace {

struct Look {
    bool compact, full_width, wrap;
    std::size_t selected;
    // Full width only, where the track's equal shares would shorten a label: each segment as
    // wide as its content with `padding` at its sides (less than the usual where the room is
    // tight), and a share of what is left.
    bool by_content;
    float padding;
};

float side_padding(bool compact) { return compact ? 9 : 12; }

TypeStyle segment_type(bool compact) {
    return compact ? TypeStyle{12, 16, 400, false} : TypeStyle{13, 18, 400, false};
}

// A segment's content between its side paddings, with its label whole.
float inner_width(const Segment& s, bool compact, pui::Window& window) {
    const float estimate = segment_estimate(s, compact) - 2 * side_padding(compact);
    if (!s.label) return estimate;
    const TypeStyle type = segment_type(compact);
    pui::TextStyle style;  // the interface face, as the segment inherits it
    style.size = type.size;
    style.line_height = type.line_height;
    style.weight = 500;
    return estimate - 24 + window.text_system().line_width(*s.label, style);
}

// The look of a full-width track `width` wide (0: not laid out yet) for segments of `inners`.
std::pair<bool, float> shares(const std::vector<float>& inners, float width, bool compact) {
    const float padding = side_padding(compact);
    if (inners.empty() || width <= 0) return {false, padding};
    const float n = float(inners.size());
    const float room = width - 2 * (n - 1) - 4;
    const bool narrow = std::any_of(inners.begin(), inners.end(), [&](float inner) {
        return inner + 2 * padding > room / n + 0.5f;
    });
    if (!narrow) return {false, padding};
    float sum = 0;
    for (float inner : inners) sum += inner;
    return {true, std::clamp(std::floor((room - sum) / (2 * n)), 6.f, padding)};
}

pui::AnyElement render_segment(Segment segment, std::size_t i, float inner, const Look& look,
                               pui::FocusHandle focus, const ChangeHandler& on_change,
                               const ThemeColours& c) {
    namespace d = widgets::detail;
    const bool selected = i == look.selected;
    std::string name = segment.label     ? *segment.label
                       : segment.tooltip ? segment.tooltip->title
                                         : std::string();
    pui::Div root = apply_type_style(pui::div()
                                         .id(std::int64_t(i))
                                         .role(pui::Role::RadioButton)
                                         .accessible_label(std::move(name))
                                         .selected(selected)
                                         .checked(selected)
                                         .h(pui::px(look.compact ? 24 : 28))
                                         .px(look.padding)
                                         .min_w(pui::px(segment_estimate(segment, look.compact)))
                                         .flex_row()
                                         .items_center()
                                         .justify_center()
                                         .gap(6)
                                         .rounded(6),
                                     segment_type(look.compact))
                        .font_weight(500)
                        .whitespace_nowrap()
                        .cursor(pui::Cursor::PointingHand)
                        .hover(d::text(c.text));
    if (look.wrap) {
        root = std::move(root).flex_grow(1).flex_shrink_0();
    } else if (look.full_width && look.by_content) {
        root = std::move(root).flex_grow().flex_shrink().flex_basis(
            pui::px(inner + 2 * look.padding));
    } else if (look.full_width) {
        root = std::move(root).flex_1();
    }
    if (selected) {
        root = std::move(root).text_color(c.text).bg(c.glass_fill);
        if (!c.dark) {
            root = std::move(root).shadow({{pui::hsla(0, 0, 0, 0.06f), {0, 1}, 2, 0},
                                           {pui::hsla(0, 0, 0, 0.05f), {0, 0}, 0, 1}});
        }
    } else {
        root = std::move(root).text_color(c.text_secondary);
    }
    if (segment.icon) {
        root = std::move(root).child(pui::div().flex_shrink_0().child(
            pui::svg().path("icons/" + *segment.icon + ".svg").size(pui::px(16))));
    }
    if (segment.label) {
        pui::Div holder = pui::div().flex().items_center().min_w(pui::px(0));
        if (segment.tooltip) {
            holder = std::move(holder).child(
                pui::div().min_w(pui::px(0)).truncate().child(*segment.label));
        } else {
            holder = std::move(holder).child(
                fit::FitLabel(pui::ElementId("segment-label", std::int64_t(i)), *segment.label));
        }
        root = std::move(root).child(std::move(holder));
    }
    if (segment.tooltip) root = std::move(root).tooltip(tooltip::tip(std::move(*segment.tooltip)));
    return std::move(root).on_mouse_down(
        pui::MouseButton::left(),
        [focus, i, selected, on_change](const pui::MouseDownEvent&, pui::Window& w, pui::App& a) {
            w.prevent_default();
            w.focus(focus);
            if (!selected && on_change) (*on_change)(i, w, a);
        });
}

}  // namespace

pui::AnyElement SegmentedControl::render(pui::Window& window, pui::App& app) && {
    namespace d = widgets::detail;
    const pui::FocusHandle focus = window.keyed_focus_handle(id_).tab_stop(true);
    const ThemeColours& c = theme_colours(app);
    const bool fills = full_width_ && !wrap_;
    std::vector<float> inners;
    if (fills)
        for (const Segment& s : segments_) inners.push_back(inner_width(s, compact_, window));
    // The track's width at the last layout, to choose between equal shares and shares by content.
    pui::GlobalElementId width_key = window.element_id_path();
    width_key.push_back(id_);
    width_key.push_back(pui::ElementId("laid-width"));
    const auto laid_width = window.with_element_state<std::shared_ptr<float>>(
        std::move(width_key), [](std::optional<std::shared_ptr<float>> previous, pui::Window&) {
            auto cell = previous ? *previous : std::make_shared<float>(0.f);
            return std::pair{cell, cell};
        });
    const auto [by_content, padding] =
        fills ? shares(inners, *laid_width, compact_) : std::pair{false, side_padding(compact_)};
    const Look look{compact_, full_width_, wrap_, selected_, by_content, padding};
    pui::Div root =
        pui::div()
            .id(id_)
            .role(pui::Role::RadioGroup)
            .accessible_label(std::move(name_))
            .track_focus(focus)
            .flex_row()
            .min_w(pui::px(track_min_width(segments_, compact_, wrap_)))
            .p(2)
            .gap(2)
            .rounded(8)
            .bg(c.sunken_fill)
            .focus_visible(d::focus_ring(c))
            .on_key_down([selected = selected_, count = segments_.size(), handler = on_change_](
                             const pui::KeyDownEvent& e, pui::Window& w, pui::App& a) {
                if (e.keystroke.modifiers != pui::Modifiers{}) return;
                const auto [changed, index] =
                    tabs::step_selection(e.keystroke.key, selected, count);
                if (!changed || !handler) return;
                w.stop_propagation();
                (*handler)(index, w, a);
            });
    if (full_width_) root = std::move(root).w_full();
    if (wrap_) root = std::move(root).flex_wrap();
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        root = std::move(root).child(
            render_segment(std::move(segments_[i]), i, fills ? inners[i] : 0.f, look, focus,
                           on_change_, c));
    }
    if (fills) {
        root = std::move(root).relative_position().child(
            layout_probe([laid_width](pui::Bounds b, pui::Window& w, pui::App&) {
                if (std::abs(b.size.width - *laid_width) < 0.5f) return;
                *laid_width = b.size.width;
                w.refresh();
            }));
    }
    return root;
}

}  // namespace ui::components::segmented
