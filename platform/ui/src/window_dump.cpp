// Windows: the element-tree dump of a frame.

#include "platform/ui/window.hpp"

namespace platform::ui {

namespace {

base::JsonValue number(float v) { return base::JsonValue::number(static_cast<double>(v)); }

base::JsonValue color_json(Hsla c) {
    // Written in the order hue, saturation, lightness, alpha.
    return base::JsonArray{number(c.h), number(c.s), number(c.l), number(c.a)};
}

const char* cursor_name(Cursor c) {
    switch (c) {
        case Cursor::Arrow: return "arrow";
        case Cursor::PointingHand: return "pointing_hand";
        case Cursor::ResizeLeftRight: return "resize_left_right";
        case Cursor::Crosshair: return "crosshair";
        case Cursor::OpenHand: return "open_hand";
        case Cursor::IBeam: return "ibeam";
        case Cursor::ResizeUpDown: return "resize_up_down";
        case Cursor::ResizeUpLeftDownRight: return "resize_up_left_down_right";
        case Cursor::ResizeUpRightDownLeft: return "resize_up_right_down_left";
    }
    // Reached by a value outside the cases above, which is then reported as the arrow.
    return "arrow";
}

}  // namespace

// Opens a node and leaves it on top of dump_stack_, where the other dump methods add to it until
// end_dump() closes it. Each call needs its matching end_dump(), and dump_enabled_ must have the
// same value at both, or the stack gets out of step.
void Window::begin_dump(std::string_view kind, const Bounds& b, const Style* style) {
    if (!dump_enabled_) return;
    base::JsonObject node;
    node.reserve(8);  // kind, id, bounds, style and what the element adds
    node.insert("kind", std::string(kind));
    // An element outside any identified one has an empty path and gets no id.
    if (!id_path_.empty()) node.insert("id", to_string(id_path_));
    node.insert("bounds", base::JsonArray{number(b.origin.x), number(b.origin.y),
                                          number(b.size.width), number(b.size.height)});
    if (style) {
        base::JsonObject s;
        s.reserve(5);
        if (style->background.solid) s.insert("background", color_json(*style->background.solid));
        if (style->background.gradient) s.insert("background", "gradient");
        // Comes from the window's current text style, so inherited colours show up, unlike the
        // other entries, which are read from the element's own style.
        s.insert("text_color", color_json(text_style().color));
        s.insert("opacity", number(style->opacity));
        s.insert("visible", style->visibility == Visibility::Visible);
        if (style->cursor) s.insert("cursor", cursor_name(*style->cursor));
        node.insert("style", std::move(s));
    }
    dump_stack_.push_back(std::move(node));
}

void Window::dump_text(std::string_view text) {
    if (!dump_enabled_) return;
    // Writes to the innermost open node, so begin_dump() must have run before.
    dump_stack_.back().as_object()->insert("text", std::string(text));
}

void Window::dump_listeners(const std::vector<std::string>& names) {
    // An element without listeners gets no key, rather than an empty list.
    if (!dump_enabled_ || names.empty()) return;
    base::JsonArray list;
    for (const std::string& name : names) list.push_back(name);
    dump_stack_.back().as_object()->insert("listeners", std::move(list));
}

void Window::dump_focus(const KeyContext& context, std::optional<FocusHandle> focus) {
    if (!dump_enabled_) return;
    base::JsonObject& node = *dump_stack_.back().as_object();
    if (!context.empty()) node.insert("key_context", context.text());
    if (focus) {
        node.insert("focusable", true);
        node.insert("tab_stop", focus->is_tab_stop());
        // Tells whether the element has the focus at the time of the dump, not just whether it can
        // take it.
        node.insert("focused", is_focused(*focus));
    }
}

// Optional properties are written only when set, so a missing "checked" means the element has no
// such state, while false means it is unchecked. "disabled" appears only when true.
void Window::dump_accessibility(const AccessibilityProps& props) {
    if (!dump_enabled_) return;
    base::JsonObject a;
    a.insert("role", std::string(role_name(props.role)));
    if (!props.label.empty()) a.insert("label", props.label);
    if (!props.description.empty()) a.insert("description", props.description);
    if (props.expanded) a.insert("expanded", *props.expanded);
    if (props.selected) a.insert("selected", *props.selected);
    if (props.checked) a.insert("checked", *props.checked);
    if (props.disabled) a.insert("disabled", true);
    if (!props.value_text.empty()) a.insert("value_text", props.value_text);
    if (props.value) a.insert("value", base::JsonValue::number(*props.value));
    if (props.item_count) a.insert("item_count", base::JsonValue::number(double(*props.item_count)));
    if (props.item_index) a.insert("item_index", base::JsonValue::number(double(*props.item_index)));
    dump_stack_.back().as_object()->insert("accessibility", std::move(a));
}

// Closes the innermost node and hangs it on its parent. With B inside A, ending B appends it to
// A's children, and ending A, the last one open, stores the whole tree in dump_.
void Window::end_dump() {
    if (!dump_enabled_) return;
    base::JsonValue node = std::move(dump_stack_.back());
    dump_stack_.pop_back();
    if (dump_stack_.empty()) {
        dump_ = std::move(node);
        return;
    }
    base::JsonObject& parent = *dump_stack_.back().as_object();
    base::JsonValue* children = parent.find("children");
    // The list is created with the first child, so a leaf has no "children" key.
    if (!children) children = &parent.insert("children", base::JsonArray{});
    children->as_array()->push_back(std::move(node));
}

}  // namespace platform::ui
