#pragma once
// The program's entry: which mode the command line asks for, and the modes themselves.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shell/ai/tools.hpp"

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
// in order, duplicates kept; the others are dropped.
std::vector<std::filesystem::path> existing_file_args(std::span<const std::string> args);

// Runs the program and returns its exit status. The MCP mode is the AI Connect bridge, which
// writes nothing but MCP to standard output. A mode that is not built yet prints one line
// "lumora: the ... is not built yet" to standard error and returns 2; the windowed mode first
// publishes the identity, sets up the log and the crash report and collects the files to open.
// The self-test mode runs the built-in self-test and returns its status. `tools` is the
// editor's AI tool table, which the MCP mode lists.
int program_main(std::span<const std::string> args, std::span<const ai::ToolSpec> tools = {});

}  // namespace shell
