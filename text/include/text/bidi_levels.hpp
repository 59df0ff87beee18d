#pragma once
// Bidirectional embedding levels of a text by the Unicode Bidirectional Algorithm (ICU), one
// per UTF-8 byte, with the text's bidirectional paragraphs (split after each paragraph
// separator). Characters that rule X9 removes (BN, LRE, LRO, PDF, RLE, RLO) take the level of
// the byte before them, or the paragraph's level at its start. Any thread.

#include <cstdint>
#include <string_view>
#include <vector>

namespace text {

struct BidiParagraph {
    std::size_t start = 0;  // byte offsets
    std::size_t end = 0;
    std::uint8_t level = 0;
    friend bool operator==(const BidiParagraph&, const BidiParagraph&) = default;
};

struct BidiLevels {
    std::vector<std::uint8_t> levels;  // per byte
    std::vector<BidiParagraph> paragraphs;
};

// `direction` is the paragraph's: 0 automatic (the first strong character, left-to-right when
// there is none), 1 left-to-right, 2 right-to-left. Explicit embeddings nest 125 deep.
BidiLevels bidi_levels(std::string_view text, std::uint8_t direction);

}  // namespace text
