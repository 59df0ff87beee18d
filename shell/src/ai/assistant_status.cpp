#include "shell/ai/assistant_status.hpp"

#include <system_error>

#include "base/json_parse.hpp"
#include "toml_settings.hpp"

namespace shell::ai {
namespace {

namespace fs = std::filesystem;

fs::path canonical_or_given(const fs::path& path) {
    std::error_code error;
    fs::path resolved = fs::canonical(path, error);
    return error ? path : resolved;
}

}  // namespace

std::expected<std::optional<std::string>, std::string> configured_command(Assistant assistant,
                                                                          std::string_view text,
                                                                          std::string_view name) {
    if (assistant == Assistant::Codex) {
        auto doc = parse_toml_settings(text);
        if (!doc) return std::unexpected(std::move(doc.error()));
        const toml::table* servers = (*doc)["mcp_servers"].as_table();
        const toml::table* entry = servers ? (*servers)[name].as_table() : nullptr;
        const std::optional<std::string> command =
            entry ? (*entry)["command"].value<std::string>() : std::nullopt;
        return command;
    }
    auto members = json_object_members(text);
    if (!members) return std::unexpected(std::move(members.error()));
    auto servers = mcp_servers_members(*members);
    if (!servers) return std::unexpected(std::move(servers.error()));
    for (const JsonMember& member : *servers) {
        if (member.key != name) continue;
        auto value = base::parse_json_value(member.value);
        const base::JsonObject* object = value ? value->as_object() : nullptr;
        const base::JsonValue* command = object ? object->find("command") : nullptr;
        if (command && command->as_string()) return std::optional(*command->as_string());
        return std::optional<std::string>();
    }
    return std::optional<std::string>();
}

AssistantStatus assistant_status(Assistant assistant, const AssistantFolders& folders,
                                 std::string_view name, const fs::path& program) {
    using Kind = AssistantStatus::Kind;
    const std::vector<fs::path> paths = assistant_config_paths(assistant, folders);
    bool any_folder = false;
    for (const fs::path& path : paths) {
        std::error_code error;
        any_folder = any_folder || fs::is_directory(path.parent_path(), error);
    }
    if (!any_folder) return {Kind::NotFound, {}};
    AssistantStatus status{Kind::NotSetUp, {}};
    for (const fs::path& path : paths) {
        std::optional<AssistantStatus> found;
        auto text = read_assistant_config(path);
        if (!text) {
            found = AssistantStatus{Kind::Unreadable, text.error().text()};
        } else if (*text) {
            auto command = configured_command(assistant, **text, name);
            if (!command) {
                found = AssistantStatus{Kind::Unreadable,
                                        AssistantConfigError{AssistantConfigError::Kind::Invalid,
                                                             path, command.error()}
                                            .text()};
            } else if (*command) {
                const bool same = canonical_or_given(fs::path(**command)) == canonical_or_given(program);
                found = same ? AssistantStatus{Kind::SetUp, {}}
                             : AssistantStatus{Kind::OtherFolder, **command};
            }
        }
        if (!found) continue;
        if (status.kind != Kind::SetUp) status = std::move(*found);
    }
    return status;
}

}  // namespace shell::ai
