#pragma once
// The fingerprint of a file the caller has already opened, so that it belongs to the file the
// descriptor names whatever the path names meanwhile.

#include <expected>

#include "base/fingerprint.hpp"
#include "base/media_error.hpp"

namespace base {

// The fingerprint of the regular file open for reading on `fd`, from its start and its status
// now, whatever the descriptor's position; the reads and failures of fingerprint_file.
std::expected<Fingerprint, MediaError> fingerprint_open_file(int fd);

}  // namespace base
