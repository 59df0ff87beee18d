#pragma once
// One hour of 48 kHz stereo (a 997 Hz sine with pink noise), made once with ffmpeg as
// lumora-hour.flac or lumora-hour.m4a in the temporary folder and kept for later runs;
// LUMORA_BENCH_FLAC and LUMORA_BENCH_M4A name other files.

#include <filesystem>

#include "generated_sound.hpp"
#include "peer_seconds.hpp"

namespace bench {

inline constexpr const char* hour_of_sound =
    "-filter_complex 'sine=f=997:r=48000:d=3600,volume=0.25[s];"
    "anoisesrc=c=pink:a=0.05:r=48000:d=3600:seed=1[a];anoisesrc=c=pink:a=0.05:r=48000:d=3600:"
    "seed=2[b];[s]asplit[s1][s2];[s1][a]amix=normalize=0[l];[s2][b]amix=normalize=0[r];"
    "[l][r]join=inputs=2:channel_layout=stereo'";

inline const std::filesystem::path& flac_hour() {
    static const auto file =
        generated_sound({"LUMORA_BENCH_FLAC", "lumora-hour.flac", hour_of_sound, "flac"});
    return file;
}

inline const std::filesystem::path& aac_hour() {
    static const auto file =
        generated_sound({"LUMORA_BENCH_M4A", "lumora-hour.m4a", hour_of_sound, "aac -b:a 192k"});
    return file;
}

// ffmpeg's own decode of `file` to float, the decoding floor; -1 when it failed.
inline double ffmpeg_decode_seconds(const std::filesystem::path& file) {
    return peer_seconds({"ffmpeg", "-nostdin", "-v", "error", "-i", file.string(), "-c:a",
                         "pcm_f32le", "-f", "null", "-"});
}

}  // namespace bench
