/*
 * Writes each accepted log message to stderr and, with a local time stamp in front, to a log file.
 * The stderr write happens before mutex_ is taken; the mutex covers the file, its size and its
 * rotation. file_size_ is counted here after each write, so no fstat is needed per line.
 */
#include "shell/app_logger.hpp"

#include <fmt/format.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <time.h>

#include <cerrno>
#include <cstdio>

#include "shell/log_setup.hpp"

namespace shell {
namespace {

// Writes every byte unless the descriptor fails; a failed write loses the line.
void write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // A signal can interrupt the write before any byte went out, so the same bytes are
            // tried again.
            if (errno == EINTR) continue;
            return;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

bool is_http_target(std::string_view target) {
    // Matches "http" and "http::client" but not "https" or "httpd".
    return target == "http" || target.starts_with("http::");
}

}  // namespace

std::string_view level_word(spdlog::level::level_enum level) {
    switch (level) {
        case spdlog::level::trace:
            return "TRACE";
        case spdlog::level::debug:
            return "DEBUG";
        case spdlog::level::info:
            return "INFO";
        case spdlog::level::warn:
            return "WARN";
        // Error and critical share one word.
        default:
            return "ERROR";
    }
}

AppLogger::AppLogger(spdlog::level::level_enum max_level, int stderr_fd,
                     std::optional<base::UniqueFd> file, std::optional<std::filesystem::path> logs)
    : stderr_fd_(stderr_fd), file_(std::move(file)), logs_(std::move(logs)) {
    set_level(max_level);
    struct stat info {};
    // The log file may already hold text, and those bytes count towards rotation.
    if (file_ && ::fstat(file_->get(), &info) == 0)
        file_size_ = static_cast<std::uint64_t>(info.st_size);
}

bool AppLogger::enabled(spdlog::level::level_enum level, std::string_view target) const {
    if (level == spdlog::level::off || !should_log(level)) return false;
    // HTTP targets are held to info and above, even when the logger's own level lets debug or
    // trace through.
    return !is_http_target(target) || level >= spdlog::level::info;
}

void AppLogger::log(const spdlog::details::log_msg& msg) {
    const std::string_view target(msg.logger_name.data(), msg.logger_name.size());
    if (!enabled(msg.level, target)) return;
    fmt::memory_buffer line;
    fmt::format_to(std::back_inserter(line), "[{} {}] {}\n", level_word(msg.level), target,
                   std::string_view(msg.payload.data(), msg.payload.size()));
    write_all(stderr_fd_, line.data(), line.size());

    const std::lock_guard lock(mutex_);
    // The size is tested before the write, so the file can pass the limit by one line and is
    // rotated at the next message. Rotation needs logs_ to know where to open the new file.
    if (file_ && file_size_ > kLogRotateBytes && logs_) rotate_locked();
    // Also reached when rotation could not open a new file; the message then went to stderr only.
    if (!file_) return;
    const time_t seconds = std::chrono::system_clock::to_time_t(msg.time);
    struct tm local {};
    char stamp[32];
    std::size_t stamp_size = 0;
    // One byte of stamp is held back for the space added below. If the time cannot be converted,
    // the stamp is just that space.
    if (localtime_r(&seconds, &local))
        stamp_size = std::strftime(stamp, sizeof stamp - 1, "%Y-%m-%d %H:%M:%S", &local);
    stamp[stamp_size++] = ' ';
    iovec parts[2] = {{stamp, stamp_size}, {line.data(), line.size()}};
    // A single writev sends stamp and line together, so they are not split by another writer
    // between two calls.
    const ssize_t written = ::writev(file_->get(), parts, 2);
    if (written < static_cast<ssize_t>(stamp_size + line.size()) && written >= 0) {
        // A short write: finish the line so that the next one starts on its own.
        const std::size_t done = static_cast<std::size_t>(written);
        // With a stamp of 20 bytes and a line of 50, a write of 30 leaves the stamp done and line
        // bytes 10 to 49 to send. A write of 12 leaves 8 stamp bytes and the whole line.
        if (done < stamp_size) write_all(file_->get(), stamp + done, stamp_size - done);
        const std::size_t line_done = done > stamp_size ? done - stamp_size : 0;
        write_all(file_->get(), line.data() + line_done, line.size() - line_done);
    }
    if (written > 0) file_size_ += stamp_size + line.size();
}

void AppLogger::rotate_locked() {
    // The old descriptor is closed before open_log_file runs. The caller must hold mutex_.
    file_.reset();
    file_ = open_log_file(*logs_);
    file_size_ = 0;
    struct stat info {};
    if (file_ && ::fstat(file_->get(), &info) == 0)
        file_size_ = static_cast<std::uint64_t>(info.st_size);
}

void AppLogger::flush() {
    // Lines are not buffered here, so taking the lock merely waits for a file write that is under
    // way.
    const std::lock_guard lock(mutex_);
}

}  // namespace shell
