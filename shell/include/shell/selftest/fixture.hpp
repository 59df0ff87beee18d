#pragma once
// What every self-test check starts from and judges with: a fresh demo project in a private
// temporary folder, the clip spans of a track, and the debug form of a time.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/time.hpp"
#include "document/project.hpp"

namespace shell::selftest {

struct SelfTestFixture {
    std::filesystem::path folder;  // absolute, made for this check alone
    document::Project project;
};

// A new folder "vantor-selftest-{tag}-{pid}-XXXXXX" (mode 0700, a unique name, never an existing
// one) in the temporary folder, holding the demo project. The failure is the system's text or
// the demo builder's; the folder stays after a builder failure.
std::expected<SelfTestFixture, std::string> make_fixture(std::string_view tag);

// Removes the folder with everything in it, never following a link; errors are ignored.
void drop_selftest_folder(const std::filesystem::path& folder);

struct ClipSpan {
    base::Time start, end;
    friend bool operator==(const ClipSpan&, const ClipSpan&) = default;
};

// The spans of the track's clips in its order, the video tracks searched before the audio
// tracks of the active sequence; empty when no track has that identifier.
std::vector<ClipSpan> track_clip_spans(const document::SequenceList& sequences,
                                       std::uint64_t active, std::uint64_t track);

// The latest end of those spans; 0 s without any.
base::Time track_end(const document::SequenceList& sequences, std::uint64_t active,
                     std::uint64_t track);

// "Time { num: 21, den: 1 }".
std::string time_debug(base::Time t);

}  // namespace shell::selftest
