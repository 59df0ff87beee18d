/*
 * Records accessible nodes in a flat list whose links are indices, with a stack of open nodes
 * giving the nesting. A pushed node becomes a child of the innermost open one, or a root if none
 * is open, and then stays open for the nodes and texts that follow. A recorded tree can be
 * compared with an earlier one to find the alerts that are new in it.
 */
#include "platform/ui/accessibility.hpp"

#include <algorithm>

namespace platform::ui {

std::string_view role_name(Role role) {
    switch (role) {
        case Role::Generic:
            return "generic";
        case Role::Button:
            return "button";
        case Role::Slider:
            return "slider";
        case Role::Tab:
            return "tab";
        case Role::TabList:
            return "tab list";
        case Role::RadioGroup:
            return "radio group";
        case Role::RadioButton:
            return "radio button";
        case Role::MenuItem:
            return "menu item";
        case Role::Checkbox:
            return "checkbox";
        case Role::Switch:
            return "switch";
        case Role::TextInput:
            return "text input";
        case Role::Dialog:
            return "dialog";
        case Role::List:
            return "list";
        case Role::ListItem:
            return "list item";
        case Role::Alert:
            return "alert";
    }
    // Reached by a value that no case names, since the switch has no default.
    return "generic";
}

void AccessibilityTree::push(AccessibilityProps props, Bounds bounds,
                             std::optional<FocusHandle> focus, bool focused) {
    // The index the new node will get. Parent and child links hold indices, which stay good when
    // nodes_ grows and moves its elements.
    const std::size_t index = nodes_.size();
    std::optional<std::size_t> parent;
    if (!open_.empty()) parent = open_.back();
    nodes_.push_back(AccessibilityNode{std::move(props), bounds, parent, {}, focus, focused, {}});
    if (parent) {
        nodes_[*parent].children.push_back(index);
    } else {
        roots_.push_back(index);
    }
    open_.push_back(index);
}

void AccessibilityTree::add_text(AccessibleText text) {
    // Text added while no node is open belongs to the window itself.
    auto& texts = open_.empty() ? window_texts_ : nodes_[open_.back()].texts;
    texts.push_back(std::move(text));
}

// An alert counts as shown before when the earlier tree has one with the same label, wherever it
// sits there. With no earlier tree, each alert is new.
std::vector<std::size_t> AccessibilityTree::new_alerts(const AccessibilityTree* before) const {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const AccessibilityProps& alert = nodes_[i].props;
        if (alert.role != Role::Alert) continue;
        const bool shown_before =
            before && std::ranges::any_of(before->nodes_, [&](const AccessibilityNode& n) {
                return n.props.role == Role::Alert && n.props.label == alert.label;
            });
        if (!shown_before) found.push_back(i);
    }
    return found;
}

}  // namespace platform::ui
