#pragma once
// A window root that counts what the editor's keys reach: the editor's key context and
// listeners over a table with one counting handler per editor kind, holding the timeline area's
// key context ("timeline-area") and a panel without one. For the key tests on the test platform
// and on Qt.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/kit/init.hpp"
#include "platform/ui/action.hpp"
#include "platform/ui/div.hpp"
#include "shell/windowed/shell_run.hpp"
#include "vantor_app/editor/window/dispatch.hpp"
#include "vantor_app/editor/window/keymap.hpp"

namespace vantor_app::editor::testing {

inline constexpr std::size_t kind_count = 104;

// The shell's bootstrap binds the kit's keys, then the shell's, then the editor's.
inline void bind_as_the_bootstrap_does(platform::ui::App& app) {
    app.bind_keys(platform::kit::key_bindings());
    app.bind_keys(shell::shell_key_bindings());
    app.bind_keys(install_editor_keymap());
}

// One counter per registered editor kind, as handlers of a table of their own.
inline std::array<int, kind_count> counts{};
inline std::vector<const platform::ui::ActionDescriptor*> kinds;

template <std::size_t I>
void count_kind(EditorCx&) {
    ++counts[I];
}

template <std::size_t... I>
EditorActionHandlers counting_table(std::index_sequence<I...>) {
    return EditorActionHandlers({EditorActionRow{kinds[I]->type, count_kind<I>}...});
}

inline const EditorActionHandlers& counting_handlers() {
    static const EditorActionHandlers table = [] {
        for (const platform::ui::ActionDescriptor& d : platform::ui::action_registry().descriptors())
            if (d.name.starts_with("vantor::")) kinds.push_back(&d);
        EXPECT_EQ(kinds.size(), kind_count);
        kinds.resize(kind_count);
        return counting_table(std::make_index_sequence<kind_count>());
    }();
    return table;
}

// The kinds whose counters moved since the last call, with how often.
inline std::vector<std::pair<std::string_view, int>> take_counts() {
    std::vector<std::pair<std::string_view, int>> moved;
    for (std::size_t i = 0; i < kind_count; ++i)
        if (counts[i] != 0) moved.emplace_back(kinds[i]->name, std::exchange(counts[i], 0));
    return moved;
}

struct KeyProbe {
    platform::ui::WeakEntity<Editor> editor;
    platform::ui::FocusHandle area;
    platform::ui::FocusHandle panel;

    platform::ui::AnyElement render(platform::ui::Window&, platform::ui::Context<KeyProbe>&) {
        namespace pui = platform::ui;
        pui::Div root =
            pui::div()
                .id("root")
                .key_context(editor_key_context)
                .size_full()
                .child(pui::div()
                           .id("timeline-area")
                           .key_context(area_key_context)
                           .track_focus(area)
                           .w(pui::px(100))
                           .h(pui::px(40)))
                .child(pui::div().id("panel").track_focus(panel).w(pui::px(100)).h(pui::px(40)));
        return bind_action_listeners(std::move(root), editor, counting_handlers()).into_element();
    }
};

}  // namespace vantor_app::editor::testing
