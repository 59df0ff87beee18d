/*
 * Decides how large a timeline file of each format may be. timeline_limits starts from the default
 * MediaLimits and changes what the format needs, and check_readable holds a file's counts against
 * the result. A count equal to its limit still passes.
 */
#include "interchange/timeline_limits.hpp"

#include "xml_document.hpp"

namespace interchange {

base::MediaLimits timeline_limits(TimelineFormat format) {
    base::MediaLimits limits;
    switch (format) {
        case TimelineFormat::Edl:
            // Follows max_clips: 1000 clips would allow 2000 events.
            limits.max_events = 2 * limits.max_clips;
            break;
        case TimelineFormat::Fcpxml:
        case TimelineFormat::Xmeml:
            limits.max_text_bytes = std::uint64_t{256} << 20;
            limits.max_xml_nodes = 16000000;
            break;
        case TimelineFormat::Otio:
            limits.max_text_bytes = std::uint64_t{512} << 20;
            break;
    }
    return limits;
}

// With max_clips at 1000 this gives 80 * 1000 + 1000000 = 1080000 values.
std::uint64_t json_value_limit(const base::MediaLimits& limits) {
    // Room for every value of the clips the reader takes, and for what surrounds them.
    return 80 * limits.max_clips + 1000000;
}

std::expected<void, base::MediaError> check_readable(TimelineFormat format, std::uint64_t bytes,
                                                     std::uint64_t units, std::uint64_t clips) {
    const base::MediaLimits limits = timeline_limits(format);
    // The meaning of units depends on the format: events for Edl, JSON values for Otio, XML nodes
    // for the two XML formats.
    const std::uint64_t unit_limit = format == TimelineFormat::Edl    ? limits.max_events
                                     : format == TimelineFormat::Otio ? json_value_limit(limits)
                                                                      : limits.max_xml_nodes;
    const bool xml = format == TimelineFormat::Fcpxml || format == TimelineFormat::Xmeml;
    if (bytes > limits.max_text_bytes || units > unit_limit || clips > limits.max_clips ||
        (xml && !xml_fits_parse_budget(bytes, units)))
        return std::unexpected(
            base::MediaError::limit("the sequence is too large for this kind of file"));
    return {};
}

}  // namespace interchange
