/*
 * Finishes starting the editor by opening the given paths, then the demo if requested, and last
 * offering recovered documents. Opening goes through the app's DocumentCommands; when none are
 * installed, the request is only logged.
 */
#include "vantor_app/editor/documents/startup.hpp"

#include <algorithm>

#include "base/log.hpp"
#include "document/recovery/journal_recovery.hpp"
#include "shell/app.hpp"
#include "vantor_app/editor/documents/document_commands.hpp"

namespace vantor_app::editor {

namespace {

constexpr std::string_view kLogTarget = "vantor_app::editor";

void open_one(EditorCx& cx, const std::filesystem::path& path) {
    if (DocumentCommands* commands = document_commands(cx.app())) {
        commands->open_path(cx, path);
        return;
    }
    base::log_record(spdlog::level::info, kLogTarget, "asked to open " + path.string());
}

}  // namespace

bool demo_requested(std::span<const std::string> args) {
    // The argument must equal "--demo" exactly; "--demo=1" does not count.
    return std::ranges::find(args, std::string_view("--demo")) != args.end();
}

void finish_startup(EditorCx& cx, std::vector<document::RecoverySlot> slots,
                    std::vector<std::filesystem::path> paths, bool demo) {
    open_system_paths(cx, paths);
    if (demo) {
        if (DocumentCommands* commands = document_commands(cx.app()))
            commands->open_demo(cx);
        else
            base::log_record(spdlog::level::info, kLogTarget, "asked to open the demo project");
    }
    // slots is moved away here, so nothing after this call may read it.
    document::offer_recovery(cx, std::move(slots), shell::app_identity().display_name);
}

void open_system_paths(EditorCx& cx, const std::vector<std::filesystem::path>& paths) {
    // Paths open in the order given, and an empty list does nothing.
    for (const auto& path : paths) open_one(cx, path);
}

}  // namespace vantor_app::editor
