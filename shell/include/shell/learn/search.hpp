#pragma once
// The word matcher of the start screen's and the learn panel's searches. Texts are folded
// (lower case, the accents of the interface languages dropped) character by character and
// compared as bytes; every word of the query must be found in the title or the other text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shell::learn {

// Lower case as Latin-1 has it below U+0100 (U+00D7 stays), the full Unicode mapping of each
// character above it taken alone, then the table's accented letters as their base letters.
// Bytes that are not UTF-8 are kept as they are.
std::string fold_search_text(std::string_view text);

// The score of the query against an item, or none when some word of it is found nowhere (the
// words are split at the Unicode white space): per
// word 3 when a word of the title begins with it, else 2 when the title holds it, else 1 when
// the other text holds it; plus 2 when the title begins with the whole trimmed query. A query
// without words matches nothing.
std::optional<std::uint32_t> search_match(std::string_view query, std::string_view title,
                                          std::string_view other);

}  // namespace shell::learn
