#pragma once
// A second test window whose content is one panel element, built on every frame inside an
// update of the editor of an EditorWindow, under a root that binds that editor's action
// listeners as the editor's own root does, so that its listeners and the actions its controls
// dispatch reach that editor; and what Debian's Python and jq answer, for the panel tests'
// oracles.

#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "base/json_write.hpp"
#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "editor_window_fixture.hpp"
#include "platform/ui/div.hpp"
#include "ui/theme/colours.hpp"
#include "vantor_app/editor/window/dispatch.hpp"

namespace vantor_app::editor::testing {

// The first line that Debian's Python prints for `script` (run with -c).
inline std::string python_line(const std::string& script) {
    std::string out =
        base::test::run_command(std::string(LUMORA_PYTHON) + " -c \"" + script + "\"").output;
    if (const auto end = out.find('\n'); end != std::string::npos) out.resize(end);
    return out;
}

// jq's compact answer for `filter` on the value as written, without the closing newline.
inline std::string jq(const base::JsonValue& value, const std::string& filter) {
    const base::test::ScratchDir scratch;
    const auto path = scratch.path() / "value.json";
    std::ofstream(path) << base::write_json(value);
    std::string out = base::test::run_command("jq -c '" + filter + "' " + path.string()).output;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// The clip of the first sequence of the tab in view, by id (video tracks first).
inline const document::ClipBody& clip_in(EditorWindow& w, std::uint64_t id) {
    const document::Sequence& s = *(*w.editor().active_document()->project().timeline.sequences)[0];
    for (const auto* list : {&s.video_tracks, &s.audio_tracks})
        for (const auto& track : **list)
            for (const document::ClipRef clip : track->clips)
                if (clip->id == id) return *clip;
    throw std::logic_error("no clip " + std::to_string(id));
}

// The undo history's step count of the tab in view.
inline std::size_t history_steps(EditorWindow& w) {
    return w.editor().active_document()->edits.history.steps().size();
}

struct PanelProbeView {
    platform::ui::WeakEntity<Editor> editor;
    std::shared_ptr<std::function<platform::ui::AnyElement(EditorCx&)>> body;
    // Draws again whenever the editor does.
    platform::ui::Subscription editor_changes;

    platform::ui::AnyElement render(platform::ui::Window& window,
                                    platform::ui::Context<PanelProbeView>& cx) {
        platform::ui::AnyElement content = platform::ui::div();
        (void)editor.update(cx, [&](Editor& record, platform::ui::Context<Editor>& ecx) {
            EditorCx ecx_(record, window, ecx);
            content = (*body)(ecx_);
        });
        const ui::ThemeColours& colours = ui::theme_colours(cx);
        return bind_action_listeners(platform::ui::div()
                                         .size_full()
                                         .flex_col()
                                         .bg(colours.panel)
                                         .text_color(colours.text)
                                         .child(std::move(content)),
                                     editor, editor_action_handlers());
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
                return a.new_entity<PanelProbeView>([&](platform::ui::Context<PanelProbeView>& cx) {
                    const platform::ui::WeakEntity<Editor> editor = w.global().editor;
                    return PanelProbeView{
                        editor, body,
                        cx.observe(
                            *editor.upgrade(),
                            [](PanelProbeView&, platform::ui::Entity<Editor>,
                               platform::ui::Context<PanelProbeView>& pcx) { pcx.notify(); })};
                });
            }));
        window->settle();
    }

    // An element whose own id (the last part of its global id) is `id`.
    bool has(std::string_view id) const { return global_id(id).has_value(); }
    // Its global id, depth first.
    std::optional<std::string> global_id(std::string_view id) const {
        return find(window->dump(), id);
    }
    // A click at the element's centre, then the frames it asks for.
    void click(std::string_view id) {
        const std::optional<std::string> global = global_id(id);
        ASSERT_TRUE(global) << id;
        window->simulate_click(*global);
        window->settle();
    }

    static std::optional<std::string> find(const base::JsonValue& node, std::string_view id) {
        const base::JsonObject* o = node.as_object();
        if (!o) return std::nullopt;
        if (const base::JsonValue* v = o->find("id"); v && v->as_string()) {
            const std::string& path = *v->as_string();
            if (path == id || path.ends_with("/" + std::string(id))) return path;
        }
        if (const base::JsonValue* children = o->find("children"); children && children->as_array())
            for (const base::JsonValue& child : *children->as_array())
                if (auto found = find(child, id)) return found;
        return std::nullopt;
    }

    std::shared_ptr<std::function<platform::ui::AnyElement(EditorCx&)>> body;
    std::optional<platform::ui::TestWindow> window;
};

}  // namespace vantor_app::editor::testing
