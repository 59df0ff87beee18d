// The XML timeline readers' depth limit (FCPXML and Final Cut Pro 7 XML, under the limits the
// program reads them with), on deep documents built from the input: its parts, split at NUL
// bytes, are a start, an opening, a closing and an end, and the document is the start, the
// opening n times, the closing n times and the end, where the first byte picks n around the
// depth limit or far beyond it. Each reader refuses with "the XML nests too deeply" exactly when
// the tree the parser builds holds an element nested deeper than the limit.

#include <array>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "interchange/fcpxml.hpp"
#include "interchange/timeline_limits.hpp"
#include "interchange/xmeml.hpp"
#include "support/fuzz_check.hpp"
#include "support/new_project.hpp"

namespace {

constexpr std::size_t kMostBytes = std::size_t{4} << 20;

std::vector<std::string_view> parts_of(std::string_view text) {
    std::vector<std::string_view> parts;
    while (parts.size() < 3) {
        const auto nul = text.find('\0');
        if (nul == std::string_view::npos) break;
        parts.push_back(text.substr(0, nul));
        text.remove_prefix(nul + 1);
    }
    parts.push_back(text);
    parts.resize(4);
    return parts;
}

std::string repeated(std::string_view unit, std::size_t times) {
    std::string out;
    out.reserve(unit.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += unit;
    return out;
}

// Whether the tree the parser builds of `text` (what it built before a failure too) holds an
// element more than `limit` levels below the top, the top level being 0.
bool nests_deeper(std::string_view text, std::uint64_t limit) {
    pugi::xml_document document;
    document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    std::uint64_t level = 0;
    pugi::xml_node at = document.first_child();
    while (at) {
        if (at.type() == pugi::node_element && level > limit) return true;
        if (at.first_child()) {
            at = at.first_child();
            ++level;
            continue;
        }
        while (at != document && !at.next_sibling()) {
            at = at.parent();
            --level;
        }
        if (at == document) break;
        at = at.next_sibling();
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const base::MediaLimits fcpxml =
        interchange::timeline_limits(interchange::TimelineFormat::Fcpxml);
    const base::MediaLimits xmeml =
        interchange::timeline_limits(interchange::TimelineFormat::Xmeml);
    fuzz::check(fcpxml.max_xml_depth == xmeml.max_xml_depth, "both kinds nest alike");
    const std::uint64_t limit = fcpxml.max_xml_depth;
    const std::array<std::uint64_t, 8> depths = {limit - 1, limit, limit + 1, limit + 2,
                                                 2 * limit, 1000,  10000,     100000};
    const auto parts = parts_of(fuzz::as_text(data + 1, size - 1));
    const std::size_t unit = parts[1].size() + parts[2].size();
    std::size_t times = depths[data[0] % depths.size()];
    if (unit > 0) times = std::min(times, kMostBytes / unit);
    const std::string text = std::string(parts[0]) + repeated(parts[1], times) +
                             repeated(parts[2], times) + std::string(parts[3]);

    const bool deep = nests_deeper(text, limit);
    const auto too_deep = base::MediaError::limit("the XML nests too deeply");
    document::Project first = fuzz::new_project();
    const auto as_fcpxml = interchange::read_fcpxml(first, text, fcpxml);
    fuzz::check(deep == (!as_fcpxml && as_fcpxml.error() == too_deep),
                "FCPXML is refused as too deep exactly when it nests too deeply");
    document::Project second = fuzz::new_project();
    const auto as_xmeml = interchange::read_xmeml(second, text, xmeml);
    fuzz::check(deep == (!as_xmeml && as_xmeml.error() == too_deep),
                "Final Cut Pro 7 XML is refused as too deep exactly when it nests too deeply");
    return 0;
}
