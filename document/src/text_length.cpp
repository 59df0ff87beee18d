#include "document/text_length.hpp"

#include "base/utf8.hpp"

namespace document {

namespace {

// The byte position after the first `n` characters, or the text's size.
std::size_t end_of_chars(std::string_view text, std::size_t n) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < n && pos < text.size(); ++i)
        if (!base::decode_utf8(text, pos)) ++pos;
    return pos;
}

}  // namespace

std::size_t char_count(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count)
        if (static_cast<unsigned char>(text[pos]) < 0x80)
            ++pos;  // ASCII, the common case, without decoding
        else if (!base::decode_utf8(text, pos))
            ++pos;
    return count;
}

std::string_view first_chars(std::string_view text, std::size_t n) {
    return text.substr(0, end_of_chars(text, n));
}

void keep_first_chars(std::string& text, std::size_t n) {
    text.resize(end_of_chars(text, n));
}

}  // namespace document
