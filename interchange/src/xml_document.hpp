#pragma once
// Reading an XML document under the media limits, and walking its elements by local name.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "base/media_error.hpp"
#include "base/media_limits.hpp"

namespace interchange {

// The document of the text: parsed as UTF-8 whatever it declares, its document type declaration
// skipped, only the predefined and numeric references decoded (others stay as written), no file
// or network read. The parser's memory is bounded while it builds the tree (xml_parse_budget),
// and the tree (what was built before a failure too) is checked without recursion: Parse "the
// XML holds more than {n} nodes" once its elements, texts and attributes pass the limits' node
// count, Limit "the XML nests too deeply" for an element more than the limits' depth below the
// root, Limit "an XML element has more than 1000 attributes", whichever comes first in document
// order; then Limit "the XML takes more memory than a
// file of its size may" where the parser ran out of its budget; else Parse with the parser's
// message.
// A reader's look at each element of the tree in the walk that checks it, at its level (the
// root's is 0); what it saw stands only when the parse succeeds.
class XmlElementVisitor {
  public:
    virtual void element(const pugi::xml_node& node, int level) = 0;

  protected:
    ~XmlElementVisitor() = default;
};

std::expected<void, base::MediaError> parse_xml(pugi::xml_document& document, std::string_view text,
                                                const base::MediaLimits& limits,
                                                XmlElementVisitor* visitor = nullptr);

// The bytes the parser may take for a text of `text_bytes` under a limit of `max_nodes`: the
// text's copy, and room for more than `max_nodes` nodes of at most 72 bytes each but for no more
// than eight times the text's size, and 1 MiB for the parser's first pages.
std::uint64_t xml_parse_budget(std::uint64_t text_bytes, std::uint64_t max_nodes);

// Whether a text of that size holding that many elements, texts and attributes parses within
// its budget however many nodes the limits allow.
bool xml_fits_parse_budget(std::uint64_t text_bytes, std::uint64_t nodes);

// The name after any "prefix:".
std::string_view local_name(const char* name);

// The attribute of that local name, or nothing.
std::optional<std::string_view> xml_attribute(const pugi::xml_node& node, std::string_view name);

// The attributes of those local names (each the first of its name), found in one pass.
template <std::size_t N>
std::array<std::optional<std::string_view>, N> xml_attributes(
    const pugi::xml_node& node, const std::string_view (&names)[N]) {
    std::array<std::optional<std::string_view>, N> values;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const std::string_view name = local_name(a.name());
        for (std::size_t i = 0; i < N; ++i)
            if (!values[i] && name == names[i]) values[i] = std::string_view(a.value());
    }
    return values;
}

// Whether the node is an element of that local name.
bool is_element(const pugi::xml_node& node, std::string_view name);

// The first element below `node` (any depth, document order) for which pred holds, or an
// empty node; elements for which skip holds are passed over with everything inside them.
template <class Pred, class Skip>
pugi::xml_node first_descendant(const pugi::xml_node& node, Pred pred, Skip skip) {
    pugi::xml_node at = node.first_child();
    while (at && at != node) {
        const bool element = at.type() == pugi::node_element;
        if (element && !skip(at)) {
            if (pred(at)) return at;
            if (at.first_child()) {
                at = at.first_child();
                continue;
            }
        }
        while (at != node && !at.next_sibling()) at = at.parent();
        if (at != node) at = at.next_sibling();
    }
    return {};
}

template <class Pred>
pugi::xml_node first_descendant(const pugi::xml_node& node, Pred pred) {
    return first_descendant(node, pred, [](const pugi::xml_node&) { return false; });
}

}  // namespace interchange
