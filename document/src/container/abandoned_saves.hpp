#pragma once
// Temporary files of saves whose process died before the rename (a kill, a crash, a power cut
// once the file reached the disk). A save holds an exclusive flock on its temporary file from
// just after creating it until the rename, so a temporary file that is certainly a save's and
// whose lock can be taken belongs to no running save. Where the file system refuses locks,
// nothing is taken for abandoned.

#include <filesystem>
#include <string_view>

namespace document::container {

// The name of a save's temporary files: this prefix, six letters or digits, ".tmp".
inline constexpr std::string_view kSaveTempPrefix = ".vantor-";

// Takes the lock of a save's temporary file; false when the system refuses it.
bool lock_save_in_progress(int fd);

// Removes from `folder`, when their lock can be taken, the files named ".", six letters or
// digits, ".tmp", or as a save's temporary files are, that begin with a project container's
// stored mimetype entry (its header whole, its data perhaps cut short), and the save's
// temporary files that are empty and at least two seconds old. Failures are ignored.
void remove_abandoned_saves(const std::filesystem::path& folder);

// Stands in `call` for flock(2) in the calling thread for one scope, so that a test can take
// the part of a file system that refuses locks.
class ScopedLockCall {
  public:
    using Call = int (*)(int fd, int operation);
    explicit ScopedLockCall(Call call);
    ~ScopedLockCall();
    ScopedLockCall(const ScopedLockCall&) = delete;
    ScopedLockCall& operator=(const ScopedLockCall&) = delete;

  private:
    Call previous_;
};

}  // namespace document::container
