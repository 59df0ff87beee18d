/*
 * Builds XML text line by line. Escaping first makes the text valid UTF-8 and then copies it
 * character by character, so a value added through the tag's escaping path cannot end its
 * attribute or its tag; the raw path leaves that to its caller. A tag gathers its attributes in
 * one string and can then be rendered as an empty, opening or enclosing element. The node counter
 * scans finished text and relies on that escaping to find where a tag ends.
 */
#include "xml_text.hpp"

#include <algorithm>

#include "base/json_number.hpp"
#include "base/utf8.hpp"

namespace interchange {

std::string escape_xml_text(std::string_view text) {
    const std::string valid = base::replace_invalid_utf8(text);
    std::string out;
    out.reserve(valid.size());
    for (std::size_t pos = 0; pos < valid.size();) {
        const std::size_t first = pos;
        // The dereference needs the replacement above: in valid text each decode yields a
        // character and moves pos past it.
        const char32_t c = *base::decode_utf8(valid, pos);
        switch (c) {
            case '"':
                out += "&quot;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '\'':
                out += "&apos;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                if ((c < 0x20 && c != '\t' && c != '\n') || c == 0xFFFE || c == 0xFFFF) break;
                out.append(valid, first, pos - first);
        }
    }
    return out;
}

std::string xml_number(double value) {
    return base::plain_double_text(value, base::WholeNumbers::Plain);
}

std::uint64_t written_xml_nodes(std::string_view text) {
    std::uint64_t nodes = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            // Written values hold no ">" and no quote: a tag ends at the first ">".
            const std::size_t end = std::min(text.find('>', i), text.size());
            // A lone "<" at the very end takes the closing-tag case and counts nothing.
            const char kind = i + 1 < text.size() ? text[i + 1] : '/';
            if (kind != '/' && kind != '?' && kind != '!') {
                ++nodes;
                for (std::size_t j = i; j + 1 < end; ++j)
                    if (text[j] == '=' && text[j + 1] == '"') ++nodes;
            }
            i = end + 1;
        } else {
            // Indentation between tags forms blank runs that do not count: "\n  <a>hi</a>" gives
            // 2, the element and its text.
            const std::size_t end = std::min(text.find('<', i), text.size());
            if (text.substr(i, end - i).find_first_not_of(" \t\r\n") != std::string_view::npos)
                ++nodes;
            i = end;
        }
    }
    return nodes;
}

XmlTag::XmlTag(std::string_view name) : name_(name) {}

XmlTag& XmlTag::text(std::string_view key, std::string_view value) {
    return raw(key, escape_xml_text(value));
}

XmlTag& XmlTag::raw(std::string_view key, std::string_view value) {
    attributes_ += ' ';
    attributes_ += key;
    attributes_ += "=\"";
    attributes_ += value;
    attributes_ += '"';
    return *this;
}

std::string XmlTag::empty(int indent) const {
    // indent must not be negative, as the cast to an unsigned type would ask for a huge string.
    return std::string(std::size_t(indent), ' ') + "<" + name_ + attributes_ + "/>\n";
}

std::string XmlTag::open(int indent) const {
    return std::string(std::size_t(indent), ' ') + "<" + name_ + attributes_ + ">\n";
}

std::string XmlTag::with_children(int indent, std::string_view children) const {
    // Children are joined as given, so they must bring their own indentation and line feeds.
    if (children.empty()) return empty(indent);
    return open(indent) + std::string(children) + close_tag(indent, name_);
}

std::string close_tag(int indent, std::string_view name) {
    return std::string(std::size_t(indent), ' ') + "</" + std::string(name) + ">\n";
}

}  // namespace interchange
