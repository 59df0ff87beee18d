#pragma once
// A folder of the export's own beside the file being written, where the encoder keeps its
// statistics between passes; it goes, with everything in it, when this object goes.

#include <expected>
#include <filesystem>
#include <utility>

#include "base/media_error.hpp"

namespace media {

class PassFolder {
  public:
    // ".passes-" and six random characters inside `beside`, readable by the user alone.
    static std::expected<PassFolder, base::MediaError> create(const std::filesystem::path& beside);

    PassFolder(PassFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}
    PassFolder& operator=(PassFolder&&) = delete;
    ~PassFolder();

    const std::filesystem::path& path() const { return path_; }

  private:
    explicit PassFolder(std::filesystem::path path) : path_(std::move(path)) {}

    std::filesystem::path path_;
};

}  // namespace media
