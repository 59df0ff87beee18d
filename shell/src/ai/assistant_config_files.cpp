#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "base/unique_fd.hpp"
#include "base/utf8.hpp"
#include "platform/sys/data_folder.hpp"
#include "shell/ai/assistant_config.hpp"
#include "shell/file_write_all.hpp"

namespace shell::ai {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> env(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

bool absolute(const std::optional<std::string>& path) {
    return path && !path->empty() && path->front() == '/';
}

AssistantConfigError io_error(const fs::path& path, const base::IoError& error) {
    return {AssistantConfigError::Kind::Io, path, error.text()};
}

std::expected<void, base::IoError> sync(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return std::unexpected(base::IoError::last());
    }
    return {};
}

// Writes `text` through a new 0600 file at `temporary`, gives it `mode` (never wider than the
// old file's) and renames it over `target`. The temporary is removed on failure.
std::expected<void, base::IoError> write_through_temporary(const fs::path& target,
                                                           const fs::path& temporary,
                                                           std::string_view text,
                                                           std::optional<mode_t> mode) {
    ::unlink(temporary.c_str());
    base::UniqueFd fd(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd) return std::unexpected(base::IoError::last().at_path(temporary));
    auto fail = [&](base::IoError error) -> std::expected<void, base::IoError> {
        fd = base::UniqueFd();
        ::unlink(temporary.c_str());
        return std::unexpected(std::move(error));
    };
    if (mode && ::fchmod(fd.get(), *mode & 07777) != 0) return fail(base::IoError::last());
    if (auto written = file_write_all(fd.get(), text); !written) return fail(written.error());
    if (auto synced = sync(fd.get()); !synced) return fail(synced.error());
    if (::rename(temporary.c_str(), target.c_str()) != 0) return fail(base::IoError::last());
    return {};
}

std::string file_name_text(const fs::path& path) {
    return base::replace_invalid_utf8(path.filename().native());
}

}  // namespace

std::string_view assistant_key(Assistant assistant) {
    return assistant == Assistant::Codex ? "codex" : "claude";
}

std::string AssistantConfigError::text() const {
    return base::replace_invalid_utf8(path.native()) + ": " + detail;
}

AssistantEnvironment read_assistant_environment() {
    AssistantEnvironment environment;
    environment.home = env("HOME");
    if (!environment.home || environment.home->empty())
        environment.home = platform::sys::read_data_folder_environment().user_home;
    environment.xdg_config_home = env("XDG_CONFIG_HOME");
    environment.codex_home = env("CODEX_HOME");
    return environment;
}

std::optional<AssistantFolders> assistant_config_folders(const AssistantEnvironment& environment) {
    if (!environment.home || environment.home->empty()) return std::nullopt;
    const fs::path home(*environment.home);
    AssistantFolders folders;
    folders.config = absolute(environment.xdg_config_home) ? fs::path(*environment.xdg_config_home)
                                                           : home / ".config";
    folders.codex =
        absolute(environment.codex_home) ? fs::path(*environment.codex_home) : home / ".codex";
    return folders;
}

std::vector<fs::path> assistant_config_paths(Assistant assistant, const AssistantFolders& folders) {
    if (assistant == Assistant::Codex) return {folders.codex / "config.toml"};
    return {folders.config / "Claude" / "claude_desktop_config.json"};
}

std::expected<std::optional<std::string>, AssistantConfigError> read_assistant_config(
    const fs::path& path) {
    base::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) {
        if (errno == ENOENT) return std::optional<std::string>();
        return std::unexpected(io_error(path, base::IoError::last()));
    }
    std::string text;
    char buffer[65536];
    while (text.size() <= kAssistantConfigLimit) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::unexpected(io_error(path, base::IoError::last()));
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    if (text.size() > kAssistantConfigLimit)
        return std::unexpected(AssistantConfigError{AssistantConfigError::Kind::Invalid, path,
                                                    "the file is too large"});
    if (!base::is_valid_utf8(text))
        return std::unexpected(AssistantConfigError{AssistantConfigError::Kind::Io, path,
                                                    "stream did not contain valid UTF-8"});
    return std::optional<std::string>(std::move(text));
}

std::expected<void, base::IoError> replace_settings_file(const fs::path& target,
                                                         std::string_view text,
                                                         std::string_view name) {
    const fs::path folder = target.parent_path();
    std::optional<mode_t> mode;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;
    const fs::path temporary =
        folder / ("." + file_name_text(target) + "." + std::string(name) + ".tmp");
    return write_through_temporary(target, temporary, text, mode);
}

std::expected<std::vector<ConfigWritten>, AssistantConfigError> write_assistant_config(
    Assistant assistant, std::string_view name, const AssistantServerEntry* entry,
    std::span<const fs::path> paths) {
    std::vector<ConfigWritten> written;
    for (const fs::path& given : paths) {
        std::error_code ignored;
        fs::path target = fs::canonical(given, ignored);
        if (ignored) target = given;
        if (!entry) {
            // A removal leaves a file that is not there, or is no regular file, alone.
            struct stat st {};
            if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
                written.push_back({target, std::nullopt});
                continue;
            }
        }
        auto current = read_assistant_config(target);
        if (!current) return std::unexpected(std::move(current.error()));
        const std::optional<std::string_view> text =
            *current ? std::optional<std::string_view>(**current) : std::nullopt;
        ConfigEdit edit = assistant == Assistant::Codex
                              ? codex_config_with_entry(text, name, entry)
                              : claude_config_with_entry(text, name, entry);
        if (!edit)
            return std::unexpected(
                AssistantConfigError{AssistantConfigError::Kind::Invalid, target, edit.error()});
        if (std::holds_alternative<NothingToChange>(*edit)) {
            written.push_back({target, std::nullopt});
            continue;
        }
        const fs::path folder = target.parent_path();
        if (folder.empty())
            return std::unexpected(
                AssistantConfigError{AssistantConfigError::Kind::Invalid, target, "no folder"});
        fs::create_directories(folder, ignored);
        if (ignored)
            return std::unexpected(io_error(target, base::IoError::from_errno(ignored.value())));
        std::optional<fs::path> backup;
        if (*current) {
            // The backup holds what the file held, so it is never readable more widely.
            struct stat st {};
            std::optional<mode_t> mode;
            if (::stat(target.c_str(), &st) == 0) mode = st.st_mode & 0777;
            backup = folder / (file_name_text(target) + "." + std::string(name) + ".bak");
            const fs::path temporary =
                folder / ("." + file_name_text(target) + "." + std::string(name) + ".bak.tmp");
            if (auto copied = write_through_temporary(*backup, temporary, **current, mode); !copied)
                return std::unexpected(io_error(target, copied.error()));
        }
        if (auto replaced = replace_settings_file(target, std::get<std::string>(*edit), name);
            !replaced)
            return std::unexpected(io_error(target, replaced.error()));
        written.push_back({target, backup});
    }
    return written;
}

}  // namespace shell::ai
