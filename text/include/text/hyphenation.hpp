#pragma once
// Hyphenation points of one word: Romanian by built-in syllable rules, ten languages by the
// hyphenation dictionaries of libhyphen (Debian's hyphen-* packages), any other language none.
// A point p lets a line break between character p - 1 and character p, so 0 and the word's
// length never occur; points are ascending. Any thread: each dictionary is loaded once, on
// first use, and then only read.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace text {

enum class HyphenationLanguage : std::uint8_t {
    czech,
    dutch,
    english,
    french,
    german,
    hungarian,
    italian,
    polish,
    slovak,
    spanish,
};

// "cs", "nl", "en", "fr", "de", "hu", "it", "pl", "sk" or "es" exactly (two lower-case
// bytes; a tag such as "en-US" is not a code); nothing otherwise.
std::optional<HyphenationLanguage> hyphenation_language(std::string_view code);

// The code points of UTF-8 text; a byte that is not UTF-8 counts as U+FFFD.
std::vector<char32_t> word_code_points(std::string_view utf8);

// A letter of the Romanian rules: one character, or "ch" or "gh" (a consonant).
struct LetterUnit {
    std::uint32_t start = 0;  // character index
    std::uint8_t length = 1;
    bool vowel = false;  // a, e, i, o, u, y, â, î or ă
    friend bool operator==(const LetterUnit&, const LetterUnit&) = default;
};

struct LetterUnits {
    std::vector<char32_t> word;  // lower-cased
    std::vector<LetterUnit> units;
};

// The word lower-cased (simple mappings) and split into letter units from the left.
LetterUnits letter_units(std::span<const char32_t> word);

// The UTF-8 text of unit `index`.
std::string syllable_unit_text(const LetterUnits& units, std::size_t index);

// Romanian syllable points: vowels next to each other stay together; between two vowels one
// consonant goes to the second syllable; of two, the second, unless they are a stop or f or v
// before l or r; of three, the third after "lpt", "mpt", "mpț", "nct", "ncț", "ncș", "ndv",
// "rct", "rtf" or "stm", else the second and third; of more, all but the first.
std::vector<std::uint32_t> hyphenate_word(std::span<const char32_t> word);

// Where the dictionaries lie.
inline constexpr std::string_view hyphenation_folder = "/usr/share/hyphen";

// The dictionary's points of the word, lower-cased first by the simple mappings. The
// dictionary's own least characters before and after a point apply (2 each when it names
// none). None when the dictionary is missing or a character of the word is outside its
// character set.
std::vector<std::uint32_t> dictionary_hyphenation_points(HyphenationLanguage language,
                                                         std::span<const char32_t> word);

// Whether the language's dictionary could be loaded.
bool hyphenation_dictionary_available(HyphenationLanguage language);

}  // namespace text
