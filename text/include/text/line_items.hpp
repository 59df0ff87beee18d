#pragma once
// Line items: a shaped paragraph turned into the boxes, tabs, glues and penalties that line
// breaking chooses among. Breaks come from the Unicode line rules, hard line ends and the runs
// that must not break; words get hyphenation points from soft hyphens, the exceptions table,
// the dictionaries and the Romanian rules; widths come from the paragraph's running advances,
// so only the hyphen is shaped here.

#include <cstdint>
#include <string_view>
#include <vector>

#include "text/itemization.hpp"
#include "text/layout_records.hpp"
#include "text/line_breaking.hpp"

namespace text {

struct BreakOpportunity {
    std::size_t offset = 0;
    bool mandatory = false;  // after a line feed, form feed, carriage return, NEL, LS or PS
    friend bool operator==(const BreakOpportunity&, const BreakOpportunity&) = default;
};

// Where text[offset..] may break, as offsets into the text, the end always among them.
std::vector<BreakOpportunity> break_opportunities(std::string_view text, std::size_t offset);

// The points of one word (character indices) in a language tag, as the paragraph's settings
// allow them: every soft hyphen's; else, with hyphenation on, those of the exceptions table,
// the Romanian rules or the dictionary of the tag's primary subtag, for a word of letters of
// the least length and below 65 characters, not all capitals (nor capitalised, unless the
// paragraph hyphenates those); points next to a character that is not a letter are dropped.
std::vector<std::uint32_t> hyphenation_points(std::string_view word, std::string_view language,
                                              const TextParagraph& paragraph,
                                              const LayoutSettings& settings);

// The items of text[offset..] (offset: the end of a large initial, else 0). Never fails; an
// empty text gives a fill glue and a forced break.
std::vector<LineItem> build_line_items(const TextParagraph& paragraph,
                                       const ItemizedParagraph& itemized,
                                       const LayoutSettings& settings, std::size_t offset);

}  // namespace text
