#pragma once
// Boundaries in UTF-8 text, as byte offsets: user-perceived characters (extended grapheme
// clusters, so "e" with a combining accent, a flag or a joined emoji family is one step), words
// by the Unicode word rules (letters, digits and kana; "don't" and "3.14" are single words) and
// line break opportunities by the Unicode line breaking rules (Thai, Lao, Khmer and Burmese
// split by dictionary). Offsets past the end are taken as the end. Any thread: each thread
// keeps one ICU iterator of each kind, and ICU loads the rule data once per process.

#include <cstddef>
#include <string_view>
#include <vector>

namespace base {

struct TextRange {
    std::size_t start = 0;
    std::size_t end = 0;
    bool empty() const { return start == end; }
    std::size_t size() const { return end - start; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// Every character boundary of the text in order, 0 first and text.size() last; {0} for an
// empty text.
std::vector<std::size_t> grapheme_boundaries(std::string_view text);

// The next character boundary after offset; text.size() at the end.
std::size_t next_grapheme(std::string_view text, std::size_t offset);
// The character boundary before offset; 0 at the start.
std::size_t previous_grapheme(std::string_view text, std::size_t offset);
// offset when it is a character boundary, else the boundary before it.
std::size_t grapheme_floor(std::string_view text, std::size_t offset);

// The end of the first word that ends after offset; text.size() when no word follows.
std::size_t next_word_end(std::string_view text, std::size_t offset);
// The start of the last word that starts before offset; 0 when no word precedes.
std::size_t previous_word_start(std::string_view text, std::size_t offset);
// The word around offset, or the run of spaces or punctuation there; at the end of the text,
// the segment before it.
TextRange segment_at(std::string_view text, std::size_t offset);

// The word-like segments of the text in order: those the word rules mark as letters, numbers,
// kana or ideographs, not spaces or punctuation.
std::vector<TextRange> word_segments(std::string_view text);

// Every offset after which a line may break, in order; the last is text.size(). Empty for an
// empty text.
std::vector<std::size_t> line_breaks(std::string_view text);

}  // namespace base
