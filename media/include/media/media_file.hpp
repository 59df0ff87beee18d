#pragma once
// A media file open for reading: only a local regular file named by an absolute path, opened
// without blocking so that a FIFO or a device path is refused before anything waits on it.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>

#include "base/io_error.hpp"

namespace media {

// An absolute path without a NUL byte: the only paths of media that are ever opened. A relative
// one would resolve against the program's current folder.
bool is_local_file_path(const std::filesystem::path& path);

class MediaFile {
  public:
    // ENOENT for a path that is_local_file_path refuses, so it counts as missing; EISDIR for a
    // folder, EINVAL "not a regular file" for pipes, devices and sockets.
    static std::expected<MediaFile, base::IoError> open(const std::filesystem::path& path);

    MediaFile(MediaFile&& other) noexcept;
    MediaFile& operator=(MediaFile&& other) noexcept;
    ~MediaFile();

    // The size from the open descriptor's status.
    std::uint64_t size() const { return size_; }

    // Reads up to out.size() bytes at `offset`, retrying short reads; fewer only at the end of
    // the file.
    std::expected<std::size_t, base::IoError> read_at(std::uint64_t offset,
                                                      std::span<std::uint8_t> out) const;
    // Exactly out.size() bytes at `offset`; an early end of the file is an error
    // ("the file ended early").
    std::expected<void, base::IoError> read_exact_at(std::uint64_t offset,
                                                     std::span<std::uint8_t> out) const;

  private:
    MediaFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}

    int fd_ = -1;
    std::uint64_t size_ = 0;
};

}  // namespace media
