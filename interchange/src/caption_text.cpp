/*
 * Converts caption text between its marked-up form and plain text. Reading strips tags and
 * override blocks first and decodes entities last; writing escapes the three characters that would
 * read as markup.
 */
#include "interchange/caption_text.hpp"

#include <utility>

namespace interchange {
namespace {

// No entity's replacement can start or complete another, and they cannot overlap, so one pass
// gives what the replacements give one after the other.
constexpr std::pair<std::string_view, std::string_view> entities[] = {
    {"&lt;", "<"}, {"&gt;", ">"}, {"&nbsp;", "\u00a0"}, {"&amp;", "&"}};

}  // namespace

std::string decode_caption_entities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        bool decoded = false;
        if (text[i] == '&') {
            for (const auto& [entity, character] : entities) {
                // Decoding moves past the whole entity and does not look at its result again, so
                // "&amp;lt;" becomes "&lt;" and not "<".
                if (text.substr(i).starts_with(entity)) {
                    out += character;
                    i += entity.size();
                    decoded = true;
                    break;
                }
            }
        }
        if (!decoded) out += text[i++];
    }
    return out;
}

std::string clean_caption_text(std::string_view line) {
    std::string kept;
    kept.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '<') {
            // Lands on the closing ">" and the loop steps past it. A tag that never closes drops
            // the rest of the line.
            i = line.find('>', i);
            if (i == std::string_view::npos) break;
        } else if (line[i] == '{' && i + 1 < line.size() && line[i + 1] == '\\') {
            i = line.find('}', i);
            // Only "{" followed by a backslash opens a block; a plain "{" is kept as text.
            if (i == std::string_view::npos) break;
        } else {
            kept += line[i];
        }
    }
    if (kept.find('&') == std::string::npos) return kept;
    // Decoding after the tags are gone keeps "&lt;b&gt;" as the visible text "<b>".
    return decode_caption_entities(kept);
}

std::string escape_caption_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace interchange
