/*
 * Caches the modification state of files without blocking the UI. The first state call for a path
 * returns the entry's initial state and starts a background read; apply stores the result and
 * notifies observers if it changed. Each entry has at most one read under way, and requests made
 * meanwhile fold into one more read.
 */
#include "shell/home/file_states.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/ui/async_app.hpp"
#include "platform/ui/task.hpp"

namespace shell::home {

namespace pui = platform::ui;

FileState::Kind FileState::kind() const {
    // The nanoseconds field doubles as the tag: special values stand for the states without a
    // time, and any other value is a real one.
    switch (nanoseconds_) {
        case kPending:
            return Kind::Pending;
        case kMissing:
            return Kind::Missing;
        case kUnknown:
            return Kind::Unknown;
        default:
            return Kind::Modified;
    }
}

FileState read_file_state(const std::filesystem::path& path) {
    const std::string& text = path.native();
    // An embedded NUL would make stat look at a shortened path, so such a name is unknown.
    if (text.empty() || text.find('\0') != std::string::npos) return FileState::unknown();
    struct stat info {};
    // Only ENOENT proves that the file is missing. Other errors, such as a folder without access,
    // leave it unknown.
    if (::stat(text.c_str(), &info) != 0)
        return errno == ENOENT ? FileState::missing() : FileState::unknown();
    const long nanoseconds = info.st_mtim.tv_nsec;
    // Values from kPending upwards are refused so that a real time cannot be taken for the pending
    // tag.
    if (nanoseconds < 0 || nanoseconds >= FileState::kPending) return FileState::unknown();
    return FileState::modified(info.st_mtim.tv_sec, static_cast<std::uint32_t>(nanoseconds));
}

FileState FileStates::state(const std::filesystem::path& path, pui::Context<FileStates>& cx) {
    const auto [entry, added] = entries_.try_emplace(path);
    const FileState stored = entry->second.state;
    if (added) request(path, cx);
    return stored;
}

void FileStates::request(const std::filesystem::path& path, pui::Context<FileStates>& cx) {
    const auto found = entries_.find(path);
    if (found == entries_.end()) return;
    FileStatus& status = found->second;
    if (status.in_flight) {
        // The read under way may already have seen the old state, so apply must start another.
        status.asked_again = true;
        return;
    }
    status.in_flight = true;
    // The function and path are copied into the task, which therefore does not touch this object
    // from the background thread.
    auto read = cx.background_executor().spawn([read = read_, path] { return read(path); });
    cx.spawn([read = std::move(read), path](pui::WeakEntity<FileStates> self,
                                            pui::AsyncApp app) mutable -> pui::Task<> {
          const FileState state = co_await std::move(read);
          (void)app.update_entity(self, [&](FileStates& states, pui::Context<FileStates>& c) {
              states.apply(path, state, c);
          });
      }).detach();
}

void FileStates::apply(const std::filesystem::path& path, FileState state,
                       pui::Context<FileStates>& cx) {
    const auto found = entries_.find(path);
    // keep_only may have removed the path while the read was running.
    if (found == entries_.end()) return;
    FileStatus& status = found->second;
    // Cleared before request is called below, which would otherwise only set asked_again and start
    // no read.
    status.in_flight = false;
    const bool again = std::exchange(status.asked_again, false);
    const bool changed = status.state != state;
    status.state = state;
    if (again) request(path, cx);
    if (changed) cx.notify();
}

void FileStates::keep_only(std::span<const std::filesystem::path> paths) {
    std::erase_if(entries_, [&](const auto& entry) {
        return std::find(paths.begin(), paths.end(), entry.first) == paths.end();
    });
}

const FileStatus* FileStates::find(const std::filesystem::path& path) const {
    const auto found = entries_.find(path);
    return found == entries_.end() ? nullptr : &found->second;
}

}  // namespace shell::home
