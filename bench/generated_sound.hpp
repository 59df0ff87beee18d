#pragma once
// A test sound for a benchmark, made once with ffmpeg before anything is timed and kept in the
// temporary folder for later runs; an environment variable may name another file instead.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench {

struct SoundRecipe {
    const char* env_var;    // names a file to use instead
    const char* file_name;  // in the temporary folder; its extension picks the container
    const char* graph;      // ffmpeg's arguments before the codec: "-filter_complex '...'"
    const char* codec;      // e.g. "flac", "pcm_f32le"
};

// The sound's path, or an empty path when ffmpeg could not make it.
inline std::filesystem::path generated_sound(const SoundRecipe& recipe) {
    if (const char* named = std::getenv(recipe.env_var)) return named;
    const auto path = std::filesystem::temp_directory_path() / recipe.file_name;
    if (!std::filesystem::exists(path)) {
        const auto partial = path.parent_path() / (std::string("partial-") + recipe.file_name);
        const std::string command = std::string("ffmpeg -nostdin -v error -y ") + recipe.graph +
                                    " -c:a " + recipe.codec + " '" + partial.string() + "'";
        if (std::system(command.c_str()) != 0) return {};
        std::filesystem::rename(partial, path);
    }
    return path;
}

}  // namespace bench
