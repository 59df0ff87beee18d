#pragma once
// The program's entry: which mode the command line asks for, and the modes themselves.

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shell/ai/tools.hpp"
#include "shell/editor_application.hpp"

namespace shell {

enum class ProgramMode { Mcp, SelfTest, Windowed };

struct ModeChoice {
    ProgramMode mode = ProgramMode::Windowed;
    std::optional<std::string> report_path;  // the self-test's, when given and not empty
    bool operator==(const ModeChoice&) const = default;
};

// Arguments are byte strings (not necessarily UTF-8), the first the program path. "--mcp" as
// the second argument exactly is the MCP mode; otherwise the first "--selftest" after the
// program path is the self-test, the argument after it (when there and not empty) its report
// path; otherwise the windowed mode.
ModeChoice choose_mode(std::span<const std::string> args);

// Every argument after the program path that names an existing regular file (links followed),
// in order, duplicates kept, made absolute against the working folder; the others are dropped.
std::vector<std::filesystem::path> existing_file_args(std::span<const std::string> args);

// Runs the program and returns its exit status. The MCP mode is the AI Connect bridge, which
// writes nothing but MCP to standard output and lists `tools`, the editor's AI tool table; the
// self-test mode runs the built-in self-test and returns its status; the windowed mode runs
// `editor` in the first window (run_windowed).
int program_main(std::span<const std::string> args, std::shared_ptr<EditorApplication> editor,
                 std::span<const ai::ToolSpec> tools = {});

}  // namespace shell
