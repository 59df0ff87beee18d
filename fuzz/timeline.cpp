// One timeline reader (LUMORA_FUZZ_TIMELINE names its kind) under the limits the program reads
// that kind with, into a project as an import does. A sequence it reads is written in the same
// kind and that text reads back; once read back, it writes the same text again (FCPXML aside).

#include <optional>
#include <string>

#include "interchange/edl.hpp"
#include "interchange/fcpxml.hpp"
#include "interchange/otio.hpp"
#include "interchange/timeline_files.hpp"
#include "interchange/timeline_limits.hpp"
#include "interchange/xmeml.hpp"
#include "support/fuzz_check.hpp"
#include "support/new_project.hpp"

namespace {

using interchange::TimelineFormat;

constexpr TimelineFormat kFormat = TimelineFormat::LUMORA_FUZZ_TIMELINE;

std::expected<interchange::TimelineRead, base::MediaError> read(document::Project& project,
                                                                std::string_view text) {
    const base::MediaLimits limits = interchange::timeline_limits(kFormat);
    switch (kFormat) {
        case TimelineFormat::Fcpxml:
            return interchange::read_fcpxml(project, text, limits);
        case TimelineFormat::Xmeml:
            return interchange::read_xmeml(project, text, limits);
        case TimelineFormat::Edl:
            return interchange::read_edl(project, text, limits, {});
        case TimelineFormat::Otio:
            return interchange::read_otio(project, text, limits, 1920, 1080);
    }
    return std::unexpected(base::MediaError::invalid("no such timeline kind"));
}

std::expected<interchange::TimelineText, base::MediaError> write(const document::Project& project,
                                                                 std::uint64_t sequence) {
    const auto& media = project.timeline.media;
    const auto& sequences = project.timeline.sequences;
    switch (kFormat) {
        case TimelineFormat::Fcpxml:
            return interchange::write_fcpxml(media, sequences, sequence);
        case TimelineFormat::Xmeml:
            return interchange::write_xmeml(media, sequences, sequence);
        case TimelineFormat::Edl:
            return interchange::write_edl(media, sequences, sequence);
        case TimelineFormat::Otio:
            return interchange::write_otio(media, sequences, sequence);
    }
    return std::unexpected(base::MediaError::invalid("no such timeline kind"));
}

}  // namespace

// Reads a text into a new project and writes the sequence read: the text, or nothing when the
// read or the write refuses.
std::optional<std::string> read_and_write(std::string_view text, bool must_read) {
    document::Project project = fuzz::new_project();
    const auto read_back = read(project, text);
    if (!read_back) {
        // A list with no event is no EDL, so a sequence without clips does not come back.
        const bool no_events = kFormat == TimelineFormat::Edl &&
                               read_back.error().text() == "could not parse: no events were found";
        if (must_read && !no_events)
            fuzz::broken_promise("a written timeline reads back: " + read_back.error().text(),
                                 text);
        return std::nullopt;
    }
    auto written = write(project, read_back->sequence);
    if (!written) {
        if (must_read) fuzz::broken_promise("a timeline read back writes again", text);
        return std::nullopt;
    }
    return std::move(written->text);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto written = read_and_write(fuzz::as_text(data, size), false);
    if (!written) return 0;
    // Reading may round a time once (OpenTimelineIO's frame values that are not whole, to
    // microseconds); what it gives then stays.
    const auto again = read_and_write(*written, true);
    if (!again) return 0;
    const auto settled = read_and_write(*again, true);
    // FCPXML's audio lanes count from the storyline's sound, so its audio tracks move down one
    // on every trip.
    if (settled && kFormat != TimelineFormat::Fcpxml)
        fuzz::check_same(*again, *settled, "a timeline read back writes the same text");
    return 0;
}
