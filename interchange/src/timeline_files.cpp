/*
 * Connects timeline files on disk with the readers and writers of the four formats. The extension
 * picks the format and its limits, and for the two XML formats the content then decides which
 * reader runs. Both entry points return warnings on success and an error text otherwise; a read
 * also makes the new sequence the active one.
 */
#include "interchange/timeline_files.hpp"

#include <system_error>

#include "base/text_file.hpp"
#include "interchange/edl.hpp"
#include "interchange/fcpxml.hpp"
#include "interchange/file_kind.hpp"
#include "interchange/otio.hpp"
#include "interchange/text_replace.hpp"
#include "interchange/timeline_limits.hpp"
#include "interchange/xmeml.hpp"
#include "ui/i18n/app_texts.hpp"

namespace interchange {
namespace {

using TextResult = std::expected<TimelineText, base::MediaError>;
using ReadResult = std::expected<TimelineRead, base::MediaError>;

// The active sequence's frame size and rate, for formats whose reader needs them from outside.
// Default values if no sequence has the active id.
FallbackFormat fallback_of(const document::Project& project) {
    for (const auto& sequence : *project.timeline.sequences)
        if (sequence->id == project.active)
            return {sequence->video.width, sequence->video.height, sequence->video.rate};
    return {};
}

TextResult write_format(const document::Project& project, TimelineFormat format) {
    const auto& media = project.timeline.media;
    const auto& sequences = project.timeline.sequences;
    switch (format) {
        case TimelineFormat::Fcpxml:
            return write_fcpxml(media, sequences, project.active);
        case TimelineFormat::Xmeml:
            return write_xmeml(media, sequences, project.active);
        case TimelineFormat::Edl:
            return write_edl(media, sequences, project.active);
        case TimelineFormat::Otio:
            return write_otio(media, sequences, project.active);
    }
    // Reached only by a value outside the enumeration.
    return std::unexpected(base::MediaError::invalid("no such timeline kind"));
}

ReadResult read_format(document::Project& project, TimelineFormat format, std::string_view text,
                       const base::MediaLimits& limits) {
    const FallbackFormat fallback = fallback_of(project);
    switch (format) {
        case TimelineFormat::Fcpxml:
            return read_fcpxml(project, text, limits);
        case TimelineFormat::Xmeml:
            return read_xmeml(project, text, limits);
        case TimelineFormat::Edl:
            return read_edl(project, text, limits, fallback);
        case TimelineFormat::Otio:
            return read_otio(project, text, limits, fallback.width, fallback.height);
    }
    return std::unexpected(base::MediaError::invalid("no such timeline kind"));
}

}  // namespace

std::optional<TimelineFormat> timeline_format_from_path(const std::filesystem::path& path) {
    const std::string extension = file_extension(path);
    // "fcpxmld" is the bundle, a folder that holds the document; read_timeline_file looks inside
    // it.
    if (extension == "fcpxml" || extension == "fcpxmld") return TimelineFormat::Fcpxml;
    if (extension == "xml") return TimelineFormat::Xmeml;
    if (extension == "edl") return TimelineFormat::Edl;
    if (extension == "otio") return TimelineFormat::Otio;
    return std::nullopt;
}

std::expected<std::vector<std::string>, std::string> write_timeline_file(
    const document::Project& project, TimelineFormat format, const std::filesystem::path& path) {
    // The text is complete before the target is touched, so a sequence that cannot be written
    // leaves an existing file as it was.
    auto written = write_format(project, format);
    if (!written) return std::unexpected(written.error().text());
    if (auto replaced = replace_file_atomically(path, written->text); !replaced)
        return std::unexpected(std::move(replaced.error()));
    return std::move(written->warnings);
}

std::expected<std::vector<std::string>, std::string> read_timeline_file(
    document::Project& project, const std::filesystem::path& path) {
    auto format = timeline_format_from_path(path);
    if (!format)
        return std::unexpected(std::string(ui::app_texts(ui::AppText::file_kind_unsupported)));
    // Chosen by extension, because reading the text already needs them.
    const base::MediaLimits limits = timeline_limits(*format);
    std::filesystem::path file = path;
    std::error_code error;
    // The overload with an error code does not throw. If the test fails, the path is read as a
    // plain file and the reading reports the problem.
    if (*format == TimelineFormat::Fcpxml && std::filesystem::is_directory(path, error))
        file = path / "Info.fcpxml";
    auto text = base::read_text_file(limits, file);
    if (!text) return std::unexpected(text.error().text());
    // Both formats are XML and the extension may not tell them apart, so the root tag decides: an
    // .xml file without "<xmeml" in its first 4096 bytes is read as FCPXML. The bound keeps the
    // search short in a large file.
    if (*format == TimelineFormat::Fcpxml || *format == TimelineFormat::Xmeml)
        format = std::string_view(*text).substr(0, 4096).find("<xmeml") != std::string_view::npos
                     ? TimelineFormat::Xmeml
                     : TimelineFormat::Fcpxml;
    auto read = read_format(project, *format, *text, limits);
    if (!read) return std::unexpected(read.error().text());
    // Set only after a successful read; after an error the earlier sequence stays active.
    project.active = read->sequence;
    return std::move(read->warnings);
}

}  // namespace interchange
