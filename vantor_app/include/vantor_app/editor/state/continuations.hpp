#pragma once
// How work that waited (a task's result, a shell request, an AI tool call, a sheet's answer)
// reaches the editor: deferred to after the current update, then run as an update of the
// editor inside its window on an `EditorCx`. A gone window or editor drops the step and what
// it captured, silently. Main thread only.

#include <optional>
#include <string_view>

#include "platform/ui/app.hpp"
#include "platform/ui/fn.hpp"
#include "platform/ui/window_options.hpp"

namespace vantor_app::editor {

class Editor;
class EditorCx;

// The editor's window and entity, stored once the first window's root is made.
struct EditorWindowGlobal {
    platform::ui::AnyWindowHandle window;
    platform::ui::WeakEntity<Editor> editor;
};

// The stored global; none when no editor window was ever made.
std::optional<EditorWindowGlobal> editor_window_global(platform::ui::App& app);

using EditorStep = platform::ui::Fn<void(EditorCx&)>;

// One step for the editor in its window, runnable once. `name` says what it serves (the body's
// name), for the program's abort message.
class EditorContinuation {
  public:
    EditorContinuation(std::string_view name, std::optional<EditorWindowGlobal> target,
                       EditorStep step)
        : name_(name), target_(std::move(target)), step_(std::move(step)) {}

    // Updates the target's window (or, without one, the main window holding the stored
    // editor), then the editor, and runs the step; true when it ran. Without a target or
    // stored editor, with the window gone or without its root view, or with the editor gone,
    // the step and its captures are dropped and false returned. A second run, or a run inside
    // an update of the same editor, ends the program.
    bool operator()(platform::ui::App& app);

  private:
    std::string_view name_;
    std::optional<EditorWindowGlobal> target_;
    std::optional<EditorStep> step_;
};

// Runs the continuation after the current update or event.
void defer_to_editor_window(platform::ui::App& app, std::optional<EditorWindowGlobal> target,
                            EditorStep step, std::string_view name = "editor step");

}  // namespace vantor_app::editor
