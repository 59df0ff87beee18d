/*
 * Plays an animation by building its child element anew at each layout from the eased share of the
 * time gone by. The start time lives in the window's element state under the id, so it can outlast
 * the element object. Layout builds the child that prepaint and paint then use, so it has to run
 * first.
 */
#include "platform/ui/animation.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/window.hpp"

namespace platform::ui {

// Starts and ends with zero slope: 0.25 gives about 0.156, 0.5 gives 0.5 and 1 gives 1.
float ease_in_out(float t) { return t * t * (3 - 2 * t); }

namespace {

class AnimationElement final : public Element {
public:
    AnimationElement(ElementId id, Animation animation, Fn<AnyElement(float)> build)
        : id_(std::move(id)), animation_(std::move(animation)), build_(std::move(build)) {}

    LayoutId request_layout(Window& window, App& app) override {
        const Instant now = app.now();
        const Instant start = window.with_element_state<Instant>(id_, [&](std::optional<Instant> previous, Window&) {
            // The first layout stores now as the start, so the animation begins at 0.
            const Instant s = previous.value_or(now);
            return std::pair{s, s};
        });
        const double total = static_cast<double>(animation_.duration.count());
        // A zero duration counts as run through, which also avoids dividing by zero.
        double t = total > 0 ? static_cast<double>((now - start).count()) / total : 1.0;
        if (animation_.oneshot) {
            t = std::min(t, 1.0);
        } else {
            // A repeating animation keeps the fraction: 2.25 durations in, t is 0.25.
            t = std::fmod(t, 1.0);
        }
        // A oneshot still builds its child at t = 1, but asks for no frame after that.
        if (!animation_.oneshot || t < 1.0) window.request_animation_frame();
        element_ = build_(animation_.easing(static_cast<float>(t)));
        return element_.request_layout(window, app);
    }
    void prepaint(Window& window, App& app) override { element_.prepaint(window, app); }
    void paint(Window& window, App& app) override { element_.paint(window, app); }

private:
    ElementId id_;
    Animation animation_;
    Fn<AnyElement(float)> build_;
    AnyElement element_;
};

}  // namespace

namespace detail {

AnyElement animated(ElementId id, Animation animation, Fn<AnyElement(float)> build) {
    return AnyElement(std::make_unique<AnimationElement>(std::move(id), std::move(animation), std::move(build)));
}

}  // namespace detail

}  // namespace platform::ui
