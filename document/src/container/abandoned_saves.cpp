#include "abandoned_saves.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>

#include "document/container/project_write.hpp"

namespace document::container {
namespace {

namespace fs = std::filesystem;

// The local header of the stored "mimetype" entry ends at 30 + 8 bytes; its data follows.
constexpr std::size_t kMimetypeData = 38;

// A save locks its file just after creating it; an empty file this old was left before that.
constexpr std::time_t kEmptyAge = 2;

thread_local ScopedLockCall::Call lock_call = ::flock;

bool is_alnum(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

// ".", six letters or digits, ".tmp": the shape of every temporary file of the atomic write.
bool is_temporary_name(std::string_view name) {
    return name.size() == 11 && name.front() == '.' && name.ends_with(".tmp") &&
           is_alnum(name.substr(1, 6));
}

bool is_save_name(std::string_view name) {
    return name.size() == kSaveTempPrefix.size() + 10 && name.starts_with(kSaveTempPrefix) &&
           name.ends_with(".tmp") && is_alnum(name.substr(kSaveTempPrefix.size(), 6));
}

bool take_lock(int fd) {
    while (lock_call(fd, LOCK_EX | LOCK_NB) != 0)
        if (errno != EINTR) return false;
    return true;
}

// The stored mimetype entry's local header, followed by as much of its data as the save wrote
// before it died: the header goes to the file in one write and the data in the next.
bool begins_like_a_container(int fd) {
    std::array<char, kMimetypeData + kMimetype.size()> head{};
    const ssize_t n = ::pread(fd, head.data(), head.size(), 0);
    if (n < ssize_t(kMimetypeData)) return false;
    const std::string_view text(head.data(), std::size_t(n));
    return text.starts_with("PK\x03\x04") && text.substr(30, 8) == "mimetype" &&
           kMimetype.starts_with(text.substr(kMimetypeData));
}

}  // namespace

bool lock_save_in_progress(int fd) {
    return take_lock(fd);
}

void remove_abandoned_saves(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path path = it->path();
        const std::string name = path.filename().native();
        const bool save = is_save_name(name);
        if (!save && !is_temporary_name(name)) continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // Unlinking while the lock is held: a save that starts afterwards makes a new file.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            (st.st_size == 0 ? save && st.st_mtime + kEmptyAge <= std::time(nullptr)
                             : begins_like_a_container(fd)) &&
            take_lock(fd))
            ::unlink(path.c_str());
        ::close(fd);
    }
}

ScopedLockCall::ScopedLockCall(Call call) : previous_(std::exchange(lock_call, call)) {}

ScopedLockCall::~ScopedLockCall() {
    lock_call = previous_;
}

}  // namespace document::container
