/*
 * Connects this program to the AI assistants: it writes or removes their config entries, reports
 * their status and builds settings text to paste by hand. Folders, server identity and temporary
 * places come from hooks in session.settings where these are set, else from the running system.
 * Installing is refused while the program runs from a place that may vanish, because the entry
 * stores its path. Results reach the page through session.setup_note followed by cx.notify.
 */
#include "shell/ai/setup.hpp"

#include <cstdlib>
#include <system_error>

#include "base/json_value.hpp"
#include "base/json_write.hpp"
#include "base/log.hpp"
#include "base/utf8.hpp"
#include "platform/sys/peer.hpp"
#include "platform/ui/platform.hpp"
#include "shell/ai/ai_texts.hpp"
#include "shell/app.hpp"
#include "ui/i18n/plural.hpp"

namespace shell::ai {
namespace {

namespace fs = std::filesystem;
namespace pui = platform::ui;

// Compares whole path components, so "/tmp/app" is under "/tmp" but "/tmpfiles/app" is not. A path
// counts as being under itself, and an empty folder holds nothing.
bool under(const fs::path& path, const fs::path& folder) {
    if (folder.empty()) return false;
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty() && std::next(f) == folder.end()) break;  // a trailing "/"
        if (p == path.end() || *p != *f) return false;
    }
    return true;
}

// fs::canonical fails for a path that does not exist; the path is then used as it was given.
fs::path canonical_or_given(const fs::path& path) {
    std::error_code error;
    fs::path resolved = fs::canonical(path, error);
    return error ? path : resolved;
}

std::optional<AssistantFolders> folders_of(const Session& session) {
    if (session.settings.assistant_folders) return session.settings.assistant_folders();
    return assistant_config_folders(read_assistant_environment());
}

std::optional<AssistantServerEntry> server_of(const Session& session) {
    if (session.settings.server) return session.settings.server();
    return server_identity();
}

bool translocated(const Session& session, const AssistantServerEntry& server) {
    return check_translocation(server.command, session.settings.temporary_places
                                                   ? session.settings.temporary_places()
                                                   : read_temporary_places());
}

// Single quotes keep a POSIX shell from expanding anything inside. A quote in the text closes the
// string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted_for_shell(std::string_view text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

std::optional<AssistantServerEntry> server_identity() {
    auto identity = platform::sys::own_program_identity();
    if (!identity) return std::nullopt;
    return AssistantServerEntry{"corvale-" + std::string(app_identity().short_id), identity->path};
}

TemporaryPlaces read_temporary_places() {
    TemporaryPlaces places;
    if (const char* tmpdir = std::getenv("TMPDIR")) places.tmpdir = tmpdir;
    return places;
}

// Tells whether the program sits where its path may not last: a translocated macOS app, a mounted
// AppImage, a removable volume, the temporary folder or a CMake build tree. The cheap tests on the
// path text come first, and those that touch the disk come last.
bool check_translocation(const fs::path& program, const TemporaryPlaces& places) {
    // The path may hold bytes that are not UTF-8, which are replaced before the text search.
    const std::string text = base::replace_invalid_utf8(program.native());
    if (text.find("/AppTranslocation/") != std::string::npos) return true;
    for (const fs::path& part : program)
        if (part.native().starts_with(".mount_")) return true;
    for (const char* removable : {"/Volumes/", "/media/", "/run/media/"})
        if (under(program, removable)) return true;
    // An unset or empty TMPDIR means /tmp.
    const fs::path temporary =
        places.tmpdir && !places.tmpdir->empty() ? fs::path(*places.tmpdir) : fs::path("/tmp");
    if (under(program, temporary)) return true;
    // The plain comparison misses symbolic links. On macOS /tmp leads to /private/tmp, so both
    // sides are resolved and compared again.
    if (under(canonical_or_given(program), canonical_or_given(temporary))) return true;
    std::error_code error;
    // Walks up from the program's folder and stops before the root, whose parent is itself. For
    // /home/u/build/bin/app it looks in bin, build, u and home.
    for (fs::path folder = program.parent_path(); !folder.empty() && folder != folder.parent_path();
         folder = folder.parent_path())
        if (fs::exists(folder / "CMakeCache.txt", error)) return true;
    return false;
}

std::string temporary_place_note() {
    return ui::fill_placeholders(
        ai_texts(AiText::temporary_place),
        {{"app", app_identity().display_name}, {"prefix", LUMORA_INSTALL_PREFIX}});
}

bool setup_runs_from_temporary_place(const Session& session) {
    const auto server = server_of(session);
    return server && translocated(session, *server);
}

std::string assistant_name(Assistant assistant) {
    return std::string(
        ai_texts(assistant == Assistant::Codex ? AiText::codex : AiText::claude_desktop));
}

std::vector<AssistantRow> current_assistant_statuses(Session& session, pui::Context<Session>& cx) {
    const pui::Instant now = cx.now();
    // Rows are reused until they are kStatusLifetime old, which spares reading the config files on
    // each call. A clock reading earlier than the last check also counts as fresh.
    if (session.assistant_statuses && session.statuses_checked_at &&
        (now < *session.statuses_checked_at ||
         now - *session.statuses_checked_at < kStatusLifetime))
        return *session.assistant_statuses;
    std::vector<AssistantRow> rows;
    const auto folders = folders_of(session);
    const auto server = server_of(session);
    // Without folders or a server there is nothing to look up; the empty list is cached like any
    // other.
    if (folders && server) {
        for (Assistant assistant : {Assistant::ClaudeDesktop, Assistant::Codex})
            rows.push_back(
                {assistant, assistant_status(assistant, *folders, server->name, server->command)});
    }
    session.assistant_statuses = rows;
    session.statuses_checked_at = now;
    return rows;
}

void set_up_assistant(Session& session, Assistant assistant, bool install,
                      pui::Context<Session>& cx) {
    const std::string name = assistant_name(assistant);
    const auto server = server_of(session);
    // Only installing is blocked here. Removing an entry stores no path, so it stays possible from
    // a temporary place.
    if (install && server && translocated(session, *server)) {
        session.setup_note = temporary_place_note();
        cx.notify();
        return;
    }
    const auto folders = folders_of(session);
    std::optional<std::string> failure;
    if (!folders || !server) {
        failure = "no home folder";
    } else {
        const auto paths = assistant_config_paths(assistant, *folders);
        auto written =
            write_assistant_config(assistant, server->name, install ? &*server : nullptr, paths);
        if (!written) failure = written.error().text();
    }
    // The cause goes to the log alone; the page shows a general text that names the assistant.
    if (failure) {
        base::log_record(spdlog::level::warn, "shell::ai::page",
                         "AI Connect setup for " + name + " failed: " + *failure);
        session.setup_note =
            ui::fill_placeholders(ai_texts(AiText::not_changed), {{"assistant", name}});
    } else {
        session.setup_note = ui::fill_placeholders(
            ai_texts(install ? AiText::done : AiText::removed), {{"assistant", name}});
    }
    // Drops the cached rows after success and failure alike, so the next status call reads the
    // files again.
    session.assistant_statuses.reset();
    cx.notify();
}

// Builds three parts from one server entry: JSON with mcpServers, a command line for Claude Code,
// and a TOML block for Codex. The path is quoted for the shell only in the command line, since the
// JSON writer does its own escaping.
std::string copy_settings_text(const AssistantServerEntry& server) {
    const std::string path = base::replace_invalid_utf8(server.command.native());
    base::JsonObject entry;
    entry.insert("command", path);
    base::JsonArray args;
    args.push_back("--mcp");
    entry.insert("args", std::move(args));
    base::JsonObject servers;
    servers.insert(server.name, std::move(entry));
    base::JsonObject top;
    top.insert("mcpServers", std::move(servers));
    const std::string json =
        base::write_json(base::JsonValue(std::move(top)), base::JsonStyle::Pretty);
    // With no existing config text, the result is a block holding just this entry. If the edit
    // fails or yields no text, the Codex part stays empty and the rest is still returned.
    ConfigEdit toml = codex_config_with_entry(std::nullopt, server.name, &server);
    const std::string codex =
        toml && std::holds_alternative<std::string>(*toml) ? std::get<std::string>(*toml) : "";
    return json + "\n\nClaude Code:\nclaude mcp add " + server.name + " -- " +
           quoted_for_shell(path) + " --mcp\n\nCodex, in ~/.codex/config.toml:\n" + codex;
}

void copy_settings(Session& session, pui::Context<Session>& cx) {
    const auto server = server_of(session);
    if (!server) return;
    cx.platform().write_clipboard_text(copy_settings_text(*server));
    session.setup_note = std::string(ai_texts(AiText::copied));
    cx.notify();
}

}  // namespace shell::ai
