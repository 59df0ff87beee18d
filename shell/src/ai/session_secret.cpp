/*
 * Makes, reads back and compares the session secret, which is kept as 64 hex digits in a file.
 * Creation returns the text only once the file and its folder entry have been synced, so a caller
 * never holds a secret that failed to reach the disk.
 */
#include "shell/ai/session_secret.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "base/hex.hpp"
#include "base/unique_fd.hpp"

namespace shell::ai {
namespace {

constexpr std::size_t kSecretBytes = 32;

std::expected<void, base::IoError> fsync_retrying(int fd) {
    // fsync may be interrupted by a signal, which is no failure of the file, so only other errors
    // end the loop.
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return std::unexpected(base::IoError::last());
    }
    return {};
}

}  // namespace

std::expected<std::string, base::IoError> create_session_secret(const std::filesystem::path& path) {
    std::array<uint8_t, kSecretBytes> bytes{};
    if (::getentropy(bytes.data(), bytes.size()) != 0) {
        return std::unexpected(base::IoError::custom(EIO, base::IoError::last().text()));
    }
    std::string secret = base::to_hex(bytes);
    // The raw bytes are wiped with sodium_memzero because a plain fill of a dying buffer may be
    // optimised away.
    sodium_memzero(bytes.data(), bytes.size());

    ::unlink(path.c_str());
    base::UniqueFd fd(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd) return std::unexpected(base::IoError::last().at_path(path));
    std::size_t written = 0;
    while (written < secret.size()) {
        ssize_t n = ::write(fd.get(), secret.data() + written, secret.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::unexpected(base::IoError::last().at_path(path));
        written += static_cast<std::size_t>(n);
    }
    if (auto synced = fsync_retrying(fd.get()); !synced) return std::unexpected(synced.error());
    // Syncing the file does not cover its name in the folder, so the folder is synced as well.
    base::UniqueFd folder(::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder) return std::unexpected(base::IoError::last().at_path(path.parent_path()));
    if (auto synced = fsync_retrying(folder.get()); !synced) return std::unexpected(synced.error());
    return secret;
}

std::expected<std::string, base::IoError> read_session_secret(const std::filesystem::path& path) {
    base::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) return std::unexpected(base::IoError::last().at_path(path));
    std::string text(kSecretBytes * 2, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        ssize_t n = ::read(fd.get(), text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::unexpected(base::IoError::last().at_path(path));
        // A file shorter than 64 bytes gives a shorter text and no error; secret_matches then
        // fails on the length.
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    return text;
}

bool secret_matches(std::string_view secret, std::string_view offered) {
    // An empty secret matches nothing, not even an empty offer. The sizes must agree before
    // sodium_memcmp, which reads the same count from both sides in constant time.
    if (secret.empty() || secret.size() != offered.size()) return false;
    return sodium_memcmp(secret.data(), offered.data(), secret.size()) == 0;
}

}  // namespace shell::ai
