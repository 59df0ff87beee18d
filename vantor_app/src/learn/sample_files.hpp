#pragma once
// The sample projects' files and the learn guides' pictures, made at build time and carried in
// the program's constant data.

#include <cstdint>
#include <span>

namespace vantor_app::learn {

// In the order of the FILES list of vantor_app/CMakeLists.txt.
enum class SampleFile : std::uint8_t {
    coast,        // "Coast.mp4"
    waterfall,    // "Waterfall.mp4"
    wildlife,     // "Wildlife.mp4"
    valley,       // "Valley.mp4"
    earth,        // "Earth.mp4"
    vertical,     // "Vertical.mp4"
    interview,    // "Short interview.mp4"
    music,        // "Music.mp3"
    trip,         // "A day outdoors.vproj"
    short_video,  // "Vertical short.vproj"
    trip_picture,
    short_picture,
    talk_picture,
    coast_picture,
    waterfall_picture,
    earth_picture,
    guide_start,  // the learn guides' pictures, "guide-<id>.jpg"
    guide_play,
    guide_cut,
    guide_export,
    guide_captions,
    guide_words,
    guide_colour,
    guide_vertical,
    guide_effects,
    guide_speed,
    guide_music,
    guide_volume,
};

// Every file's bytes, indexed by SampleFile; defined by the generated embedding source.
std::span<const std::span<const std::uint8_t>> embedded_sample_files();

inline std::span<const std::uint8_t> sample_file(SampleFile file) {
    return embedded_sample_files()[static_cast<std::size_t>(file)];
}

}  // namespace vantor_app::learn
