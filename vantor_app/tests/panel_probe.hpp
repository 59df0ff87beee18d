#pragma once
// A second test window whose content is one panel element, built on every frame inside an
// update of the editor of an EditorWindow, so that its listeners reach that editor.

#include <functional>
#include <optional>

#include "base/testing/command_run.hpp"
#include "editor_window_fixture.hpp"
#include "platform/ui/div.hpp"

namespace vantor_app::editor::testing {

// The first line that Debian's Python prints for `script` (run with -c).
inline std::string python_line(const std::string& script) {
    std::string out =
        base::test::run_command(std::string(LUMORA_PYTHON) + " -c \"" + script + "\"").output;
    if (const auto end = out.find('\n'); end != std::string::npos) out.resize(end);
    return out;
}

struct PanelProbeView {
    platform::ui::WeakEntity<Editor> editor;
    std::shared_ptr<std::function<platform::ui::AnyElement(EditorCx&)>> body;

    platform::ui::AnyElement render(platform::ui::Window& window,
                                    platform::ui::Context<PanelProbeView>& cx) {
        platform::ui::AnyElement content = platform::ui::div();
        (void)editor.update(cx, [&](Editor& record, platform::ui::Context<Editor>& ecx) {
            EditorCx ecx_(record, window, ecx);
            content = (*body)(ecx_);
        });
        return platform::ui::div().size_full().flex_col().child(std::move(content));
    }
};

struct PanelProbe {
    // A 320 x 900 window showing body(EditorCx&) for the editor of `w`.
    PanelProbe(EditorWindow& w, std::function<platform::ui::AnyElement(EditorCx&)> f,
               platform::ui::Size size = {320, 900})
        : body(std::make_shared<std::function<platform::ui::AnyElement(EditorCx&)>>(std::move(f))) {
        platform::ui::WindowOptions options;
        options.size = size;
        window.emplace(platform::ui::open_test_window<PanelProbeView>(
            w.test, options, [&](platform::ui::Window&, platform::ui::App& a) {
                return a.new_entity<PanelProbeView>([&](platform::ui::Context<PanelProbeView>&) {
                    return PanelProbeView{w.global().editor, body};
                });
            }));
        window->settle();
    }

    // An element whose own id (the last part of its global id) is `id`.
    bool has(std::string_view id) const { return find(window->dump(), id); }

    static bool find(const base::JsonValue& node, std::string_view id) {
        const base::JsonObject* o = node.as_object();
        if (!o) return false;
        if (const base::JsonValue* v = o->find("id"); v && v->as_string()) {
            const std::string& path = *v->as_string();
            if (path == id || path.ends_with("/" + std::string(id))) return true;
        }
        if (const base::JsonValue* children = o->find("children"); children && children->as_array())
            for (const base::JsonValue& child : *children->as_array())
                if (find(child, id)) return true;
        return false;
    }

    std::shared_ptr<std::function<platform::ui::AnyElement(EditorCx&)>> body;
    std::optional<platform::ui::TestWindow> window;
};

}  // namespace vantor_app::editor::testing
