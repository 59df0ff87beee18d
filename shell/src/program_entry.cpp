/*
 * Chooses from the command line how the program runs and starts that mode: the MCP bridge, the
 * self-test or the windowed app. program_main sets the app identity before anything else, and its
 * return value is the chosen mode's own result.
 */
#include "shell/program_entry.hpp"

#include <sys/stat.h>

#include "shell/ai/mcp_server.hpp"
#include "shell/app.hpp"
#include "shell/log_setup.hpp"
#include "shell/lumora_identity.hpp"
#include "shell/selftest/runner.hpp"
#include "shell/windowed/windowed_entry.hpp"

namespace shell {

ModeChoice choose_mode(std::span<const std::string> args) {
    // Counts only as the first argument, and then wins over a later --selftest.
    if (args.size() > 1 && args[1] == "--mcp") return {ProgramMode::Mcp, std::nullopt};
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] != "--selftest") continue;
        ModeChoice choice{ProgramMode::SelfTest, std::nullopt};
        // The argument after the flag is the report path: "app --selftest out.txt" gives out.txt.
        // A missing or empty one leaves the path unset.
        if (i + 1 < args.size() && !args[i + 1].empty()) choice.report_path = args[i + 1];
        return choice;
    }
    return {ProgramMode::Windowed, std::nullopt};
}

// Keeps the arguments that name existing regular files, in their order; folders, flags and missing
// paths drop out unless a file has that very name.
std::vector<std::filesystem::path> existing_file_args(std::span<const std::string> args) {
    std::vector<std::filesystem::path> files;
    for (std::size_t i = 1; i < args.size(); ++i) {
        struct stat info {};
        // c_str() ends at the first null byte, so stat would check a shorter path than the string
        // holds; such arguments are left out.
        if (::stat(args[i].c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            args[i].find('\0') != std::string::npos)
            continue;
        // Another process may take the path over: it must not depend on this one's folder.
        std::error_code error;
        std::filesystem::path absolute = std::filesystem::absolute(args[i], error);
        if (!error) files.push_back(std::move(absolute));
    }
    return files;
}

int program_main(std::span<const std::string> args, std::shared_ptr<EditorApplication> editor,
                 std::span<const ai::ToolSpec> tools) {
    set_app(lumora_identity());
    const ModeChoice choice = choose_mode(args);
    switch (choice.mode) {
        case ProgramMode::Mcp:
            // Standard output is the MCP channel: no log record may reach it.
            silence_default_logger();
            return ai::run_mcp_bridge(ai::bridge_identity(), std::nullopt, tools);
        case ProgramMode::SelfTest:
            silence_default_logger();
            return selftest::run_self_test(choice.report_path);
        case ProgramMode::Windowed:
            return run_windowed(args, std::move(editor));
    }
    // Reached only if the mode is none of the three above.
    return 2;
}

}  // namespace shell
