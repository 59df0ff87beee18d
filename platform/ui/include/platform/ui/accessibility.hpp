#pragma once
// Accessibility: the properties an element declares (role, label, description, states, value)
// and the tree of them that each painted frame builds, in paint order, for assistive
// technology. An element with properties is a node inside the nearest painted ancestor that
// has them; elements painted deferred (overlays) are top-level nodes. The texts painted inside
// a node are its texts, as shown: their lines, where each line lies and what clipped it; texts
// painted outside every node belong to the window.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/focus.hpp"
#include "platform/ui/geometry.hpp"
#include "platform/ui/style.hpp"

namespace platform::ui {

enum class Role {
    Generic,
    Button,
    Slider,
    Tab,
    TabList,
    RadioGroup,
    RadioButton,
    MenuItem,
    Checkbox,
    Switch,
    TextInput,
    Dialog,
    // A list's `item_count` rows, of which those drawn are ListItem nodes with their
    // `item_index`.
    List,
    ListItem,
    // A message shown for a while that assistive technology announces when it appears.
    Alert,
};

// "button", "tab list", "radio button", ...
std::string_view role_name(Role role);

struct AccessibilityProps {
    Role role = Role::Generic;
    std::string label;
    std::string description;
    std::optional<bool> expanded;
    std::optional<bool> selected;
    std::optional<bool> checked;
    bool disabled = false;  // drawn as not usable now: no "enabled" state for assistive technology
    std::string value_text;
    std::optional<double> value;
    std::optional<std::size_t> item_count;  // a list's rows, drawn or not
    std::optional<std::size_t> item_index;  // a list row's place, from 0

    friend bool operator==(const AccessibilityProps&, const AccessibilityProps&) = default;
};

// One line of a painted text: the line as shown (a shortened line ends with "…"), the top-left
// corner of its line box in window coordinates, the box's height, the style it is painted in
// and the mask it is clipped to.
struct AccessibleTextLine {
    std::string shown;
    Point origin;
    float height = 0;
    TextStyle style;
    std::optional<Bounds> mask;
};

// A painted text: the whole of it and the lines it is painted in.
struct AccessibleText {
    std::string text;
    std::vector<AccessibleTextLine> lines;
};

struct AccessibilityNode {
    AccessibilityProps props;
    Bounds bounds;  // window coordinates
    std::optional<std::size_t> parent;
    std::vector<std::size_t> children;
    std::optional<FocusHandle> focus;
    bool focused = false;
    std::vector<AccessibleText> texts;  // in paint order
};

// The nodes of one frame; parents come before their children.
class AccessibilityTree {
  public:
    const std::vector<AccessibilityNode>& nodes() const { return nodes_; }
    // The nodes without a parent, in paint order.
    const std::vector<std::size_t>& roots() const { return roots_; }
    bool empty() const { return nodes_.empty(); }
    // The texts painted outside every node.
    const std::vector<AccessibleText>& window_texts() const { return window_texts_; }

    // Building, while painting: a node inside the open one, open until the matching pop.
    void push(AccessibilityProps props, Bounds bounds, std::optional<FocusHandle> focus,
              bool focused);
    void pop() { open_.pop_back(); }
    // A text painted inside the open node, or outside every node when none is open.
    void add_text(AccessibleText text);
    // Ends building; every node is closed.
    void finish() { open_.clear(); }

    // The alerts to announce: the nodes of role Alert whose label no alert of the frame
    // before (none when null) had.
    std::vector<std::size_t> new_alerts(const AccessibilityTree* before) const;

  private:
    std::vector<AccessibilityNode> nodes_;
    std::vector<std::size_t> roots_;
    std::vector<std::size_t> open_;
    std::vector<AccessibleText> window_texts_;
};

}  // namespace platform::ui
