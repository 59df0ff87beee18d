/*
 * Scores how well a query fits a title and a second text, ignoring case and common accents. All
 * three strings go through the same folding, to lower case first and then to the base letter,
 * before they are compared as bytes. The query is split at white space and each of its words must
 * be found somewhere, or there is no match. A higher score means closer hits in the title.
 */
#include "shell/learn/search.hpp"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <vector>

#include "base/utf8.hpp"

namespace shell::learn {
namespace {

// The character at `at`, or none for a byte that does not begin valid UTF-8 (then skipped).
std::optional<char32_t> next_char(std::string_view text, std::size_t& at) {
    std::optional<char32_t> c = base::decode_utf8(text, at);
    if (!c) ++at;
    return c;
}

struct BaseLetter {
    char32_t accented;
    char base;
};
// The accented letters of the interface languages and their base letters, by code point.
constexpr auto kBaseLetters = [] {
    std::array<BaseLetter, 65> table{{
        {U'à', 'a'},
        {U'á', 'a'},
        {U'â', 'a'},
        {U'ã', 'a'},
        {U'ä', 'a'},
        {U'å', 'a'},
        {U'ă', 'a'},
        {U'ą', 'a'},
        {U'ç', 'c'},
        {U'ć', 'c'},
        {U'č', 'c'},
        {U'ď', 'd'},
        {U'è', 'e'},
        {U'é', 'e'},
        {U'ê', 'e'},
        {U'ë', 'e'},
        {U'ę', 'e'},
        {U'ě', 'e'},
        {U'ì', 'i'},
        {U'í', 'i'},
        {U'î', 'i'},
        {U'ï', 'i'},
        {U'ĺ', 'l'},
        {U'ľ', 'l'},
        {U'ł', 'l'},
        {U'ñ', 'n'},
        {U'ń', 'n'},
        {U'ň', 'n'},
        {U'ò', 'o'},
        {U'ó', 'o'},
        {U'ô', 'o'},
        {U'õ', 'o'},
        {U'ö', 'o'},
        {U'ø', 'o'},
        {U'ő', 'o'},
        {U'ř', 'r'},
        {U'ś', 's'},
        {U'ş', 's'},
        {U'š', 's'},
        {U'ș', 's'},
        {U'ţ', 't'},
        {U'ť', 't'},
        {U'ț', 't'},
        {U'ù', 'u'},
        {U'ú', 'u'},
        {U'û', 'u'},
        {U'ü', 'u'},
        {U'ů', 'u'},
        {U'ű', 'u'},
        {U'ý', 'y'},
        {U'ÿ', 'y'},
        {U'ź', 'z'},
        {U'ż', 'z'},
        {U'ž', 'z'},
        // Padding sorted to the end.
        {0x10FFFF, 0},
        {0x10FFFF, 0},
        {0x10FFFF, 0},
        {0x10FFFF, 0},
        {0x10FFFF, 0},
        {0x10FFFF, 0},
        {0x10FFFF, 0},
        {0x10FFFF, 0},
        {0x10FFFF, 0},
        {0x10FFFF, 0},
        {0x10FFFF, 0},
    }};
    // The rows above are grouped by base letter, but the binary search in base_letter needs them
    // by code point. The sort runs at compile time.
    std::sort(table.begin(), table.end(),
              [](const BaseLetter& a, const BaseLetter& b) { return a.accented < b.accented; });
    return table;
}();

// Expects lower case, since the table has no capitals: 'é' gives 'e', while 'É' would come back
// unchanged, as does a character that is not listed.
char32_t base_letter(char32_t c) {
    const auto found = std::lower_bound(
        kBaseLetters.begin(), kBaseLetters.end(), c,
        [](const BaseLetter& entry, char32_t key) { return entry.accented < key; });
    return found != kBaseLetters.end() && found->accented == c ? found->base : c;
}

void append_folded(std::string& out, char32_t c) {
    if (c < 0x100) {
        // In this range a capital lies 0x20 below its small letter: 'É' is 0xC9, becomes 0xE9 and
        // then folds to 'e'. 0xD7 is the multiplication sign, which has no small form.
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c += 0x20;
        base::append_utf8(out, base_letter(c));
        return;
    }
    // A character above U+FFFF takes two UTF-16 units.
    UChar source[2];
    int32_t source_length = 0;
    U16_APPEND_UNSAFE(source, source_length, static_cast<UChar32>(c));
    UChar lowered[8];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = u_strToLower(lowered, 8, source, source_length, "", &status);
    // A result too long for the buffer is reported as a failure, and the character then goes on
    // without being lowered.
    if (U_FAILURE(status) || length > 8) {
        base::append_utf8(out, base_letter(c));
        return;
    }
    // Lowering can yield more than one character, and each is folded by itself. U16_NEXT moves
    // `i`.
    for (int32_t i = 0; i < length;) {
        UChar32 lower;
        U16_NEXT(lowered, i, length, lower);
        base::append_utf8(out, base_letter(static_cast<char32_t>(lower)));
    }
}

bool is_alphanumeric(char32_t c) {
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

// The runs of `text` between characters that `separates` picks, as byte ranges.
template <class Separates>
std::vector<std::string_view> runs(std::string_view text, Separates separates) {
    // The views refer to `text`, so the caller's string has to outlive them.
    std::vector<std::string_view> out;
    std::size_t start = 0;
    bool inside = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t here = at;
        const std::optional<char32_t> c = next_char(text, at);
        // A byte that is not valid UTF-8 never cuts; it stays part of its run.
        const bool cut = c && separates(*c);
        if (cut && inside) out.push_back(text.substr(start, here - start));
        if (cut) {
            inside = false;
        } else if (!inside) {
            inside = true;
            start = here;
        }
    }
    if (inside) out.push_back(text.substr(start));
    return out;
}

}  // namespace

std::string fold_search_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t here = at;
        const std::optional<char32_t> c = next_char(text, at);
        if (c) {
            append_folded(out, *c);
        } else {
            out += text[here];
        }
    }
    return out;
}

std::optional<std::uint32_t> search_match(std::string_view query, std::string_view title,
                                          std::string_view other) {
    const std::string folded_query = fold_search_text(query);
    const std::vector<std::string_view> words = runs(folded_query, base::is_white_space);
    if (words.empty()) return std::nullopt;
    const std::string folded_title = fold_search_text(title);
    const std::string folded_other = fold_search_text(other);
    const std::vector<std::string_view> title_words =
        runs(folded_title, [](char32_t c) { return !is_alphanumeric(c); });
    std::uint32_t score = 0;
    // A query word may hold punctuation, which title words never do: "fade-in" cannot start a
    // title word, and in the title "Fade-in" it scores 2 through the plain search.
    for (std::string_view word : words) {
        const bool starts_a_word = std::ranges::any_of(
            title_words, [&](std::string_view title_word) { return title_word.starts_with(word); });
        if (starts_a_word) {
            score += 3;
        } else if (folded_title.find(word) != std::string::npos) {
            score += 2;
        } else if (folded_other.find(word) != std::string::npos) {
            score += 1;
        } else {
            return std::nullopt;
        }
    }
    // The query "col" on "Colour basics" gets 3 for the word and 2 here, 5 in all. "basics colour"
    // gets 3 twice and nothing here.
    if (folded_title.starts_with(fold_search_text(base::trim_white_space(query)))) score += 2;
    return score;
}

}  // namespace shell::learn
