#pragma once
// The demo project "Aurora Trip": four generated pictures and two generated sounds written into
// a folder, imported, and arranged on one sequence with dissolves, a title, captions, markers
// and a quieter music track. Its texts come in the current interface language.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "document/project.hpp"
#include "document/sequence.hpp"

namespace shell::selftest {

// The active sequence's first two video tracks and first two audio tracks.
struct FixtureTracks {
    std::uint64_t v1 = 0, v2 = 0, a1 = 0, a2 = 0;
};

// "no sequence", "a video track is missing" or "an audio track is missing".
std::expected<FixtureTracks, std::string> fixture_tracks(const document::SequenceList& sequences,
                                                         std::uint64_t active);

// The project built in `folder` (made with its parents when missing), its six media files
// written there; the first failure's text. Files already written stay.
std::expected<document::Project, std::string> build_demo_project(
    const std::filesystem::path& folder);

// Takes the project's next identifier (kept taken even when the import fails) and appends the
// file's media item under it.
std::expected<std::uint64_t, std::string> add_media_file(document::Project& project,
                                                         const std::filesystem::path& path);

// Cue i of `texts` from 2 + 5.2 (k + i) s for 4 s, in whole milliseconds, without speaker.
std::vector<document::Caption> selftest_captions(std::span<const std::string> texts,
                                                 std::size_t k);

// Every clip lowered by 10 dB.
std::vector<std::pair<std::uint64_t, double>> selftest_gain_changes(
    std::span<const std::uint64_t> clips);

}  // namespace shell::selftest
