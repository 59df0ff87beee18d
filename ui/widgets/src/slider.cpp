#include "ui/widgets/slider.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/ui/canvas.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/media_elements.hpp"
#include "ui/i18n/ui_texts.hpp"
#include "ui/number/format_number.hpp"
#include "ui/number/typed_number.hpp"
#include "ui/theme/colours.hpp"
#include "ui/theme/type_style.hpp"
#include "widget_style.hpp"

namespace ui::components::slider {

namespace pui = platform::ui;

namespace {

constexpr double epsilon = std::numeric_limits<double>::epsilon();

// The setter every control of one rendering shares.
struct Commit {
    SliderRange range;
    ChangeHandler on_change;
    void operator()(double proposal, pui::Window& window, pui::App& app) const {
        if (!on_change) return;
        if (auto committed = commit_value(range, proposal)) (*on_change)(*committed, window, app);
    }
};

// t of the pointer along the track bounds, clamped to 0..1.
double pointer_share(float x, const pui::Bounds& track) {
    return double(std::clamp((x - track.left()) / std::max(track.size.width, 1.f), 0.f, 1.f));
}

using TrackCell = std::shared_ptr<std::optional<pui::Bounds>>;

void close_entry(const pui::Entity<State>& state, pui::App& app) {
    app.update(state, [](State& s, pui::Context<State>& cx) {
        s.editing.reset();
        cx.notify();
    });
}

void commit_typed(const std::string& text, const std::optional<std::string>& unit,
                  const Commit& commit, pui::Window& window, pui::App& app) {
    std::optional<std::string_view> unit_view;
    if (unit) unit_view = *unit;
    if (auto typed = parse_typed_number(text, unit_view, commit.range.value))
        commit(*typed, window, app);
}

pui::Background rail_background(TrackKind kind, const ThemeColours& c) {
    switch (kind) {
        case TrackKind::Temperature:
            return pui::linear_gradient(90, pui::hsla(0.58f, 0.75f, 0.55f, 1),
                                        pui::hsla(0.14f, 0.90f, 0.55f, 1));
        case TrackKind::Tint:
            return pui::linear_gradient(90, pui::hsla(0.33f, 0.65f, 0.45f, 1),
                                        pui::hsla(0.86f, 0.70f, 0.55f, 1));
        default:
            return pui::Background{c.sunken_fill, {}};
    }
}

}  // namespace

float track_fraction(double x, double min, double max) {
    if (!(max > min) || std::isnan(x)) return 0;
    return float(std::clamp((x - min) / (max - min), 0.0, 1.0));
}

std::optional<double> commit_value(const SliderRange& r, double x) {
    if (std::isnan(r.min) || std::isnan(r.max) || r.min > r.max || std::isnan(x))
        return std::nullopt;
    if (r.step > 0) x = r.min + r.step * std::round((x - r.min) / r.step);
    x = std::min(r.max, std::max(r.min, x));
    if (!(std::abs(x - r.value) > epsilon)) return std::nullopt;
    return x;
}

std::string value_text(double value, std::uint16_t decimals,
                       const std::optional<std::string>& unit) {
    std::string text = format_number(value, decimals);
    if (unit) text += " " + *unit;
    return text;
}

TrackGeometry track_geometry(double value, double default_value, double min, double max) {
    TrackGeometry g;
    g.thumb = track_fraction(value, min, max);
    if (min < default_value && default_value < max) {
        const float mark = track_fraction(default_value, min, max);
        g.mark = mark;
        g.fill_from = std::min(mark, g.thumb);
        g.fill_to = std::max(mark, g.thumb);
    } else {
        g.fill_to = g.thumb;
    }
    return g;
}

pui::AnyElement Slider::render(pui::Window& window, pui::App& app) && {
    namespace d = widgets::detail;
    const std::string key = id_.to_string();
    const pui::FocusHandle focus = window.keyed_focus_handle(id_).tab_stop(true);
    const pui::Entity<State> state = window.use_keyed_state<State>(
        key + "-state", app, [](pui::Window&, pui::Context<State>&) { return State{}; });
    window.record_view(state.entity_id());  // a change of the state draws the window again
    const TrackCell track_cell = window.with_element_state<TrackCell>(
        key + "-track", [](std::optional<TrackCell> previous, pui::Window&) {
            TrackCell cell = previous ? *previous : std::make_shared<std::optional<pui::Bounds>>();
            return std::pair{cell, cell};
        });
    const auto commit =
        std::make_shared<const Commit>(Commit{{min_, max_, step_, value_}, on_change_});
    const ThemeColours& c = theme_colours(app);

    // An entry that lost the focus commits what it holds and closes in this rendering.
    if (const auto& editing = app.read(state).editing; editing) {
        const auto& input = app.read(*editing);
        if (!input.focus_handle().is_focused(window)) {
            const std::string text = input.text();
            app.update(state, [](State& s, pui::Context<State>&) { s.editing.reset(); });
            commit_typed(text, unit_, *commit, window, app);
        }
    }
    const State& now = app.read(state);
    const std::string shown = value_text(value_, decimals_, unit_);
    const std::string group = "slider-" + key;
    const std::string reset(ui_texts(UiText::reset));
    const std::string hint(ui_texts(UiText::typed_number_hint));

    pui::Div header = pui::div().flex_row().items_center().gap(6);
    pui::Div caption = apply_type_style(pui::div()
                                            .id("label")
                                            .flex_1()
                                            .flex_basis(pui::relative(0))
                                            .min_w(pui::px(0))
                                            .text_color(c.text),
                                        BODY);
    if (tooltip_) caption = std::move(caption).tooltip(tooltip::tip(std::move(*tooltip_)));
    header = std::move(header).child(std::move(caption).child(label_));

    if (std::abs(value_ - default_) > epsilon) {
        header = std::move(header).child(
            pui::div()
                .id("reset")
                .role(pui::Role::Button)
                .accessible_label(reset)
                .size(pui::px(22))
                .flex()
                .items_center()
                .justify_center()
                .rounded(4)
                .text_color(c.text_muted)
                .invisible()
                .group_hover(group, d::shown())
                .cursor(pui::Cursor::PointingHand)
                .hover(d::fill_and_text(c.hover_fill, c.text))
                .tooltip(tooltip::tip({reset, {}, {}, {}}))
                .on_click([commit, v = default_](const pui::ClickEvent&, pui::Window& w,
                                                 pui::App& a) { (*commit)(v, w, a); })
                .child(pui::svg().path("icons/rotate-ccw.svg").size(pui::px(14))));
    }

    if (now.editing) {
        header = std::move(header).child(
            apply_type_style(pui::div()
                                 .w(pui::px(64))
                                 .h(pui::px(24))
                                 .px(6)
                                 .flex()
                                 .items_center()
                                 .rounded(4)
                                 .border(1)
                                 .border_color(c.accent)
                                 .bg(c.surface)
                                 .text_color(c.text),
                             CAPTION)
                .capture_key_down([state, commit, unit = unit_](const pui::KeyDownEvent& e,
                                                                pui::Window& w, pui::App& a) {
                    const std::string& k = e.keystroke.key;
                    if (k != "enter" && k != "escape") return;
                    w.stop_propagation();
                    const auto editing = a.read(state).editing;
                    if (k == "enter" && editing)
                        commit_typed(a.read(*editing).text(), unit, *commit, w, a);
                    close_entry(state, a);
                })
                .child(platform::kit::text_input(*now.editing)));
    } else {
        header = std::move(header).child(
            apply_type_style(pui::div()
                                 .id("value")
                                 .role(pui::Role::Button)
                                 .accessible_label(label_ + ": " + shown)
                                 .accessible_description(hint)
                                 .min_w(pui::px(42))
                                 .px(6)
                                 .h(pui::px(22))
                                 .flex_row()
                                 .items_center()
                                 .justify_end()
                                 .rounded(4),
                             CAPTION)
                .text_color(c.text_secondary)
                .cursor(pui::Cursor::PointingHand)
                .hover(d::fill_and_text(c.sunken_fill, c.text))
                .tooltip(tooltip::tip({hint, {}, {}, {}}))
                .on_click([state, start = format_number(value_, decimals_), name = label_](
                              const pui::ClickEvent&, pui::Window& w, pui::App& a) {
                    auto input = platform::kit::TextInputState::create(w, a);
                    a.update(input, [&](platform::kit::TextInputState& s,
                                        pui::Context<platform::kit::TextInputState>& cx) {
                        s.set_text(start, cx);
                        s.set_accessible_name(name, cx);
                    });
                    a.read(input).focus(w);
                    a.update(state, [&](State& s, pui::Context<State>& cx) {
                        s.editing = input;
                        cx.notify();
                    });
                })
                // The family goes on the text, not on the box, so the box's tooltip card keeps
                // the interface face.
                .child(pui::div().font_family(mono_family).child(shown)));
    }

    const TrackGeometry g = track_geometry(value_, default_, min_, max_);
    const TrackKind kind =
        std::uint8_t(kind_) <= std::uint8_t(TrackKind::Plain) ? kind_ : TrackKind::Plain;
    pui::Div track =
        pui::div()
            .id("track")
            .role(pui::Role::Slider)
            .accessible_label(label_)
            .value_text(shown)
            .numeric_value(value_)
            .track_focus(focus)
            .focus_visible(d::focus_ring(c))
            .relative_position()
            .h(pui::px(18))
            .w_full()
            .rounded(4)
            .cursor(pui::Cursor::PointingHand)
            .on_mouse_down(pui::MouseButton::left(),
                           [focus, state, commit, track_cell, v = default_](
                               const pui::MouseDownEvent& e, pui::Window& w, pui::App& a) {
                               w.prevent_default();
                               w.focus(focus);
                               if (e.click_count > 1) {
                                   (*commit)(v, w, a);
                                   return;
                               }
                               if (*track_cell) {
                                   const auto& r = commit->range;
                                   (*commit)(r.min + (r.max - r.min) *
                                                         pointer_share(e.position.x, **track_cell),
                                             w, a);
                               }
                               a.update(state, [](State& s, pui::Context<State>& cx) {
                                   s.dragging = true;
                                   cx.notify();
                               });
                           })
            .on_key_down(
                [commit, step = step_](const pui::KeyDownEvent& e, pui::Window& w, pui::App& a) {
                    const std::string& k = e.keystroke.key;
                    const double by = e.keystroke.modifiers.shift ? step * 10 : step;
                    const SliderRange& r = commit->range;
                    double proposal;
                    if (k == "up" || k == "right") {
                        proposal = r.value + by;
                    } else if (k == "left" || k == "down") {
                        proposal = r.value - by;
                    } else if (k == "home") {
                        proposal = r.min;
                    } else if (k == "end") {
                        proposal = r.max;
                    } else {
                        return;
                    }
                    w.stop_propagation();
                    (*commit)(proposal, w, a);
                })
            .child(pui::canvas(
                       [track_cell](pui::Bounds b, pui::Window&, pui::App&) { *track_cell = b; },
                       nullptr)
                       .absolute()
                       .size_full())
            .child(pui::div()
                       .absolute()
                       .left(pui::px(0))
                       .right(pui::px(0))
                       .top(pui::px(7))
                       .h(pui::px(4))
                       .rounded(4)
                       .bg(rail_background(kind, c)));
    if (g.mark) {
        track = std::move(track).child(pui::div()
                                           .absolute()
                                           .left(pui::relative(*g.mark))
                                           .top(pui::px(4))
                                           .w(pui::px(1))
                                           .h(pui::px(10))
                                           .bg(c.border_strong));
    }
    if (kind == TrackKind::Plain) {
        track = std::move(track).child(pui::div()
                                           .absolute()
                                           .top(pui::px(7))
                                           .h(pui::px(4))
                                           .rounded(4)
                                           .left(pui::relative(g.fill_from))
                                           .w(pui::relative(g.fill_to - g.fill_from))
                                           .bg(c.text_secondary));
    }
    track =
        std::move(track)
            .child(pui::div()
                       .id("thumb")
                       .absolute()
                       .left(pui::relative(g.thumb))
                       .top(pui::px(1))
                       .ml(-8)
                       .size(pui::px(16))
                       .rounded(9999)
                       .bg(c.knob)
                       .shadow({{c.knob_outline, {0, 0}, 0, 1}, {c.knob_shadow, {0, 1}, 3, 0}}))
            .child(pui::canvas(
                       [](pui::Bounds, pui::Window&, pui::App&) {},
                       [dragging = now.dragging, state, commit, track_cell](
                           pui::Bounds, bool&, pui::Window& w, pui::App&) {
                           if (!dragging) return;
                           w.on_mouse_event<pui::MouseMoveEvent>(
                               [commit, track_cell](const pui::MouseMoveEvent& e, pui::Phase phase,
                                                    pui::Window& w, pui::App& a) {
                                   if (phase != pui::Phase::Capture || !*track_cell) return;
                                   if (e.pressed_button != pui::MouseButton::left()) return;
                                   const auto& r = commit->range;
                                   (*commit)(r.min + (r.max - r.min) *
                                                         pointer_share(e.position.x, **track_cell),
                                             w, a);
                               });
                           w.on_mouse_event<pui::MouseUpEvent>([state](const pui::MouseUpEvent& e,
                                                                       pui::Phase phase,
                                                                       pui::Window&, pui::App& a) {
                               if (phase != pui::Phase::Capture ||
                                   e.button != pui::MouseButton::left())
                                   return;
                               a.update(state, [](State& s, pui::Context<State>& cx) {
                                   s.dragging = false;
                                   cx.notify();
                               });
                           });
                       })
                       .absolute()
                       .size_full());

    return pui::div()
        .id(id_)
        .group(group)
        .w_full()
        .flex_col()
        .gap(2)
        .child(std::move(header))
        .child(std::move(track));
}

}  // namespace ui::components::slider
