#pragma once
// A test movie for a benchmark, made once with ffmpeg before anything is timed and kept in the
// temporary folder for later runs; an environment variable may name another file instead.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench {

struct MovieRecipe {
    const char* env_var;       // names a file to use instead
    const char* file_name;     // in the temporary folder
    const char* lavfi_source;  // e.g. "testsrc2=size=1280x720:rate=25:duration=40"
    int key_frame_interval;    // frames
};

// The movie's path, or an empty path when ffmpeg could not make it.
inline std::filesystem::path generated_movie(const MovieRecipe& recipe) {
    if (const char* named = std::getenv(recipe.env_var)) return named;
    const auto path = std::filesystem::temp_directory_path() / recipe.file_name;
    if (!std::filesystem::exists(path)) {
        const auto partial = std::filesystem::path(path.native() + ".partial.mp4");
        const std::string command =
            std::string("ffmpeg -nostdin -v error -y -f lavfi -i ") + recipe.lavfi_source +
            " -c:v libx264 -preset veryfast -g " + std::to_string(recipe.key_frame_interval) +
            " -pix_fmt yuv420p '" + partial.string() + "'";
        if (std::system(command.c_str()) != 0) return {};
        std::filesystem::rename(partial, path);
    }
    return path;
}

}  // namespace bench
