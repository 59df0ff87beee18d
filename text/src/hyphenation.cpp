#include "text/hyphenation.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "base/utf8.hpp"
#include "unicode_properties.hpp"

namespace text {
namespace {

bool is_vowel(char32_t c) {
    switch (c) {
        case U'a':
        case U'e':
        case U'i':
        case U'o':
        case U'u':
        case U'y':
        case U'\u00E2':
        case U'\u00EE':
        case U'\u0103':
            return true;
        default:
            return false;
    }
}

// A consonant of one character that stays with a following l or r.
bool joins_liquid(char32_t c) {
    return c == U'b' || c == U'c' || c == U'd' || c == U'f' || c == U'g' || c == U'h' ||
           c == U'p' || c == U't' || c == U'v';
}

// Three consonants of which only the last begins the next syllable.
constexpr std::array<std::string_view, 10> closing_triples = {
    "lpt", "mpt", "mp\u021B", "nct", "nc\u021B", "nc\u0219", "ndv", "rct", "rtf", "stm"};

}  // namespace

std::optional<HyphenationLanguage> hyphenation_language(std::string_view code) {
    using L = HyphenationLanguage;
    static constexpr std::pair<std::string_view, L> codes[] = {
        {"cs", L::czech},  {"nl", L::dutch},     {"en", L::english}, {"fr", L::french},
        {"de", L::german}, {"hu", L::hungarian}, {"it", L::italian}, {"pl", L::polish},
        {"sk", L::slovak}, {"es", L::spanish}};
    for (const auto& [name, language] : codes) {
        if (code == name) return language;
    }
    return std::nullopt;
}

std::vector<char32_t> word_code_points(std::string_view utf8) {
    std::vector<char32_t> out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const auto c = base::decode_utf8(utf8, at);
        if (c) {
            out.push_back(*c);
        } else {
            out.push_back(U'\uFFFD');
            ++at;
        }
    }
    return out;
}

LetterUnits letter_units(std::span<const char32_t> word) {
    LetterUnits out;
    out.word.reserve(word.size());
    for (char32_t c : word) out.word.push_back(simple_lowercase(c));
    for (std::uint32_t i = 0; i < out.word.size();) {
        const char32_t c = out.word[i];
        if ((c == U'c' || c == U'g') && i + 1 < out.word.size() && out.word[i + 1] == U'h') {
            out.units.push_back({i, 2, false});
            i += 2;
        } else {
            out.units.push_back({i, 1, is_vowel(c)});
            i += 1;
        }
    }
    return out;
}

std::string syllable_unit_text(const LetterUnits& units, std::size_t index) {
    std::string text;
    const LetterUnit& unit = units.units[index];
    for (std::uint32_t i = unit.start; i < unit.start + unit.length; ++i)
        base::append_utf8(text, units.word[i]);
    return text;
}

std::vector<std::uint32_t> hyphenate_word(std::span<const char32_t> word) {
    const LetterUnits letters = letter_units(word);
    const std::vector<LetterUnit>& units = letters.units;
    std::vector<std::uint32_t> points;
    std::size_t at = 0;
    while (at < units.size() && !units[at].vowel) ++at;
    while (at < units.size()) {
        while (at < units.size() && units[at].vowel) ++at;
        const std::size_t first = at;  // the first consonant after the vowels
        while (at < units.size() && !units[at].vowel) ++at;
        if (at == units.size()) break;
        const std::size_t k = at - first;
        const auto single = [&](std::size_t u) { return units[u].length == 1; };
        const auto letter = [&](std::size_t u) { return letters.word[units[u].start]; };
        std::size_t before = first + 1;
        if (k == 1) {
            before = first;
        } else if (k == 2) {
            if (single(first) && joins_liquid(letter(first)) && single(first + 1) &&
                (letter(first + 1) == U'l' || letter(first + 1) == U'r'))
                before = first;
        } else if (k == 3) {
            std::string triple;
            for (std::size_t u = first; u < at; ++u) triple += syllable_unit_text(letters, u);
            if (std::find(closing_triples.begin(), closing_triples.end(), triple) !=
                closing_triples.end())
                before = first + 2;
        }
        points.push_back(units[before].start);
    }
    return points;
}

}  // namespace text
