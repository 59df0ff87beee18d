#pragma once
// The labelled numeric slider: a caption, the value as text (a click opens a typed entry that
// takes sums such as "12+4" or "50%"), a reset control while the value differs from its
// default (shown while the pointer is over the slider), and a track with a thumb that takes
// presses, drags, double-clicks and the arrow, Home and End keys. The slider never stores the
// value: every change goes to on_change, snapped to the step and clamped to the range.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/kit/components/text_input.hpp"
#include "platform/ui/element.hpp"
#include "platform/ui/element_id.hpp"
#include "platform/ui/fn.hpp"
#include "platform/ui/window.hpp"
#include "ui/theme/tip.hpp"

namespace ui::components::slider {

// A byte, as callers store it: values above 2 draw Plain.
enum class TrackKind : std::uint8_t { Temperature, Tint, Plain };

using ChangeHandler = platform::ui::Shared<void(double, platform::ui::Window&, platform::ui::App&)>;

struct SliderRange {
    double min = 0;
    double max = 1;
    double step = 0;
    double value = 0;  // the value shown now
};

// Where x lies on the track, 0 to 1: 0 for an empty or reversed range and for NaN.
float track_fraction(double x, double min, double max);

// The value a proposal commits: snapped to min plus whole steps (halves away from zero) and
// clamped to the range; none when it lies within the machine epsilon of the value, when it
// is NaN, or when the range is NaN or reversed.
std::optional<double> commit_value(const SliderRange& range, double proposal);

// The value's text: format_number with the decimals, then one space and the unit.
std::string value_text(double value, std::uint16_t decimals,
                       const std::optional<std::string>& unit);

// What the track draws, as fractions of its width.
struct TrackGeometry {
    float thumb = 0;
    std::optional<float> mark;  // the default, when it lies strictly inside the range
    float fill_from = 0, fill_to = 0;
};
TrackGeometry track_geometry(double value, double default_value, double min, double max);

// What survives between frames, per slider id and window.
struct State {
    std::optional<platform::ui::Entity<platform::kit::TextInputState>> editing;
    bool dragging = false;
};

class Slider {
  public:
    Slider(platform::ui::ElementId id, std::string label)
        : id_(std::move(id)), label_(std::move(label)) {}

    Slider unit(std::string unit) && { return set(unit_, std::move(unit)); }
    Slider tooltip(tooltip::Tip tip) && { return set(tooltip_, std::move(tip)); }
    Slider value(double v) && { return set(value_, v); }
    Slider range(double min, double max) && {
        min_ = min;
        return set(max_, max);
    }
    Slider default_value(double v) && { return set(default_, v); }
    Slider step(double v) && { return set(step_, v); }
    Slider decimals(std::uint16_t n) && { return set(decimals_, n); }
    Slider on_change(ChangeHandler handler) && { return set(on_change_, std::move(handler)); }
    template <class F>
    Slider on_change(F&& f) && {
        return std::move(*this).on_change(
            platform::ui::make_shared_fn<void(double, platform::ui::Window&, platform::ui::App&)>(
                std::forward<F>(f)));
    }
    Slider track_kind(TrackKind kind) && { return set(kind_, kind); }

    platform::ui::AnyElement render(platform::ui::Window& window, platform::ui::App& app) &&;

  private:
    template <class T, class V>
    Slider set(T& field, V&& v) {
        field = std::forward<V>(v);
        return std::move(*this);
    }
    platform::ui::ElementId id_;
    std::string label_;
    std::optional<std::string> unit_;
    std::optional<tooltip::Tip> tooltip_;
    double value_ = 0;
    double min_ = 0;
    double max_ = 1;
    double default_ = 0;
    double step_ = 0;
    std::uint16_t decimals_ = 0;
    ChangeHandler on_change_;
    TrackKind kind_ = TrackKind::Plain;
};

}  // namespace ui::components::slider
