#pragma once
// An editor window holding one project of ProjectBuilder's (sequence 1, tracks V1.. from id 2,
// then A..), with the timeline laid out at a known place, for the playhead, zoom, pointer and
// snapping tests. Preferences live in a scratch data folder.

#include <functional>
#include <optional>
#include <string>

#include "editor_files_fixture.hpp"
#include "project_builder.hpp"
#include "shell/preference_updates.hpp"
#include "shell/preferences.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/monitor/playback.hpp"

namespace vantor_app::editor::testing {

// Where the tests place the timeline area in the window.
inline constexpr platform::ui::Point timeline_origin{10, 100};

struct TimelineWindow {
    explicit TimelineWindow(const ai::testing::ProjectBuilder& project)
        : TimelineWindow(project.build()) {}
    explicit TimelineWindow(document::Project project) {
        std::filesystem::create_directories(*shell::data_folder());
        // No sound device: playback runs device-less.
        monitor::PlaybackSoundServices services;
        services.open_output = []() -> std::expected<audio::AudioOutput, base::AudioError> {
            return std::unexpected(
                base::AudioError::with_detail(base::AudioErrorKind::Device, "none in tests"));
        };
        w.app().set_global(std::move(services));
        w.open(std::move(project));
        run([](EditorCx& cx) {
            OpenDocument& tab = *cx.editor.active_document();
            tab.zoom = 100;
            tab.scroll = 0;
            tab.visible_width = 800;
        });
    }

    // Runs f(EditorCx&) with the timeline area at `timeline_origin`.
    template <class F>
    void run(F&& f) {
        w.run([&](EditorCx& cx) {
            cx.editor.timeline_bounds = std::make_shared<std::optional<platform::ui::Bounds>>(
                platform::ui::Bounds{timeline_origin, {1016, 400}});
            f(cx);
        });
    }

    const OpenDocument& tab() { return *w.editor().active_document(); }
    const Editor& editor() { return w.editor(); }
    const document::Sequence& sequence() { return *active_sequence(tab().project()); }

    void set_preferences(const std::function<void(shell::Preferences&)>& change) {
        shell::change_app_preferences(w.app(), change);
    }

    std::string toast() {
        const auto* host = w.app().try_global<ui::ToastHost>();
        return host && host->current ? host->current->message : std::string();
    }

    ScopedDataHome data;
    EditorWindow w;
};

}  // namespace vantor_app::editor::testing
