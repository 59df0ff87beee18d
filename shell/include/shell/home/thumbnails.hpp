#pragma once
// The pictures of recent files and samples: the thumbnail a project file keeps, decoded and
// reduced to fit 480 × 480, and the record the start screen keeps per recent file.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/ui/image.hpp"
#include "shell/home/file_states.hpp"

namespace shell::home {

// The largest input decode_thumbnail takes, and the decoded size it allows.
inline constexpr std::size_t kThumbnailInputLimit = 16'777'216;
inline constexpr std::uint64_t kThumbnailDecodedLimit = 268'435'456;
inline constexpr std::uint32_t kThumbnailSide = 480;

// The "thumbnail.png" of a project container; none for any failure or without the entry.
std::optional<std::vector<std::uint8_t>> read_project_thumbnail(const std::filesystem::path& path);

// The picture in `bytes`, its longer side brought down to 480 by an area average when longer
// (each side rounded, at least 1); none for too much input, an unknown or broken picture, or
// one too large to decode.
std::shared_ptr<const platform::ui::Image> decode_thumbnail(std::span<const std::uint8_t> bytes);

// The size decode_thumbnail reduces a picture of that size to.
std::pair<std::uint32_t, std::uint32_t> thumbnail_size(std::uint32_t width, std::uint32_t height);

// A recent file's picture: the modification time it was made for, and its state.
struct RecentThumbnail {
    enum class Status : std::uint8_t { Loading, Ready, Failed };
    FileState stamp = FileState::pending();
    Status status = Status::Loading;
    std::shared_ptr<const platform::ui::Image> picture;  // when Ready
};

}  // namespace shell::home
