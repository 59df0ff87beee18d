/*
 * Hands the shell the tool table and runs its calls, passing on the list of export encoders read
 * once at construction.
 */
#include "vantor_app/ai/ai_tool_host.hpp"

#include "vantor_app/ai/executor.hpp"
#include "vantor_app/ai/tool_table.hpp"

namespace vantor_app::ai {

AiToolHost::AiToolHost() : encoders_(media::available_export_codecs()) {}

std::span<const shell::ai::ToolSpec> AiToolHost::tools() const {
    return TOOLS;
}

bool AiToolHost::editor_waiting(platform::ui::App& app) {
    const auto* global = app.try_global<EditorLinkGlobal>();
    if (!global || !global->link) return false;
    // Stays false when the update does not reach an editor, so a missing window never counts as
    // waiting.
    bool waiting = false;
    global->link->update(app, [&](AiEditor& editor, platform::ui::App&) {
        waiting = editor.window_has_modal_dialog();
    });
    return waiting;
}

shell::ai::ToolOutcome AiToolHost::execute(const shell::ai::ToolSpec& tool, base::JsonValue args,
                                           platform::ui::App& app) {
    return execute_ai_tool(tool, args, app, encoders_);
}

}  // namespace vantor_app::ai
