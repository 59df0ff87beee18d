#include "xml_document.hpp"

#include <cstring>
#include <memory>

namespace interchange {
namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The position after `end` found from `from`, or npos.
std::size_t after(std::string_view text, std::size_t from, std::string_view end) {
    const std::size_t at = text.find(end, from);
    return at == std::string_view::npos ? at : at + end.size();
}

// The position after the ">" that closes a start or end tag begun at `from`, skipping quoted
// attribute values, which may hold ">".
std::size_t after_tag(std::string_view text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            i = text.find(c, i + 1);
            if (i == std::string_view::npos) return i;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

}  // namespace

std::expected<void, base::MediaError> check_xml_shape(std::string_view text,
                                                      const base::MediaLimits& limits) {
    std::uint64_t nodes = 0;
    std::uint64_t depth = 0;
    bool root_seen = false;
    const auto count = [&]() -> std::expected<void, base::MediaError> {
        if (++nodes > limits.max_xml_nodes)
            return std::unexpected(base::MediaError::parse(
                "the XML holds more than " + std::to_string(limits.max_xml_nodes) + " nodes"));
        return {};
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] != '<') {
            bool blank = true;
            for (; pos < text.size() && text[pos] != '<'; ++pos)
                if (!is_blank(text[pos])) blank = false;
            if (!blank)
                if (auto counted = count(); !counted) return counted;
            continue;
        }
        const std::string_view rest = text.substr(pos);
        std::size_t next;
        if (rest.starts_with("<!--")) {
            next = after(text, pos + 4, "-->");
            if (auto counted = count(); !counted) return counted;
        } else if (rest.starts_with("<![CDATA[")) {
            next = after(text, pos + 9, "]]>");
            if (auto counted = count(); !counted) return counted;
        } else if (rest.starts_with("<!")) {
            // A declaration is read through: its internal subset, comments and quoted values
            // included, is scanned like the rest, so nothing in it can hide what follows.
            next = pos + 2;
        } else if (rest.starts_with("<?")) {
            const bool declaration = rest.starts_with("<?xml") && rest.size() > 5 &&
                                     (is_blank(rest[5]) || rest[5] == '?');
            next = after(text, pos + 2, "?>");
            if (!declaration)
                if (auto counted = count(); !counted) return counted;
        } else if (rest.starts_with("</")) {
            next = after_tag(text, pos + 2);
            if (depth > 0) --depth;
        } else {
            next = after_tag(text, pos + 1);
            if (auto counted = count(); !counted) return counted;
            // The root lies at level 0, so an element's level is the count of open elements.
            if (root_seen && depth > limits.max_xml_depth)
                return std::unexpected(base::MediaError::limit("the XML nests too deeply"));
            root_seen = true;
            if (next != std::string_view::npos && text[next - 2] != '/') ++depth;
        }
        if (next == std::string_view::npos) break;
        pos = next;
    }
    return {};
}

std::expected<void, base::MediaError> parse_xml(pugi::xml_document& document, std::string_view text,
                                                const base::MediaLimits& limits) {
    if (auto shape = check_xml_shape(text, limits); !shape) return shape;
    const pugi::xml_parse_result result =
        document.load_buffer(text.data(), text.size(),
                             pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol |
                                 pugi::parse_wconv_attribute,
                             pugi::encoding_utf8);
    if (!result)
        return std::unexpected(base::MediaError::parse(std::string(result.description()) +
                                                       " at byte " + std::to_string(result.offset)));
    return {};
}

std::string_view local_name(const char* name) {
    const std::string_view full(name);
    const auto colon = full.find(':');
    return colon == std::string_view::npos ? full : full.substr(colon + 1);
}

std::optional<std::string_view> xml_attribute(const pugi::xml_node& node, std::string_view name) {
    for (const pugi::xml_attribute& a : node.attributes())
        if (local_name(a.name()) == name) return std::string_view(a.value());
    return std::nullopt;
}

bool is_element(const pugi::xml_node& node, std::string_view name) {
    return node.type() == pugi::node_element && local_name(node.name()) == name;
}

}  // namespace interchange
