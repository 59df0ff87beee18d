#pragma once
// What the start screen knows of each recent file: when it was last modified, or that it is
// being read, missing or unknown. The file system is read on the background executor, one read
// per path at a time; asking again while a read runs folds into one more read after it. The
// start screen keeps an `Entity<FileStates>` and draws again when it notifies.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <unordered_map>

#include "platform/ui/app.hpp"
#include "platform/ui/entity.hpp"

namespace shell::home {

// A modification time (seconds and nanoseconds since the Unix epoch), or one of three states
// stored as nanosecond values out of a time's range.
class FileState {
  public:
    enum class Kind { Modified, Pending, Missing, Unknown };
    static constexpr std::uint32_t kPending = 1'000'000'000;
    static constexpr std::uint32_t kMissing = 1'000'000'001;
    static constexpr std::uint32_t kUnknown = 4'294'967'295;

    // Unknown when `nanoseconds` is not below one second.
    static FileState modified(std::int64_t seconds, std::uint32_t nanoseconds) {
        return nanoseconds < kPending ? FileState(seconds, nanoseconds) : unknown();
    }
    static FileState pending() { return FileState(0, kPending); }
    static FileState missing() { return FileState(0, kMissing); }
    static FileState unknown() { return FileState(0, kUnknown); }

    Kind kind() const;
    // Meaningful for Modified only.
    std::int64_t seconds() const { return seconds_; }
    std::uint32_t nanoseconds() const { return nanoseconds_; }

    // Equal when of one kind and, for Modified, of the same time.
    bool operator==(const FileState&) const = default;

  private:
    FileState(std::int64_t seconds, std::uint32_t nanoseconds)
        : seconds_(seconds), nanoseconds_(nanoseconds) {}
    std::int64_t seconds_;
    std::uint32_t nanoseconds_;
};

// The file system's answer for `path`, links followed: Modified with its time; Missing when the
// path does not exist; Unknown for every other failure. Blocking.
FileState read_file_state(const std::filesystem::path& path);

// One path's entry: its state, a read under way, and whether it was asked for during that read.
struct FileStatus {
    FileState state = FileState::pending();
    bool in_flight = false;
    bool asked_again = false;
};

class FileStates {
  public:
    using Reader = std::function<FileState(const std::filesystem::path&)>;
    explicit FileStates(Reader read = read_file_state) : read_(std::move(read)) {}

    // The stored state; a path seen for the first time is stored Pending and read.
    FileState state(const std::filesystem::path& path, platform::ui::Context<FileStates>& cx);

    // Reads the state of a path that has an entry (nothing without one) on the background
    // executor and stores it on the main thread, notifying when it changed. While a read of
    // the path runs, only notes that it is to be read once more when that read ends.
    void request(const std::filesystem::path& path, platform::ui::Context<FileStates>& cx);

    // Removes the entries of paths not in `paths`; a read still running for one is dropped.
    void keep_only(std::span<const std::filesystem::path> paths);

    // The entry of `path`, or null.
    const FileStatus* find(const std::filesystem::path& path) const;

  private:
    void apply(const std::filesystem::path& path, FileState state,
               platform::ui::Context<FileStates>& cx);

    struct PathHash {
        std::size_t operator()(const std::filesystem::path& path) const {
            return std::filesystem::hash_value(path);
        }
    };
    Reader read_;
    // Paths compare, and hash, component by component.
    std::unordered_map<std::filesystem::path, FileStatus, PathHash> entries_;
};

}  // namespace shell::home
