/*
 * Gives a test its own folder on disk and the means to fill and inspect it. ScratchDir creates the
 * folder and removes it when it goes out of scope, the free functions read and write files or
 * report their state, and the scoped types change process-wide settings and put them back.
 */
#pragma once
// A fresh folder for one test, removed with everything in it afterwards, and small file helpers.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace base::test {

class ScratchDir {
  public:
    ScratchDir() {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable string and
        // afterwards holds the real path.
        std::string pattern = (std::filesystem::temp_directory_path() / "lumora-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed: " << pattern;
        path_ = pattern;
    }
    ~ScratchDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the same folder a second time, while the other object may still be using
    // it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

inline void write_file(const std::filesystem::path& path, std::string_view bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // when the function returns. Existing content is truncated.
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

inline void append_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::app)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

// A file that cannot be opened reads as an empty string.
inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Permission bits with set-id and sticky bits, without the file type; 0 when stat fails.
inline mode_t mode_of(const std::filesystem::path& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Names in `folder` of the shape a temporary file has: a leading "." and the suffix ".tmp".
inline std::vector<std::string> temp_leftovers(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with('.') && name.ends_with(".tmp")) names.push_back(name);
    }
    return names;
}

// Sets the process's umask for one scope.
class ScopedUmask {
  public:
    // umask returns the mask it replaces, which is the value to restore.
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }

  private:
    mode_t old_;
};

// Makes `folder` the current folder for one scope.
class ScopedCurrentPath {
  public:
    explicit ScopedCurrentPath(const std::filesystem::path& folder)
        : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    // Declare this after the ScratchDir it enters: it is then destroyed first, and the process
    // leaves the folder before it is removed.
    ~ScopedCurrentPath() { std::filesystem::current_path(old_); }

  private:
    std::filesystem::path old_;
};

}  // namespace base::test
