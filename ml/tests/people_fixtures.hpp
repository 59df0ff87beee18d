#pragma once
// The people model's generated test models, the runtime library the tests load them with, and
// the numpy reference of their masks.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/testing/scratch_dir.hpp"
#include "document/clip.hpp"
#include "ml/models/model_store.hpp"
#include "ml/people/people_masks.hpp"

namespace ml::people {

// The test models, made once per process by the generator script.
inline const std::filesystem::path& models_folder() {
    static base::test::ScratchDir folder;
    static const bool made = [] {
        const std::string command = std::string(LUMORA_PYTHON) + " " + LUMORA_PEOPLE_MODELS +
                                    " models " + folder.path().string();
        return std::system(command.c_str()) == 0;
    }();
    EXPECT_TRUE(made);
    return folder.path();
}

inline std::filesystem::path model(std::string_view name) {
    return models_folder() / (std::string(name) + ".onnx");
}

inline const RuntimeLibrary& runtime() {
    static const RuntimeLibrary library{LUMORA_ORT_LIBRARY,
                                        *models::file_sha256(LUMORA_ORT_LIBRARY)};
    return library;
}

// A lookup of the generated models with the test's runtime library.
inline PeopleLookup lookup_of(std::string_view name, bool installed = true) {
    return {[installed] { return installed; },
            [path = model(
                 name)]() -> std::expected<std::optional<PeopleModelFiles>, models::ModelError> {
                return PeopleModelFiles{path, runtime()};
            }};
}

// The mask numpy computes for a picture of width x height straight R, G, B, A bytes.
inline std::vector<std::uint8_t> numpy_mask(const std::vector<std::uint8_t>& rgba,
                                            std::uint64_t width, std::uint64_t height) {
    const base::test::ScratchDir scratch;
    base::test::write_file(scratch / "rgba",
                           {reinterpret_cast<const char*>(rgba.data()), rgba.size()});
    const std::string command = std::string(LUMORA_PYTHON) + " " + LUMORA_PEOPLE_MODELS +
                                " reference " + (scratch / "rgba").string() + " " +
                                std::to_string(width) + " " + std::to_string(height) + " " +
                                (scratch / "mask").string();
    EXPECT_EQ(std::system(command.c_str()), 0);
    const std::string mask = base::test::read_file(scratch / "mask");
    return {mask.begin(), mask.end()};
}

inline document::Effect removal(double strength, bool enabled = true) {
    document::Effect effect;
    effect.kind = "remove_bg";
    effect.enabled = enabled;
    effect.params["strength"] = document::Param::number(strength);
    return effect;
}

}  // namespace ml::people
