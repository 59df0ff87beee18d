/*
 * Gives each check its own temporary folder with a freshly built demo project, and offers lookups
 * for asserting where clips lie on a track. A check calls make_fixture, works on the returned
 * project and folder, and calls drop_selftest_folder when it is done. The lookups go from sequence
 * id to track id to clips and treat an unknown id as an empty track.
 */
#include "shell/selftest/fixture.hpp"

#include <fmt/format.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/sys/remove_tree.hpp"
#include "shell/selftest/demo_project.hpp"

namespace shell::selftest {
namespace {

namespace fs = std::filesystem;

// The pointer is borrowed from the list and is valid only while that list keeps the sequence
// alive; null means no such id.
const document::Sequence* find_sequence(const document::SequenceList& sequences,
                                        std::uint64_t id) {
    for (const auto& sequence : *sequences)
        if (sequence->id == id) return sequence.get();
    return nullptr;
}

// Video tracks are searched before audio tracks, and the first match is returned.
const document::Track* find_track(const document::Sequence& sequence, std::uint64_t id) {
    for (const auto* list : {&sequence.video_tracks, &sequence.audio_tracks})
        for (const auto& track : **list)
            if (track->id == id) return track.get();
    return nullptr;
}

}  // namespace

std::expected<SelfTestFixture, std::string> make_fixture(std::string_view tag) {
    std::error_code error;
    const fs::path temp = fs::temp_directory_path(error);
    if (error) return std::unexpected(error.message());
    // mkdtemp needs the six X at the end and overwrites them in place, so the name is built in a
    // mutable string and holds the real folder name afterwards.
    std::string pattern =
        (temp / fmt::format("vantor-selftest-{}-{}-XXXXXX", tag, ::getpid())).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return std::unexpected(std::generic_category().message(errno));
    SelfTestFixture fixture{fs::absolute(pattern), {}};
    auto project = build_demo_project(fixture.folder);
    if (!project) return std::unexpected(project.error());
    fixture.project = std::move(*project);
    return fixture;
}

// The result is dropped on purpose of the signature: a folder that can't be removed does not
// change a check's outcome.
void drop_selftest_folder(const fs::path& folder) { (void)platform::sys::remove_tree(folder); }

std::vector<ClipSpan> track_clip_spans(const document::SequenceList& sequences,
                                       std::uint64_t active, std::uint64_t track_id) {
    std::vector<ClipSpan> spans;
    const document::Sequence* sequence = find_sequence(sequences, active);
    const document::Track* track = sequence ? find_track(*sequence, track_id) : nullptr;
    if (!track) return spans;
    for (const document::ClipRef clip : track->clips) spans.push_back({clip.start(), clip.end()});
    return spans;
}

// Takes the latest end and not the last clip's: ends of 6, 24 and 18 give 24. A track without
// clips, or an unknown one, gives 0.
base::Time track_end(const document::SequenceList& sequences, std::uint64_t active,
                     std::uint64_t track) {
    base::Time end{0, 1};
    for (const ClipSpan& span : track_clip_spans(sequences, active, track))
        if (end < span.end) end = span.end;
    return end;
}

// Doubled braces are fmt's escape for single ones, so 3/2 prints as Time { num: 3, den: 2 }.
std::string time_debug(base::Time t) {
    return fmt::format("Time {{ num: {}, den: {} }}", t.num, t.den);
}

}  // namespace shell::selftest
