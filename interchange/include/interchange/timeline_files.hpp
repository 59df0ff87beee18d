#pragma once
// The one door of timeline files: their kind from a name, the active sequence written in a kind,
// and a file of any kind read into a new active sequence.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "document/project.hpp"

namespace interchange {

enum class TimelineFormat : std::uint8_t {
    // FCPXML 1.10; "fcpxml", or "fcpxmld" for a folder holding "Info.fcpxml".
    Fcpxml,
    // FCP 7 XML, xmeml version 5; "xml".
    Xmeml,
    // CMX3600; "edl".
    Edl,
    // OpenTimelineIO; "otio".
    Otio,
};

// The kind of the name's extension (file_extension), or nothing.
std::optional<TimelineFormat> timeline_format_from_path(const std::filesystem::path& path);

// Writes the project's active sequence in the kind and replaces the target with it atomically;
// gives the writer's warnings, or the display text of its error or of the replace's failure
// (the file then unchanged). The project is not changed.
std::expected<std::vector<std::string>, std::string> write_timeline_file(
    const document::Project& project, TimelineFormat format, const std::filesystem::path& path);

// Reads a file of any kind into a new sequence appended to the project and made active, with
// the media items it names appended; gives the reader's warnings, or the localised "This kind
// of file cannot be opened here." for a name without a kind, or the display text of the read's
// error. The two XML kinds are told apart by content. A failed read may have added media items
// and drawn ids: read into a copy to keep nothing of it. Touches no state of the interface but
// its language, so it may run on any thread.
std::expected<std::vector<std::string>, std::string> read_timeline_file(
    document::Project& project, const std::filesystem::path& path);

}  // namespace interchange
