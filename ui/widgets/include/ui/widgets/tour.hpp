#pragma once
// The coach-mark tour: step by step it dims the window around an anchored element, rings it
// and shows a card beside it with a counter, a title, a text and Skip, Back and Next (Done on
// the last step). Views mark the elements steps point at with tour_anchor(name), which
// registers their bounds every frame; an anchor inside a scrolled area is scrolled into view
// before its step shows, and a step whose anchor stays missing for four renders is skipped with a
// warning. The ring is named by the step's title and described by its text for screen readers.
// Left, Right, Enter and Escape work while the tour has the focus.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/element.hpp"
#include "platform/ui/fn.hpp"
#include "platform/ui/focus.hpp"
#include "platform/ui/geometry.hpp"
#include "platform/ui/scroll.hpp"
#include "platform/ui/window.hpp"

namespace ui::components::tour {

struct TourStep {
    std::string anchor;  // the anchor name of the element pointed at
    std::string title;
    std::string body;
};

// Emitted when a tour ends: 1 when the user skipped it (Skip, Escape), 0 when they went past
// the last step.
struct TourFinished {
    std::uint8_t skipped = 0;
};

// Card measures used for placement.
inline constexpr float card_width = 300;
inline constexpr float card_height = 190;

// Where the card's top-left corner goes for an anchor's bounds in a window of that size:
// right of the anchor, else left of it, else centred under or over it, kept 8 px inside.
platform::ui::Point place_tour_card(platform::ui::Bounds anchor, platform::ui::Size window);
// The four dimmed parts around the anchor's hole (top, bottom, left, right), none negative.
std::array<platform::ui::Bounds, 4> tour_scrims(platform::ui::Bounds anchor,
                                                platform::ui::Size window);

// Anchors: bounds in window coordinates by (window, name), registered during prepaint and
// cleared by each render of a tour in that window. Neither notifies anyone. With `scroll`, the
// area that scroll moves holds the anchor, and what of the window it shows is the content mask
// of the moment of the call.
void register_tour_anchor(const std::string& name, platform::ui::Bounds bounds,
                          platform::ui::Window& window, platform::ui::App& app,
                          std::optional<platform::ui::ScrollHandle> scroll = std::nullopt);
std::optional<platform::ui::Bounds> find_tour_anchor(const std::string& name,
                                                     platform::ui::WindowId window,
                                                     platform::ui::App& app);
// An invisible element covering its parent that registers the parent's bounds under name; with
// `scroll`, the parent lies in the area that scroll moves.
platform::ui::AnyElement tour_anchor(
    std::string name, std::optional<platform::ui::ScrollHandle> scroll = std::nullopt);

class Tour {
  public:
    // A tour that is not running, with its own focus handle.
    static Tour create(platform::ui::App& app);

    // Starts at the first step, keeping what had the focus and taking it; an empty list
    // changes nothing.
    void start(std::vector<TourStep> steps, platform::ui::Window& window,
               platform::ui::Context<Tour>& cx);
    // Ends a running tour: the focus goes back and TourFinished is emitted. Nothing when idle.
    void finish(bool skipped, platform::ui::Window& window, platform::ui::Context<Tour>& cx);
    // The next step, or the end (not skipped) after the last.
    void advance(platform::ui::Window& window, platform::ui::Context<Tour>& cx);
    // The step before, from the second step on.
    void back(platform::ui::Window& window, platform::ui::Context<Tour>& cx);

    bool running() const { return current.has_value(); }
    // Whether the step in view points at the anchor.
    bool points_at(std::string_view anchor) const;

    // f(tour, event, window, context) inside an update of the tour while it lives.
    template <class E, class F>
    static platform::ui::Fn<void(const E&, platform::ui::Window&, platform::ui::App&)> listener(
        platform::ui::WeakEntity<Tour> tour, F f) {
        return [tour = std::move(tour), f = std::move(f)](const E& e, platform::ui::Window& w,
                                                          platform::ui::App& a) {
            (void)tour.update(a, [&](Tour& t, platform::ui::Context<Tour>& cx) { f(t, e, w, cx); });
        };
    }

    platform::ui::AnyElement render(platform::ui::Window& window, platform::ui::Context<Tour>& cx);

    std::optional<std::size_t> current;
    std::vector<TourStep> steps;
    platform::ui::FocusHandle focus;
    std::optional<platform::ui::FocusHandle> saved_focus;
    // The current step's view state: renders in which its anchor was missing.
    std::uint8_t misses = 0;
};

}  // namespace ui::components::tour
