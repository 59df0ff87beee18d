#pragma once
// The one-of-several choice: a rounded track holding a row of segments (label, icon, tooltip),
// one drawn as selected. Arrows, Home and End move the choice; a press picks a segment. The
// caller keeps the selection and changes it in on_change. A screen reader finds a radio group
// named by `name` and a radio button per segment, named by its label or its tooltip's title.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/element.hpp"
#include "platform/ui/element_id.hpp"
#include "platform/ui/fn.hpp"
#include "platform/ui/window.hpp"
#include "ui/theme/tip.hpp"

namespace ui::components::segmented {

struct Segment {
    std::optional<std::string> label;
    std::optional<tooltip::Tip> tooltip;
    std::optional<std::string> icon;  // a kit icon name, drawn before the label
};

using ChangeHandler =
    platform::ui::Shared<void(std::size_t, platform::ui::Window&, platform::ui::App&)>;

// A segment's estimated width: twice the side padding (12, compact 9), 16 for an icon, 6
// between icon and label, and a fixed 24 for a label.
float segment_estimate(const Segment& segment, bool compact);
// The track's minimum width: the widest estimate when wrapping, else their sum with the gaps,
// plus the track's padding.
float track_min_width(const std::vector<Segment>& segments, bool compact, bool wrap);

class SegmentedControl {
  public:
    explicit SegmentedControl(platform::ui::ElementId id) : id_(std::move(id)) {}

    SegmentedControl segment(Segment s) && {
        segments_.push_back(std::move(s));
        return std::move(*this);
    }
    SegmentedControl segments(std::vector<Segment> s) && { return set(segments_, std::move(s)); }
    SegmentedControl selected(std::size_t index) && { return set(selected_, index); }
    SegmentedControl on_change(ChangeHandler handler) && {
        return set(on_change_, std::move(handler));
    }
    template <class F>
    SegmentedControl on_change(F&& f) && {
        return std::move(*this).on_change(
            platform::ui::make_shared_fn<void(std::size_t, platform::ui::Window&,
                                              platform::ui::App&)>(std::forward<F>(f)));
    }
    // What the choice is about ("Direction"), for screen readers.
    SegmentedControl name(std::string text) && { return set(name_, std::move(text)); }
    SegmentedControl compact(bool on = true) && { return set(compact_, on); }
    SegmentedControl full_width(bool on = true) && { return set(full_width_, on); }
    SegmentedControl wrap(bool on = true) && { return set(wrap_, on); }

    platform::ui::AnyElement render(platform::ui::Window& window, platform::ui::App& app) &&;

  private:
    template <class T, class V>
    SegmentedControl&& set(T& field, V&& value) {
        field = std::forward<V>(value);
        return std::move(*this);
    }
    std::vector<Segment> segments_;
    platform::ui::ElementId id_;
    std::string name_;
    std::size_t selected_ = 0;
    ChangeHandler on_change_;
    bool compact_ = false;
    bool full_width_ = false;
    bool wrap_ = false;
};

}  // namespace ui::components::segmented
