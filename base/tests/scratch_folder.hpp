#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it at the end.

#include <cstddef>
#include <filesystem>
#include <span>
#include <vector>

namespace base::testing {

class ScratchFolder {
public:
    ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder();

    const std::filesystem::path& path() const { return path_; }

    // Writes a file of the folder, replacing any it holds, and returns its path.
    std::filesystem::path write(const std::filesystem::path& name,
                                std::span<const std::byte> bytes) const;

private:
    std::filesystem::path path_;
};

// `size` bytes from a pseudo-random generator seeded by the system.
std::vector<std::byte> random_bytes(std::size_t size);

}  // namespace base::testing
