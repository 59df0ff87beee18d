#pragma once
// The bridge from the frames' accessibility trees to QAccessible. A Qt window that is also an
// AccessibleTreeSource gets, through the factory installed by install_accessible_factory, an
// interface whose children are the roots of its last frame's tree: roles, names,
// descriptions, states (focused, selected, checked, expanded, disabled), value interfaces for
// sliders, text interfaces for the texts painted in each node (and outside them, on the window)
// and bounds on the screen.

#include <memory>

class QWindow;

namespace platform::ui {

class AccessibilityTree;

class AccessibleTreeSource {
  public:
    virtual ~AccessibleTreeSource() = default;
    virtual std::shared_ptr<const AccessibilityTree> accessibility_tree() const = 0;
};

// Installs the factory in the running application, once (Qt forgets it when that ends).
void install_accessible_factory();

// Tells assistive technology, when it listens, that the window's tree has changed, where the
// focus went when it moved to another node, and which alerts have appeared.
void notify_accessible_tree_changed(QWindow* window);

}  // namespace platform::ui
