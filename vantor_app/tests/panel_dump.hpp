#pragma once
// Reading a window's element dump in panel tests: the node of an element, the text drawn inside
// it, whether it paints a background, whether it has the keyboard focus (and Tab pressed until
// it has), and how many elements there are of a numbered kind. Its accessibility record is read
// through platform/ui's test window helpers.

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "base/json_value.hpp"
#include "platform/ui/test_window.hpp"

namespace vantor_app::editor::testing {

// The first element, depth first, whose global id is `id` or ends with "/" + id.
inline const base::JsonObject* dump_node(const base::JsonValue& node, std::string_view id) {
    const base::JsonObject* o = node.as_object();
    if (!o) return nullptr;
    if (const base::JsonValue* v = o->find("id"); v && v->as_string()) {
        const std::string& path = *v->as_string();
        if (path == id || path.ends_with("/" + std::string(id))) return o;
    }
    if (const base::JsonValue* children = o->find("children"); children && children->as_array())
        for (const base::JsonValue& child : *children->as_array())
            if (const base::JsonObject* found = dump_node(child, id)) return found;
    return nullptr;
}

// Every text drawn inside the node, in tree order.
inline std::string dump_text(const base::JsonObject& node) {
    std::string out;
    if (const base::JsonValue* text = node.find("text"); text && text->as_string())
        out += *text->as_string();
    if (const base::JsonValue* children = node.find("children"); children && children->as_array())
        for (const base::JsonValue& child : *children->as_array())
            if (const base::JsonObject* o = child.as_object()) out += dump_text(*o);
    return out;
}

inline std::string dump_text(const base::JsonValue& root, std::string_view id) {
    const base::JsonObject* node = dump_node(root, id);
    return node ? dump_text(*node) : std::string("<no " + std::string(id) + ">");
}

inline bool dump_has_background(const base::JsonObject& node) {
    const base::JsonValue* style = node.find("style");
    return style && style->as_object() && style->as_object()->find("background");
}

// The global ids whose last part is `name` followed by "-" and a number (an element's text
// nodes carry its id too, so each id counts once).
inline void dump_numbered_ids(const base::JsonValue& node, std::string_view name,
                              std::set<std::string>& ids) {
    const base::JsonObject* o = node.as_object();
    if (!o) return;
    if (const base::JsonValue* id = o->find("id"); id && id->as_string()) {
        const std::string& path = *id->as_string();
        const std::string_view last = std::string_view(path).substr(path.rfind('/') + 1);
        const std::string prefix = std::string(name) + "-";
        if (last.starts_with(prefix) && last.size() > prefix.size() &&
            last.find_first_not_of("0123456789", prefix.size()) == std::string_view::npos)
            ids.insert(path);
    }
    if (const base::JsonValue* children = o->find("children"); children && children->as_array())
        for (const base::JsonValue& child : *children->as_array())
            dump_numbered_ids(child, name, ids);
}

inline std::size_t dump_count_numbered(const base::JsonValue& node, std::string_view name) {
    std::set<std::string> ids;
    dump_numbered_ids(node, name, ids);
    return ids.size();
}

// Whether the element `id` (as dump_node finds it) tracks the focus that the window gives now.
inline bool dump_focused(const base::JsonValue& root, std::string_view id) {
    const base::JsonObject* node = dump_node(root, id);
    const base::JsonValue* focused = node ? node->find("focused") : nullptr;
    return focused && focused->as_bool() && *focused->as_bool();
}

// Tab, at most `presses` times, until the element `id` has the focus; whether it got it.
inline bool tab_to(platform::ui::TestWindow& window, std::string_view id, int presses = 60) {
    for (int i = 0; i < presses; ++i) {
        if (!window.simulate_keystrokes("tab")) return false;
        window.settle();
        if (dump_focused(window.dump(), id)) return true;
    }
    return false;
}

}  // namespace vantor_app::editor::testing
