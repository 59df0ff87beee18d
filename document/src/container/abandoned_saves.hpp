#pragma once
// Temporary files of saves whose process died before the rename (a kill, a crash, a power cut
// once the file reached the disk). A save holds an exclusive flock on its temporary file from
// before its first byte until the rename, so a temporary file that begins like a project
// container and whose lock can be taken belongs to no running save.

#include <filesystem>

namespace document::container {

// Takes the lock of a save's temporary file; false when the system refuses it.
bool lock_save_in_progress(int fd);

// Removes from `folder` every file named ".", six letters or digits, ".tmp" that is locked by
// no one and begins with a project container's stored mimetype entry (its header whole, its
// data perhaps cut short), or is empty and at least two seconds old. Failures are ignored.
void remove_abandoned_saves(const std::filesystem::path& folder);

}  // namespace document::container
