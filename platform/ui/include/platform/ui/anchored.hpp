#pragma once
// anchored(): children placed at a point in window coordinates (by default where the element
// was laid out) by one of their corners, taking their content size. When they would leave the
// window they either switch to the other side of the point (the default) or are snapped
// inside the window. Wrap it in deferred() to draw it above everything.

#include <optional>
#include <vector>

#include "platform/ui/element.hpp"
#include "platform/ui/geometry.hpp"

namespace platform::ui {

enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };
enum class AnchoredFit { SwitchAnchor, SnapToWindow };

class Anchored {
public:
    Anchored() = default;
    Anchored(Anchored&&) noexcept = default;
    // Safe for `a = std::move(a).child(...)`, where the setter hands back a itself.
    Anchored& operator=(Anchored&& other) noexcept {
        if (this != &other) {
            position_ = other.position_;
            anchor_ = other.anchor_;
            fit_ = other.fit_;
            children_ = std::move(other.children_);
        }
        return *this;
    }

    Anchored&& position(Point p) && {
        position_ = p;
        return std::move(*this);
    }
    Anchored&& anchor(Corner c) && {
        anchor_ = c;
        return std::move(*this);
    }
    Anchored&& snap_to_window() && {
        fit_ = AnchoredFit::SnapToWindow;
        return std::move(*this);
    }
    Anchored&& child(AnyElement e) && {
        children_.push_back(std::move(e));
        return std::move(*this);
    }
    AnyElement into_element() &&;

private:
    friend class AnchoredElement;
    std::optional<Point> position_;
    Corner anchor_ = Corner::TopLeft;
    AnchoredFit fit_ = AnchoredFit::SwitchAnchor;
    std::vector<AnyElement> children_;
};

inline Anchored anchored() { return Anchored(); }

// Where a box of the given size goes for the anchor point, corner and fit inside the window.
Point place_anchored(Point point, Size size, Corner corner, AnchoredFit fit, Size window);

}  // namespace platform::ui
