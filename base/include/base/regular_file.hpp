#pragma once
// A regular file open for reading, with its size from the open descriptor.

#include <sys/stat.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "base/file_read.hpp"
#include "base/io_error.hpp"
#include "base/unique_fd.hpp"

namespace base {

class RegularFile {
  public:
    // Opens without blocking on pipes and devices, and refuses everything but a regular file:
    // a folder with EISDIR, others with "not a regular file" (EINVAL). Reads then block as usual.
    static std::expected<RegularFile, IoError> open(const std::filesystem::path& path);

    int fd() const { return fd_.get(); }
    // The status of the opened descriptor, so size and times belong to the file being read.
    const struct stat& status() const { return status_; }
    std::uint64_t size() const { return static_cast<std::uint64_t>(status_.st_size); }

    // Reads to the end into memory kept for `size()` bytes, which the caller has checked
    // against `limit`: Limit "does not fit in memory" when that memory cannot be had,
    // "{path} grew while read" when more than `limit` bytes arrive.
    std::expected<std::vector<std::uint8_t>, ReadFileError> read_all(std::uint64_t limit);
    // The same, into a string.
    std::expected<std::string, ReadFileError> read_all_text(std::uint64_t limit);

  private:
    template <class Buffer>
    std::expected<Buffer, ReadFileError> read_into(std::uint64_t limit);

    RegularFile(UniqueFd fd, std::filesystem::path path, const struct stat& status)
        : fd_(std::move(fd)), path_(std::move(path)), status_(status) {}

    UniqueFd fd_;
    std::filesystem::path path_;
    struct stat status_;
};

}  // namespace base
