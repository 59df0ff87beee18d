/*
 * Leaves a short report on disk when the program panics or terminates. install_panic_report works
 * out the paths in advance and registers both handlers; on_terminate turns an uncaught exception
 * into a panic, and write_report is the hook that writes the file. It builds the text in stack
 * buffers, so it makes no heap allocations of its own at a time when the heap may be damaged.
 */
#include "shell/panic_report.hpp"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <span>
#include <string>

#include "base/app_identity.hpp"
#include "base/panic.hpp"
#include "shell/data_folder.hpp"
#include "shell/panic_scramble.hpp"

namespace shell {
namespace {

// Filled once at installation, read by the hook.
char g_folder[PATH_MAX];
char g_report[PATH_MAX];
// Stays false when no usable folder was found, and the hook then writes nothing.
bool g_ready = false;

constexpr std::size_t kLocationBytes = 2048;

// Cuts the text off at the capacity and returns the new end. at must not exceed capacity, or the
// unsigned subtraction wraps round.
std::size_t append(char* out, std::size_t at, std::size_t capacity,
                   std::string_view text) noexcept {
    const std::size_t n = std::min(text.size(), capacity - at);
    std::memcpy(out + at, text.data(), n);
    return at + n;
}

std::size_t append_number(char* out, std::size_t at, std::size_t capacity,
                          unsigned long value) noexcept {
    // A 64-bit value has at most 20 digits. They come out last digit first, 407 as 7, 0, 4, and
    // are copied back in reverse.
    char digits[24];
    std::size_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0 && at < capacity) out[at++] = digits[--n];
    return at;
}

// Writes every byte of `parts`, going on after a short write or an interruption; stops at
// any other failure. Changes the parts it was given.
void write_all(int fd, std::span<iovec> parts) noexcept {
    while (!parts.empty()) {
        const ssize_t written = ::writev(fd, parts.data(), static_cast<int>(parts.size()));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        auto left = static_cast<std::size_t>(written);
        // With parts of 10 and 21 bytes and 15 written, the first part is dropped and the second
        // moves on by 5, leaving 16. Using >= also passes over empty parts, such as an empty
        // message.
        while (!parts.empty() && left >= parts.front().iov_len) {
            left -= parts.front().iov_len;
            parts = parts.subspan(1);
        }
        if (!parts.empty()) {
            parts.front().iov_base = static_cast<char*>(parts.front().iov_base) + left;
            parts.front().iov_len -= left;
        }
    }
}

// mkdir -p with mode 0700, on the stored folder text.
void create_folder() noexcept {
    char path[PATH_MAX];
    std::memcpy(path, g_folder, sizeof path);
    // Starts after the first character so that a leading slash is not cut to an empty path. For
    // "/a/b/c" the loop makes /a and /a/b, and the call after it makes the last folder.
    for (char* p = path + 1; *p; ++p) {
        if (*p != '/') continue;
        *p = '\0';
        (void)::mkdir(path, 0700);
        *p = '/';
    }
    (void)::mkdir(path, 0700);
}

void write_report(std::string_view message, const std::source_location& location) noexcept {
    if (!g_ready) return;
    create_folder();

    char header[48];
    std::size_t header_size = append(header, 0, sizeof header, base::kAppVersion);
    header_size = append(header, header_size, sizeof header, " ");
    // One byte less than the array, so the digits cannot take the place of the newline.
    header_size = append_number(header, header_size, sizeof header - 1,
                                static_cast<unsigned long>(::getpid()));
    header[header_size++] = '\n';

    char place[kLocationBytes];
    std::size_t place_size = append(place, 0, sizeof place, location.file_name());
    place_size = append(place, place_size, sizeof place, ":");
    place_size = append_number(place, place_size, sizeof place, location.line());
    place_size = append(place, place_size, sizeof place, ":");
    place_size = append_number(place, place_size, sizeof place, location.column());
    // Works in place on the finished text, so the file name, line and column must all be there
    // first.
    scramble_panic_location(std::span(reinterpret_cast<std::uint8_t*>(place), place_size));

    static constexpr char digits[] = "0123456789abcdef";
    char hex[kLocationBytes * 2 + 1];
    for (std::size_t i = 0; i < place_size; ++i) {
        // char may be signed, and a negative value would index before the digits. Byte 171 gives
        // 10 and 11, written as "ab".
        const auto byte = static_cast<std::uint8_t>(place[i]);
        hex[2 * i] = digits[byte >> 4];
        hex[2 * i + 1] = digits[byte & 15];
    }
    hex[2 * place_size] = '\n';

    // Truncating means that the file holds only the latest report.
    const int fd = ::open(g_report, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return;
    char newline = '\n';
    // The message is written from where it lies, so its length is not bound by a buffer.
    iovec parts[] = {{header, header_size},
                     {hex, 2 * place_size + 1},
                     {const_cast<char*>(message.data()), message.size()},
                     {&newline, 1}};
    write_all(fd, parts);
    ::close(fd);
}

[[noreturn]] void on_terminate() noexcept {
    std::string_view message = "non-string panic payload";
    // Null when terminate was called with no exception in flight; the default message then stands,
    // as it does for exceptions of other types.
    if (const std::exception_ptr failure = std::current_exception()) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            message = e.what();
        } catch (const char* text) {
            message = text;
        } catch (...) {
        }
    }
    base::panic(message);
}

}  // namespace

void install_panic_report() {
    if (const auto folder = data_folder()) {
        const std::string folder_text = folder->string();
        const std::string report = (*folder / "last-panic.txt").string();
        // Checking the longer path is enough for both arrays, since the report path is the folder
        // path with a name added.
        if (!folder_text.empty() && report.size() < sizeof g_report) {
            std::memcpy(g_folder, folder_text.c_str(), folder_text.size() + 1);
            std::memcpy(g_report, report.c_str(), report.size() + 1);
            // Set last, when both paths are complete.
            g_ready = true;
        }
    }
    base::set_panic_hook(write_report);
    std::set_terminate(on_terminate);
}

}  // namespace shell
