#pragma once
// One frame of the active sequence saved as a PNG file: its layers drawn on the processor at
// the sequence's size (even, at least 16) over opaque black, written so that an existing file is
// replaced whole or left as it was.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/time.hpp"
#include "canvas/render/build_context.hpp"
#include "compositor/composition.hpp"
#include "document/project.hpp"
#include "media/cache/media_cache.hpp"

namespace canvas::exporting {

// Pixels B, G, R, A reordered to R, G, B, A; a trailing partial pixel is left out. Colour is
// not divided by alpha: the frames are straight already.
std::vector<std::uint8_t> bgra_to_rgba(std::span<const std::uint8_t> bgra);

// Failures: "no sequence"; "the frame could not be drawn" (the render has logged why); the
// frame's MediaError text; "image: {detail}" when encoding fails; "file error: {detail}" when
// writing fails ("the target is a folder", "the file is read-only", the system's text). A
// target that is a symbolic link stays one and the file it names is replaced, keeping its
// permission bits; a failed write leaves the target as it was and no temporary file. Clips
// that remove their background are cut out with the person masks of `people` (the program's
// people model, ml::people::people_masks); without any they are drawn whole.
std::expected<void, std::string> write_frame_png(
    const std::shared_ptr<const document::Project>& project,
    const std::shared_ptr<media::MediaCache>& cache, base::Time t,
    const std::filesystem::path& target,
    std::shared_ptr<render::PersonMaskProvider> people = nullptr);

}  // namespace canvas::exporting
