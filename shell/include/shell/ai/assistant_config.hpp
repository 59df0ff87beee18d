#pragma once
// The assistants' own settings files, in which this program registers itself as an MCP server:
// where they lie, reading them, adding, replacing or removing the program's entry while the rest
// of the file stays as the user wrote it, and replacing the file safely with a backup.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/io_error.hpp"

namespace shell::ai {

enum class Assistant : uint8_t { ClaudeDesktop, Codex };

// "claude", "codex": the key in element ids.
std::string_view assistant_key(Assistant assistant);

inline constexpr std::size_t kAssistantConfigLimit = 4194304;

struct AssistantEnvironment {
    std::optional<std::string> home;             // HOME, else the user database's
    std::optional<std::string> xdg_config_home;  // XDG_CONFIG_HOME
    std::optional<std::string> codex_home;       // CODEX_HOME
};

AssistantEnvironment read_assistant_environment();

struct AssistantFolders {
    // XDG_CONFIG_HOME when absolute, else "~/.config".
    std::filesystem::path config;
    // CODEX_HOME when absolute, else "~/.codex".
    std::filesystem::path codex;
};

// Nothing without a home folder.
std::optional<AssistantFolders> assistant_config_folders(const AssistantEnvironment& environment);

// Claude Desktop's "Claude/claude_desktop_config.json" in the configuration folder; Codex's
// "config.toml" in its folder.
std::vector<std::filesystem::path> assistant_config_paths(Assistant assistant,
                                                          const AssistantFolders& folders);

// The program's entry: its name ("corvale-vantor") and the executable to start with "--mcp".
struct AssistantServerEntry {
    std::string name;
    std::filesystem::path command;
};

struct AssistantConfigError {
    enum class Kind : uint8_t { Io, Invalid };
    Kind kind = Kind::Invalid;
    std::filesystem::path path;
    std::string detail;

    // "{path}: {detail}".
    std::string text() const;
};

// The file's text; nothing when it does not exist. Over 4 MiB is Invalid "the file is too
// large"; text that is not UTF-8 is Io "stream did not contain valid UTF-8".
std::expected<std::optional<std::string>, AssistantConfigError> read_assistant_config(
    const std::filesystem::path& path);

// An edit of a settings text: the new text, nothing to change (a removal of an absent entry),
// or why the text cannot be edited.
struct NothingToChange {
    friend bool operator==(NothingToChange, NothingToChange) = default;
};
using ConfigEdit = std::expected<std::variant<std::string, NothingToChange>, std::string>;

// One member of a JSON object: its key, escapes resolved, and its value's exact source text.
struct JsonMember {
    std::string key;
    std::string value;
    friend bool operator==(const JsonMember&, const JsonMember&) = default;
};

// The members of a JSON object text in file order; none for a blank text. A key given twice
// keeps its last member, where that stands. Else "not valid JSON settings ({detail})".
std::expected<std::vector<JsonMember>, std::string> json_object_members(std::string_view text);
// The members of "mcpServers" (none without it), or "\"mcpServers\" is not an object".
std::expected<std::vector<JsonMember>, std::string> mcp_servers_members(
    std::span<const JsonMember> members);
// "{}" without members, else one member a line, indented by `indent` + 2 blanks.
std::string render_json_object(std::span<const JsonMember> members, int indent);
// Replaces the value of `key` where it stands, or appends the member.
void set_json_member(std::vector<JsonMember>& members, std::string_view key, std::string value);

// With an entry, adds or replaces the program's entry; without one, removes it. `text` is
// nothing when there is no file.
ConfigEdit claude_config_with_entry(std::optional<std::string_view> text, std::string_view name,
                                    const AssistantServerEntry* entry);
ConfigEdit codex_config_with_entry(std::optional<std::string_view> text, std::string_view name,
                                   const AssistantServerEntry* entry);

struct ConfigWritten {
    std::filesystem::path path;
    std::optional<std::filesystem::path> backup;
    friend bool operator==(const ConfigWritten&, const ConfigWritten&) = default;
};

// Applies the entry (or, without one, removes `name`'s) to each path in order: links resolved,
// a backup "<file>.<name>.bak" of an existing file, the new text through ".<file>.<name>.tmp"
// created 0600 and given the old file's permission bits, synced and renamed over the file.
// The first failure ends the call; files before it stay written.
std::expected<std::vector<ConfigWritten>, AssistantConfigError> write_assistant_config(
    Assistant assistant, std::string_view name, const AssistantServerEntry* entry,
    std::span<const std::filesystem::path> paths);

// Replaces `target` with `text` by the steps above (without the backup); the target is left as
// it was on any failure.
std::expected<void, base::IoError> replace_settings_file(const std::filesystem::path& target,
                                                         std::string_view text,
                                                         std::string_view name);

}  // namespace shell::ai
