/*
 * Turns paragraph text into boxes, glue and penalties from which line ends can be chosen.
 * break_opportunities finds where the text may or must break, and ItemBuilder walks those breaks
 * in order: the text between two of them becomes boxes, followed by glue for its trailing space or
 * by a penalty. Boxes are cut further at tabs and at the points from hyphenation_points, which
 * puts soft hyphens before the exception list and that list before the rules of the language. Item
 * offsets are bytes in the whole text, while hyphenation points count characters within one word.
 */
#include "text/line_items.hpp"

#include <algorithm>
#include <optional>

#include "base/case_mapping.hpp"
#include "base/text_boundaries.hpp"
#include "base/utf8.hpp"
#include "text/hyphenation.hpp"
#include "unicode_properties.hpp"

namespace text {
namespace {

// Counted in characters. Longer words get no automatic points, but their soft hyphens still work,
// as those are handled before this limit is tested.
constexpr std::size_t longest_hyphenated_word = 64;

bool continuation(std::string_view text, std::size_t at) {
    return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

// The character that ends just before `at`, with its start.
std::pair<char32_t, std::size_t> character_before(std::string_view text, std::size_t at) {
    // `at` must be above 0, because the loop steps back before it tests anything. For a two-byte
    // character at bytes 3 and 4, `at` 5 steps to 4, a continuation byte, and stops at 3.
    std::size_t start = at;
    do {
        --start;
    } while (start > 0 && continuation(text, start));
    std::size_t next = start;
    const auto c = base::decode_utf8(text, next);
    return {c ? *c : U'\uFFFD', start};
}

bool ends_line(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool is_letter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0xAA && is_alphabetic(c));
}

bool is_upper(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && is_uppercase(c));
}

bool is_apostrophe(char32_t c) {
    return c == 0x27 || c == 0x2019;
}

// White space that may end a line's text.
bool trailing_space(char32_t c) {
    // A tab is left out because pieces() gives it a box of its own, and the no-break spaces
    // because they stay part of the text.
    return base::is_white_space(c) && c != '\t' && c != 0xA0 && c != 0x202F;
}

constexpr std::string_view soft_hyphen = "\u00AD";

std::string primary_subtag(std::string_view language) {
    std::string out(language.substr(0, language.find_first_of("-_")));
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return out;
}

// Gives raw points, which hyphenation_points still filters. An exception entry ends the search
// even if its list is empty, so an empty entry keeps a word whole. Words are looked up in lower
// case.
std::vector<std::uint32_t> candidates(const std::vector<char32_t>& characters,
                                      std::string_view word, const std::string& subtag,
                                      const LayoutSettings& settings) {
    if (settings.exceptions) {
        const auto found = settings.exceptions->find({subtag, base::to_lower(word)});
        if (found != settings.exceptions->end()) return found->second;
    }
    if (subtag == "ro") return hyphenate_word(characters);
    if (const auto language = hyphenation_language(subtag))
        return dictionary_hyphenation_points(*language, characters);
    return {};
}

struct Split {
    std::size_t offset = 0;
    bool hyphenation = false;
};

// Serves one call of build(), which moves the items out. It keeps references to its arguments and
// a view of the itemized text, so these must outlive it.
class ItemBuilder {
  public:
    ItemBuilder(const TextParagraph& p, const ItemizedParagraph& itemized,
                const LayoutSettings& settings)
        : p_(p), itemized_(itemized), settings_(settings), text_(itemized.text) {}

    std::vector<LineItem> build(std::size_t offset) {
        std::vector<BreakOpportunity> breaks = break_opportunities(text_, offset);
        std::erase_if(breaks, [&](const BreakOpportunity& b) { return inside_no_break(b); });
        std::size_t s = offset;
        for (const BreakOpportunity& b : breaks) {
            if (b.offset <= s) continue;
            std::size_t e = b.offset;
            // The character that forces the break stays out of the glue. For "ab \n" the break is
            // at 4, e is 3 and c becomes 2: a box for [0, 2), glue for [2, 3), then the closing
            // items at 4.
            if (b.mandatory) e = character_before(text_, b.offset).second;
            std::size_t c = e;
            while (c > s) {
                const auto [ch, start] = character_before(text_, c);
                if (!trailing_space(ch)) break;
                c = start;
            }
            if (s < c) pieces(s, c);
            segment_end(b, c, e);
            s = b.offset;
        }
        // Empty text, or an offset at its end, has no breaks; fill and a forced break still make
        // one empty line of it.
        if (items_.empty()) {
            items_.push_back(fill(offset));
            items_.push_back(forced(offset));
        }
        return std::move(items_);
    }

  private:
    // prefix holds running widths by byte offset. `end` can equal the text size, so prefix needs
    // one entry more than the text has bytes.
    float width(std::size_t start, std::size_t end) const {
        return itemized_.prefix[end] - itemized_.prefix[start];
    }

    static LineItem fill(std::size_t at) { return {at, at, 0, item_glue, 0, fill_stretch, 0, 0}; }
    static LineItem forced(std::size_t at) {
        return {at, at, 0, item_penalty, 0, 0, 0, -forbidden_break};
    }

    // Breaks at the edges of a no-break span stay: for a span over [5, 9), those at 6 to 8 go and
    // those at 5 and 9 are kept.
    bool inside_no_break(const BreakOpportunity& b) const {
        if (b.mandatory || b.offset == 0 || b.offset >= text_.size()) return false;
        std::uint64_t start = 0;
        for (const TextRun& span : itemized_.spans) {
            if ((span.style.no_break & 1) && start < b.offset && b.offset < span.end) return true;
            start = span.end;
        }
        return false;
    }

    void box(std::size_t start, std::size_t end) {
        const bool tab = end == start + 1 && text_[start] == '\t';
        items_.push_back({start, end, width(start, end), tab ? item_tab : item_box, 0, 0, 0, 0});
    }

    // Cuts before and after each tab, which box() relies on to recognise it: "a\tb" from 10 gives
    // splits 11 and 12, hence boxes [10, 11), [11, 12) and [12, 13).
    void pieces(std::size_t s, std::size_t c) {
        std::vector<Split> splits;
        const std::string_view content = text_.substr(s, c - s);
        for (std::size_t t = 0; t < content.size(); ++t) {
            if (content[t] == '\t') {
                splits.push_back({s + t, false});
                splits.push_back({s + t + 1, false});
            }
        }
        if ((p_.hyphenate & 1) || content.find(soft_hyphen) != std::string_view::npos)
            hyphenation_splits(s, c, splits);
        // At equal offsets the plain split comes first and moves the cursor, so the hyphenation
        // split is skipped and no hyphen is offered beside a tab.
        std::stable_sort(splits.begin(), splits.end(), [](const Split& a, const Split& b) {
            return a.offset != b.offset ? a.offset < b.offset : a.hyphenation < b.hyphenation;
        });
        std::size_t cursor = s;
        for (const Split& split : splits) {
            if (split.offset <= cursor) continue;
            box(cursor, split.offset);
            if (split.hyphenation && split.offset < c) {
                items_.push_back({split.offset, split.offset, hyphen_width(split.offset),
                                  item_penalty, 1, 0, 0, p_.hyphen_penalty});
            }
            cursor = split.offset;
        }
        if (cursor < c) box(cursor, c);
    }

    void segment_end(const BreakOpportunity& b, std::size_t c, std::size_t e) {
        bool glued = false;
        if (c < e) {
            // The lower bound keeps the divisions by d finite. With a space 4 wide and desired,
            // maximum and minimum spacing of 1, 1.5 and 0.8, the glue is 4 wide, stretches by 2
            // and shrinks by 0.8.
            const float d = std::max(p_.word_spacing_desired, 0.01f);
            const float w = width(c, e) * d;
            items_.push_back({c, e, w, item_glue, 0,
                              w * std::max(p_.word_spacing_max / d - 1, 0.0f),
                              w * std::max(1 - p_.word_spacing_min / d, 0.0f), 0});
            glued = true;
        }
        const bool at_end = b.offset == text_.size();
        if (!b.mandatory && !at_end) {
            if (!glued) {
                const char32_t before = c > 0 ? character_before(text_, c).first : 0;
                // For the hyphen's width, c - 1 falls inside the soft hyphen, which picks the run
                // that holds it and not the one after.
                if (before == U'\u00AD') {
                    // The line segmenter breaks after every soft hyphen: that break is the
                    // soft hyphen's point, where the line ends in a drawn hyphen.
                    items_.push_back({c, c, hyphen_width(c > 0 ? c - 1 : 0), item_penalty, 1, 0, 0,
                                      p_.hyphen_penalty});
                } else {
                    // A dash is already visible, so its penalty adds no width, yet it costs as
                    // much as a hyphen and carries the same flag. Other breaks without a space
                    // cost nothing.
                    const bool dash = before == U'-' || before == U'\u2010' || before == U'\u2013';
                    items_.push_back({c, c, 0, item_penalty, std::uint8_t(dash), 0, 0,
                                      dash ? p_.hyphen_penalty : 0.0f});
                }
            }
            return;
        }
        // Alignment 3 justifies the last line too, so no fill may take up its slack there. Forced
        // breaks earlier in the text keep their fill.
        if (!(p_.alignment == 3 && at_end)) items_.push_back(fill(b.offset));
        items_.push_back(forced(b.offset));
    }

    // Points count characters and items need bytes, so `starts` translates: in "naïve" the
    // characters start at 0, 1, 2, 4 and 5, and point 3 becomes byte ws + 4.
    void hyphenation_splits(std::size_t s, std::size_t c, std::vector<Split>& splits) {
        for (const base::TextRange& word : base::word_segments(text_.substr(s, c - s))) {
            const std::size_t ws = s + word.start, we = s + word.end;
            const std::string_view text = text_.substr(ws, we - ws);
            std::vector<std::size_t> starts;  // of each character of the word
            for (std::size_t at = 0; at < text.size(); ++at) {
                if (!continuation(text, at)) starts.push_back(ws + at);
            }
            for (const std::uint32_t point :
                 hyphenation_points(text, language_at(ws), p_, settings_)) {
                if (point < starts.size()) splits.push_back({starts[point], true});
            }
        }
    }

    // The first span that ends past `at` decides. If it names no language the default applies, and
    // later spans aren't searched.
    std::string_view language_at(std::size_t at) const {
        for (const TextRun& span : itemized_.spans) {
            if (span.end > at) {
                if (span.style.language) return *span.style.language;
                break;
            }
        }
        return settings_.default_language;
    }

    // The advance of the hyphen in the run at p (else the last run), shaped once per run.
    float hyphen_width(std::size_t p) {
        if (itemized_.runs.empty()) return 0;
        std::size_t index = itemized_.runs.size() - 1;
        for (std::size_t i = 0; i < itemized_.runs.size(); ++i) {
            if (itemized_.runs[i].start <= p && p < itemized_.runs[i].end) {
                index = i;
                break;
            }
        }
        if (const auto found = std::find_if(hyphens_.begin(), hyphens_.end(),
                                            [&](const auto& h) { return h.first == index; });
            found != hyphens_.end())
            return found->second;
        const ShapedRun& run = itemized_.runs[index];
        float total = 0;
        if (run.face) {
            const std::string hyphen = run.face->maps(U'\u2010') ? "\u2010" : "-";
            for (const ShapedGlyph& g :
                 shape_run(hyphen, 0, hyphen.size(), *run.face, run.settings, run.level))
                total += g.advance;
        }
        hyphens_.emplace_back(index, total);
        return total;
    }

    const TextParagraph& p_;
    const ItemizedParagraph& itemized_;
    const LayoutSettings& settings_;
    std::string_view text_;
    std::vector<LineItem> items_;
    std::vector<std::pair<std::size_t, float>> hyphens_;  // run index, hyphen width
};

}  // namespace

// Whether a break is mandatory is read from the character before it. Unless the text from `offset`
// on is empty, the last entry is the end of the text, which build() needs to close the final line.
std::vector<BreakOpportunity> break_opportunities(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    const std::string_view rest = text.substr(offset);
    std::vector<BreakOpportunity> out;
    for (const std::size_t at : base::line_breaks(rest)) {
        if (at == 0) continue;
        out.push_back({offset + at, ends_line(character_before(rest, at).first)});
    }
    if (!rest.empty() && (out.empty() || out.back().offset != text.size()))
        out.push_back({text.size(), false});
    return out;
}

std::vector<std::uint32_t> hyphenation_points(std::string_view word, std::string_view language,
                                              const TextParagraph& p,
                                              const LayoutSettings& settings) {
    const std::vector<char32_t> characters = word_code_points(word);
    std::vector<std::uint32_t> points;
    if (word.find(soft_hyphen) != std::string_view::npos) {
        // A point is the number of characters before the break, so a soft hyphen at index 2 gives
        // 3 and stays on the first line. One that ends the word gives no point.
        for (std::uint32_t i = 0; i + 1 < characters.size(); ++i) {
            if (characters[i] == U'\u00AD') points.push_back(i + 1);
        }
        return points;
    }
    if (!(p.hyphenate & 1)) return points;
    const std::size_t count = characters.size();
    if (count < std::max<std::size_t>(p.hyphenate_min_word, 2) || count > longest_hyphenated_word)
        return points;
    bool lower_letter = false;
    for (char32_t c : characters) {
        if (!is_letter(c) && !is_apostrophe(c)) return points;
        lower_letter = lower_letter || (is_letter(c) && !is_upper(c));
    }
    if (!lower_letter || (p.hyphenate_capitalised != 1 && is_upper(characters.front())))
        return points;
    // Minimums of at least 1 keep both index reads below in range. With 6 characters and `after`
    // 3, point 2 passes (2 + 3 <= 6) and point 4 fails (4 + 3 > 6). The letter tests rule out
    // breaks beside an apostrophe.
    const std::size_t before = std::max<std::size_t>(p.hyphenate_min_before, 1);
    const std::size_t after = std::max<std::size_t>(p.hyphenate_min_after, 1);
    for (const std::uint32_t point :
         candidates(characters, word, primary_subtag(language), settings)) {
        if (point >= before && point + after <= count && is_letter(characters[point - 1]) &&
            is_letter(characters[point]))
            points.push_back(point);
    }
    return points;
}

std::vector<LineItem> build_line_items(const TextParagraph& paragraph,
                                       const ItemizedParagraph& itemized,
                                       const LayoutSettings& settings, std::size_t offset) {
    return ItemBuilder(paragraph, itemized, settings).build(std::min(offset, itemized.text.size()));
}

}  // namespace text
