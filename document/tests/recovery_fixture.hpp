#pragma once
// Folders of recovery sessions and slots made for the tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "document/recovery/info.hpp"

namespace document::testing {

namespace fs = std::filesystem;

// A fresh, empty folder under the test temporary folder.
inline fs::path fresh_folder(const std::string& name) {
    const fs::path folder = fs::path(::testing::TempDir()) / "recovery_tests" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

inline void write_text(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Slot n in `session`: "<n>.json" with `info` and "<n>.journal/state.json".
inline void make_slot(const fs::path& session, std::uint32_t n, const Info& info) {
    fs::create_directories(session / (std::to_string(n) + ".journal"));
    write_text(session / (std::to_string(n) + ".journal") / "state.json", "{}");
    write_text(session / (std::to_string(n) + ".json"), *write_info_json(info));
}

// A folder outside the recovery folder with a file in it, which nothing may delete.
struct Outside {
    fs::path folder;
    explicit Outside(const fs::path& root) : folder(root / "outside") {
        fs::create_directories(folder / "inner");
        write_text(folder / "keep.json", R"({"name":"x","saved_at":1})");
        write_text(folder / "inner" / "keep.txt", "keep");
    }
    bool intact() const {
        return fs::is_regular_file(folder / "keep.json") &&
               fs::is_regular_file(folder / "inner" / "keep.txt");
    }
};

}  // namespace document::testing
