/*
 * Creates uniquely named files that are deleted again unless they are renamed to a final target.
 * `create_temp_file_in` tries random names until an exclusive open succeeds and hands the
 * descriptor and path to a `TempFile`, which owns both. The usual path is then `write_all`
 * followed by `rename_to`; a non-empty `path_` means that there is still a file to remove.
 */
#include "base/temp_file.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <utility>

#include "sys_calls.hpp"

namespace base {
namespace {

// Bounds the search for a free name when the folder keeps answering that the name is taken.
constexpr int max_attempts = 65536;
// Attempts made with the thread's first seed before it is replaced from the system's entropy.
constexpr int attempts_before_reseed = 3;
constexpr std::string_view name_characters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// A small fast generator (wyrand), one per thread.
class NameRandom {
  public:
    using result_type = std::uint64_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return ~result_type{0}; }

    // Mixes the clock, the thread's id and the object's address, so threads that start within the
    // same clock tick still tend to get different names.
    NameRandom() {
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        state_ = static_cast<std::uint64_t>(now) ^
                 std::hash<std::thread::id>{}(std::this_thread::get_id()) ^
                 reinterpret_cast<std::uintptr_t>(this);
    }

    result_type operator()() {
        state_ += 0xa0761d6478bd642fULL;
        // The full 128-bit product is needed: its high and low halves are folded together with xor
        // to give the result.
        const unsigned __int128 product =
            static_cast<unsigned __int128>(state_) * (state_ ^ 0xe7037ed1a0b428dbULL);
        return static_cast<std::uint64_t>(product >> 64) ^ static_cast<std::uint64_t>(product);
    }

    // Replaces the state with 8 bytes of the system's entropy; keeps it when none comes.
    void reseed() {
        std::uint64_t seed;
        if (getrandom(&seed, sizeof seed, 0) == static_cast<ssize_t>(sizeof seed)) state_ = seed;
    }

  private:
    std::uint64_t state_;
};

thread_local NameRandom name_random;

std::string random_name(std::string_view prefix, std::string_view suffix, int n) {
    // The distribution includes both ends, hence the size less one. An `n` of 0 or less adds no
    // characters between prefix and suffix.
    std::uniform_int_distribution<std::size_t> pick(0, name_characters.size() - 1);
    std::string name(prefix);
    for (int i = 0; i < n; ++i) name.push_back(name_characters[pick(name_random)]);
    name += suffix;
    return name;
}

}  // namespace

// Leaves the source with descriptor -1 and an empty path, so its destructor neither closes nor
// deletes what now belongs to this object.
TempFile::TempFile(TempFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::exchange(other.path_, {})) {}

TempFile& TempFile::operator=(TempFile&& other) noexcept {
    if (this != &other) {
        // The file held so far is closed and deleted before the other is taken over; without the
        // self-check above, a self-move would delete its own file.
        release();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

TempFile::~TempFile() {
    release();
}

// Can run again without effect, because the descriptor becomes -1 and the path empty. After a
// successful `rename_to` both are already in that state.
void TempFile::release() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (!path_.empty()) ::unlink(path_.c_str());
    path_.clear();
}

std::expected<void, IoError> TempFile::write_all(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            // A signal arrived before anything was written, so the same bytes are tried again.
            if (errno == EINTR) continue;
            return std::unexpected(IoError::last());
        }
        // A write may take fewer bytes than asked for; the loop goes on with the rest.
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return {};
}

// The descriptor is closed whether or not the rename succeeds, so nothing can be written
// afterwards. On failure `path_` is kept and the destructor still deletes the temporary file.
std::expected<void, IoError> TempFile::rename_to(const std::filesystem::path& target) {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (sys::rename(path_.c_str(), target.c_str()) != 0) return std::unexpected(IoError::last());
    // Gives up ownership; otherwise the destructor would unlink a name that no longer belongs to
    // this object.
    path_.clear();
    return {};
}

std::expected<TempFile, IoError> create_temp_file_in(const std::filesystem::path& folder,
                                                     std::string_view prefix,
                                                     std::string_view suffix, int n, mode_t mode) {
    std::error_code error;
    // An absolute path keeps the later rename and unlink on the same file even if the working
    // directory changes in between.
    const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    if (error) return std::unexpected(IoError::from_errno(error.value()).at_path(folder));
    for (int attempt = 0; attempt < max_attempts; ++attempt) {
        // Reached on the fourth attempt, after three names were taken. Threads or processes that
        // drew the same first seed part ways here.
        if (attempt == attempts_before_reseed) name_random.reseed();
        std::filesystem::path path = absolute / random_name(prefix, suffix, n);
        // `O_EXCL` makes the check for the name and its creation one step, so an existing file is
        // never opened or truncated.
        const int fd = sys::open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, mode);
        if (fd >= 0) return TempFile(fd, std::move(path));
        // Only a taken name is worth another attempt; other errors, such as a missing folder, end
        // the search at once.
        if (errno == EEXIST || errno == EADDRINUSE) continue;
        return std::unexpected(IoError::last().at_path(path));
    }
    return std::unexpected(
        IoError::custom(EEXIST, "too many temporary files exist").at_path(absolute));
}

}  // namespace base
