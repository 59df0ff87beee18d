#pragma once
// Catalogue models whose one file of random bytes lies in the model server's folder, with its
// digest from sha256sum.

#include <filesystem>
#include <random>
#include <string>

#include "base/testing/command_run.hpp"
#include "ml/models/catalogue.hpp"

namespace shell::testing {

inline ::ml::models::Model served_model(const std::filesystem::path& served, std::string id,
                                        std::string name, std::size_t size) {
    ::ml::models::Model model;
    model.id = std::move(id);
    model.name = std::move(name);
    model.version = "1";
    model.licence = model.weights_licence = "MIT";
    model.project = "https://example.org";
    model.source = "s";
    model.file.push_back({model.name + ".bin", std::nullopt, size, {}, {}, {}, {}, {}});
    const std::filesystem::path path = served / model.name / "1" / model.file[0].name;
    std::filesystem::create_directories(path.parent_path());
    std::mt19937_64 random(size);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    base::test::write_file(path, bytes);
    model.file[0].sha256 =
        base::test::run_command("sha256sum '" + path.string() + "'").output.substr(0, 64);
    return model;
}

}  // namespace shell::testing
