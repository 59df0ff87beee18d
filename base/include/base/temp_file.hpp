#pragma once
// New files under fresh random names, created exclusively, removed unless moved into place.

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string_view>

#include "base/io_error.hpp"

namespace base {

// An open temporary file that this object owns with its path: destruction closes it and
// removes the file, unless `rename_to` has moved it into place.
class TempFile {
  public:
    TempFile(TempFile&& other) noexcept;
    TempFile& operator=(TempFile&& other) noexcept;
    ~TempFile();

    // The descriptor, open for reading and writing; -1 once `rename_to` has closed it.
    int fd() const { return fd_; }
    // The absolute path.
    const std::filesystem::path& path() const { return path_; }

    // Writes all of `bytes` at the current offset, repeating interrupted and short writes.
    std::expected<void, IoError> write_all(std::span<const std::uint8_t> bytes);
    std::expected<void, IoError> write_all(std::string_view text) {
        return write_all({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    }

    // Closes the descriptor and renames the file to `target`, after which this object owns
    // nothing. After a failure it still owns the file and removes it on destruction.
    std::expected<void, IoError> rename_to(const std::filesystem::path& target);

  private:
    friend std::expected<TempFile, IoError> create_temp_file_in(const std::filesystem::path&,
                                                                std::string_view, std::string_view,
                                                                int, mode_t);
    TempFile(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    void release();

    int fd_ = -1;
    std::filesystem::path path_;
};

// Creates a new file in `folder` (made absolute against the current folder) named `prefix`,
// `n` characters drawn from A-Z, a-z and 0-9, and `suffix`, exclusively and for reading and
// writing, with `mode` before the umask. A taken name is replaced by a fresh one; after 65,536
// attempts the error is "too many temporary files exist" (kind EEXIST) at the folder's path.
// Other failures are the system's error at the temporary file's path.
std::expected<TempFile, IoError> create_temp_file_in(const std::filesystem::path& folder,
                                                     std::string_view prefix = ".",
                                                     std::string_view suffix = ".tmp", int n = 6,
                                                     mode_t mode = 0666);

}  // namespace base
