/*
 * Chooses the log level from the environment, opens the log file and installs the process-wide
 * spdlog logger. set_up_logging runs these steps in order, and a missing folder or file does not
 * stop it: the logger is then installed with an empty optional in its place.
 * silence_default_logger instead installs a logger that writes nothing.
 */
#include "shell/log_setup.hpp"

#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <time.h>

#include <array>
#include <cstdlib>
#include <utility>

#include "base/case_mapping.hpp"
#include "base/utf8.hpp"
#include "platform/sys/data_folder.hpp"
#include "shell/app_logger.hpp"
#include "shell/data_folder.hpp"

namespace shell {
namespace {

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

spdlog::level::level_enum log_level_from(std::optional<std::string_view> value) {
    using spdlog::level::level_enum;
    static constexpr std::array<std::pair<std::string_view, level_enum>, 5> words = {{
        {"error", level_enum::err},
        {"warn", level_enum::warn},
        {"info", level_enum::info},
        {"debug", level_enum::debug},
        {"trace", level_enum::trace},
    }};
    // An unset, malformed or unknown value falls back to warnings; "DEBUG" and "debug" mean the
    // same.
    if (!value || !base::is_valid_utf8(*value)) return level_enum::warn;
    for (const auto& [word, level] : words)
        if (equals_ignoring_ascii_case(*value, word)) return level;
    return level_enum::warn;
}

spdlog::level::level_enum log_level_from_environment() {
    const char* value = std::getenv("ARLOW_LOG");
    return log_level_from(value ? std::optional<std::string_view>(value) : std::nullopt);
}

std::optional<base::UniqueFd> open_log_file(const std::filesystem::path& logs) {
    if (!platform::sys::create_private_folders(logs)) return std::nullopt;
    const std::filesystem::path current = logs / "app.log";
    struct stat info {};
    // Only a file above the limit is moved, and the rename replaces an older app.1.log, so one
    // earlier file is kept. On a first run stat fails and there is nothing to move.
    if (::stat(current.c_str(), &info) == 0 &&
        static_cast<std::uint64_t>(info.st_size) > kLogRotateBytes)
        (void)::rename(current.c_str(), (logs / "app.1.log").c_str());
    // O_APPEND puts each write at the end of what is there already, and O_CLOEXEC keeps the
    // descriptor out of programs the process starts.
    base::UniqueFd fd(::open(current.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
    if (!fd) return std::nullopt;
    return fd;
}

void install_app_logger(spdlog::level::level_enum level, std::optional<base::UniqueFd> file,
                        std::optional<std::filesystem::path> logs) {
    static std::once_flag installed;
    // Only the first call installs anything; the arguments of later calls have no effect.
    std::call_once(installed, [&] {
        auto sink =
            std::make_shared<AppLogger>(level, STDERR_FILENO, std::move(file), std::move(logs));
        auto logger = std::make_shared<spdlog::logger>("", std::move(sink));
        logger->set_level(level);
        // No message has the level off, so the logger never asks for a flush by itself.
        logger->flush_on(spdlog::level::off);
        spdlog::set_default_logger(std::move(logger));
    });
}

void set_up_logging() {
    ::tzset();  // the file lines' local time follows TZ as the process found it
    const auto level = log_level_from_environment();
    const auto logs = logs_folder();
    std::optional<base::UniqueFd> file;
    if (logs) file = open_log_file(*logs);
    install_app_logger(level, std::move(file), logs);
}

void silence_default_logger() {
    auto logger = std::make_shared<spdlog::logger>("");
    logger->set_level(spdlog::level::off);
    spdlog::set_default_logger(std::move(logger));
}

}  // namespace shell
