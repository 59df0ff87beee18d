#pragma once
// A file held in memory for the readers that take a path: each input replaces its content and
// the reader opens it by its descriptor's name under /proc/self/fd, so no target touches the
// file system.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "base/unique_fd.hpp"

namespace fuzz {

class MemoryFile {
  public:
    MemoryFile();

    // Replaces the content with `bytes`, puts the descriptor's offset at the start and gives
    // the path that opens it.
    const std::filesystem::path& hold(std::span<const std::uint8_t> bytes);

    // For the readers and writers that take a descriptor.
    int descriptor() const { return fd_.get(); }
    // Everything written to the descriptor since the last `hold`.
    std::string content() const;

  private:
    base::UniqueFd fd_;
    std::filesystem::path path_;
};

}  // namespace fuzz
