#pragma once
// The size of a picture in pixels, shared by the still pictures and the export presets.

#include <cstdint>

namespace media {

struct PictureSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

}  // namespace media
