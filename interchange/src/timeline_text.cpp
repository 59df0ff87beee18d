/*
 * Cleans text one character at a time: map_chars first makes the UTF-8 valid, then asks a callback
 * what each character becomes, and the two functions built on it differ in that callback.
 * file_stem_text cuts file names at their last dot.
 */
#include "timeline_text.hpp"

#include "base/utf8.hpp"

namespace interchange {
namespace {

bool is_control(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

template <class Replace>
std::string map_chars(std::string_view text, Replace replace) {
    const std::string valid = base::replace_invalid_utf8(text);
    std::string out;
    out.reserve(valid.size());
    for (std::size_t pos = 0; pos < valid.size();) {
        const std::size_t first = pos;
        // The text is valid by now, so the result can be dereferenced. The call also moves pos
        // past the character, which ends the loop.
        const char32_t c = *base::decode_utf8(valid, pos);
        if (const auto kept = replace(c); kept == c)
            out.append(valid, first, pos - first);
        else if (kept != 0)
            base::append_utf8(out, kept);
    }
    return out;
}

}  // namespace

std::string without_control_chars(std::string_view text) {
    return map_chars(text, [](char32_t c) { return is_control(c) ? char32_t{0} : c; });
}

std::string one_line_text(std::string_view text) {
    return map_chars(text, [](char32_t c) {
        return is_control(c) || c == 0x2028 || c == 0x2029 ? char32_t{' '} : c;
    });
}

}  // namespace interchange

namespace interchange {

std::string file_stem_text(const std::filesystem::path& path) {
    const std::filesystem::path name = path.filename();
    const std::string& text = name.native();
    // Paths such as "a/" and "a/.." end here.
    if (text.empty() || text == "." || text == "..") return {};
    const auto dot = text.rfind('.');
    return base::replace_invalid_utf8(dot == std::string::npos || dot == 0 ? text : text.substr(0, dot));
}

}  // namespace interchange
