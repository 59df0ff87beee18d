#pragma once
// Whether an assistant on this computer has this program as an MCP server, read from its own
// settings files.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "shell/ai/assistant_config.hpp"

namespace shell::ai {

struct AssistantStatus {
    enum class Kind : uint8_t { NotFound, NotSetUp, SetUp, OtherFolder, Unreadable };
    Kind kind = Kind::NotFound;
    // OtherFolder: the command as the file writes it; Unreadable: "{path}: {error}".
    std::string detail;
    friend bool operator==(const AssistantStatus&, const AssistantStatus&) = default;
};

struct AssistantRow {
    Assistant assistant = Assistant::ClaudeDesktop;
    AssistantStatus status;
    friend bool operator==(const AssistantRow&, const AssistantRow&) = default;
};

struct TemporaryPlaces {
    std::optional<std::string> tmpdir;  // TMPDIR
};

// NotFound when no settings folder of the assistant exists; else the first file whose entry
// `name` starts `program` gives SetUp, another command OtherFolder, a file that cannot be read
// Unreadable. Never fails.
AssistantStatus assistant_status(Assistant assistant, const AssistantFolders& folders,
                                 std::string_view name, const std::filesystem::path& program);

// The command configured under `name` in a settings text; nothing without one.
std::expected<std::optional<std::string>, std::string> configured_command(Assistant assistant,
                                                                          std::string_view text,
                                                                          std::string_view name);

}  // namespace shell::ai
