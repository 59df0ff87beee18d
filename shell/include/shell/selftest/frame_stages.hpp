#pragma once
// The stages of the self-test that need the frame builder and the exporter: drawing one frame
// of the active sequence on the processor, writing it as a PNG file, and exporting a second of
// video. A build without them leaves a stage empty; a check that needs an empty stage fails
// with `stage_missing` before it makes its fixture. The built stages draw text and shapes with
// the process's rasteriser and remove backgrounds with the installed people model.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/project.hpp"
#include "media/cache/media_cache.hpp"

namespace shell::selftest {

// One drawn frame: 8-bit blue, green, red, alpha, rows top to bottom without gaps.
struct TestFrame {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;
};

struct FrameStages {
    // The frame at `seconds` at a quarter of the sequence's size.
    std::expected<TestFrame, std::string> (*render_frame)(const document::Project&,
                                                          double seconds) = nullptr;
    // The frame at `seconds` written as a PNG file.
    std::expected<void, std::string> (*write_frame_png)(const document::Project&, double seconds,
                                                        const std::filesystem::path&) = nullptr;
    // The first second of the active sequence exported with the choice "web_small", captions
    // burned in.
    std::expected<void, std::string> (*export_second)(const document::Project&,
                                                      const std::filesystem::path&) = nullptr;
    // The frame at `seconds` as the export draws it, at `scale` output pixels per sequence
    // pixel, with or without the captions burned in.
    std::expected<TestFrame, std::string> (*export_frame)(const document::Project&, double seconds,
                                                          double scale, bool captions) = nullptr;
};

// The stages of this build: the frame builder drawn on the processor, the PNG frame writer and
// the movie export.
const FrameStages& built_frame_stages();

// The built export stage: the first second of the active sequence with the choice
// "web_small", the captions burned in when asked.
std::expected<void, std::string> export_first_second(const document::Project& project,
                                                     const std::filesystem::path& target,
                                                     bool captions);

// The media cache the built stages draw and export with: 256 MiB of frames, the audio engine's
// decoder and the project's media files.
std::shared_ptr<media::MediaCache> selftest_media_cache(const document::Project& project);

// "{stage} is not available in this build".
std::string stage_missing(std::string_view stage);

// The sum over the pixels of |green(j - 1) - green(j)| for every pixel j that does not start a
// row of `width` pixels; 0 for fewer than two pixels.
double horizontal_detail(std::uint32_t width, const std::vector<std::uint8_t>& pixels);

}  // namespace shell::selftest
