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
#include <string_view>

#include "document/container/project_write.hpp"

namespace document::container {
namespace {

namespace fs = std::filesystem;

// The local header of the stored "mimetype" entry ends at 30 + 8 bytes; its data follows.
constexpr std::size_t kMimetypeData = 38;

// A save locks its file just after creating it; an empty file this old was left before that.
constexpr std::time_t kEmptyAge = 2;

bool is_temporary_name(std::string_view name) {
    return name.size() == 11 && name.front() == '.' && name.ends_with(".tmp") &&
           std::all_of(name.begin() + 1, name.begin() + 7,
                       [](unsigned char c) { return std::isalnum(c) != 0; });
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
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        if (errno != EINTR) return false;
    return true;
}

void remove_abandoned_saves(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path path = it->path();
        if (!is_temporary_name(path.filename().native())) continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // Unlinking while the lock is held: a save that starts afterwards makes a new file.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            (st.st_size == 0 ? st.st_mtime + kEmptyAge <= std::time(nullptr)
                             : begins_like_a_container(fd)) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
        ::close(fd);
    }
}

}  // namespace document::container
