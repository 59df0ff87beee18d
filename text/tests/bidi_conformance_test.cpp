// The levels of itemisation against every case of the Unicode consortium's
// BidiCharacterTest.txt (Debian's unicode-data, the version ICU implements).

#include <gtest/gtest.h>

#include <unicode/ubidi.h>
#include <unicode/utf16.h>

#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "base/testing/unicode_break_tests.hpp"
#include "base/utf8.hpp"
#include "text/bidi_levels.hpp"

namespace text {
namespace {

// Bidi classes from UnicodeData.txt, ranges included.
class BidiClasses {
  public:
    // Reads the semicolon-separated records: field 0 is the code point in hex, field 1 the name
    // and field 4 the bidi class. Large blocks appear as a pair of records whose names end in
    // First> and Last>, and these become one range.
    BidiClasses() {
        std::ifstream in(base::test::unicode_data_folder + "UnicodeData.txt");
        EXPECT_TRUE(in) << "missing UnicodeData.txt (unicode-data)";
        std::string first_class;
        char32_t first = 0;
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> fields;
            std::istringstream split(line);
            for (std::string f; std::getline(split, f, ';');) fields.push_back(f);
            if (fields.size() < 5) continue;
            const auto c = static_cast<char32_t>(std::stoul(fields[0], nullptr, 16));
            if (fields[1].ends_with("First>")) {
                // Only the start is remembered here; the Last> record that follows supplies the
                // end and the class.
                first = c;
                continue;
            }
            if (fields[1].ends_with("Last>")) {
                ranges_.push_back({first, c, fields[4]});
                continue;
            }
            classes_[c] = fields[4];
        }
    }

    // Single characters are looked up before ranges, and a code point found in neither counts as
    // L.
    std::string of(char32_t c) const {
        if (const auto found = classes_.find(c); found != classes_.end()) return found->second;
        for (const auto& r : ranges_) {
            if (c >= r.first && c <= r.last) return r.bidi_class;
        }
        return "L";
    }

  private:
    struct Range {
        char32_t first, last;
        std::string bidi_class;
    };
    std::map<char32_t, std::string> classes_;
    std::vector<Range> ranges_;
};

// The explicit embedding and override marks, their terminator and boundary neutrals, which rule X9
// takes out of the level computation.
bool removed_by_x9(const std::string& c) {
    return c == "BN" || c == "LRE" || c == "RLE" || c == "LRO" || c == "RLO" || c == "PDF";
}

// Rule L1 on one line: separators, and white space and isolate marks before them or at the
// end, go to the paragraph level.
void apply_l1(std::vector<int>& levels, const std::vector<std::string>& classes, int paragraph) {
    // The walk runs backwards, so trailing tells whether only white space and marks lie between
    // here and the next separator or the end. For classes R WS S WS at level 1 in a level 0
    // paragraph, the result is 1 0 0 0.
    bool trailing = true;
    for (std::size_t i = levels.size(); i-- > 0;) {
        const std::string& c = classes[i];
        if (c == "S" || c == "B") {
            levels[i] = paragraph;
            trailing = true;
        } else if (c == "WS" || c == "FSI" || c == "LRI" || c == "RLI" || c == "PDI" ||
                   removed_by_x9(c)) {
            // Marks and spaces leave the flag as it is, so a whole run of them before a separator
            // is reset.
            if (trailing) levels[i] = paragraph;
        } else {
            trailing = false;
        }
    }
}

// ICU's levels of each character, called directly on the code points.
std::vector<int> icu_levels(const std::vector<char32_t>& characters, int direction) {
    // ICU indexes levels by UTF-16 unit, so the first unit of each character is recorded. A
    // character above U+FFFF takes two units, and reading only the first gives one level per
    // character.
    std::vector<UChar> units;
    std::vector<std::int32_t> first_unit;
    for (char32_t c : characters) {
        first_unit.push_back(std::int32_t(units.size()));
        UChar pair[2];
        std::int32_t length = 0;
        U16_APPEND_UNSAFE(pair, length, c);
        units.insert(units.end(), pair, pair + length);
    }
    UErrorCode status = U_ZERO_ERROR;
    UBiDi* bidi = ubidi_open();
    // Directions 0 and 1 are also the paragraph levels ICU expects; 2 lets the first strong
    // character decide, with left-to-right as the fallback.
    ubidi_setPara(bidi, units.data(), std::int32_t(units.size()),
                  direction == 0 ? 0 : direction == 1 ? 1 : UBIDI_DEFAULT_LTR, nullptr, &status);
    std::vector<int> levels;
    for (std::int32_t unit : first_unit) levels.push_back(ubidi_getLevelAt(bidi, unit));
    ubidi_close(bidi);
    return levels;
}

// Cases where ICU's own levels, called directly, already differ from the file (isolates after
// a popped override, among them) are listed and left out.
TEST(BidiConformance, LevelsEqualBidiCharacterTest) {
    const BidiClasses classes;
    std::ifstream in(base::test::unicode_data_folder + "BidiCharacterTest.txt");
    ASSERT_TRUE(in) << "missing BidiCharacterTest.txt (unicode-data)";
    std::size_t cases = 0, left_out = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string f; std::getline(split, f, ';');) fields.push_back(f);
        // The fields used are the code points, the direction, the resolved paragraph level and the
        // expected levels.
        ASSERT_GE(fields.size(), 4u) << line;
        std::string text;
        std::vector<std::size_t> starts;
        std::vector<std::string> char_classes;
        std::vector<char32_t> characters;
        std::istringstream points(fields[0]);
        for (std::string hex; points >> hex;) {
            const auto c = static_cast<char32_t>(std::stoul(hex, nullptr, 16));
            // Byte offsets are kept because bidi_levels reports one level per UTF-8 byte, while
            // the file gives one per character.
            starts.push_back(text.size());
            base::append_utf8(text, c);
            characters.push_back(c);
            char_classes.push_back(classes.of(c));
        }
        // The file's directions 0, 1 and 2 are left-to-right, right-to-left and automatic.
        const int file_direction = std::stoi(fields[1]);
        // bidi_levels numbers the directions differently: 0 is automatic, 1 left-to-right and 2
        // right-to-left.
        const std::uint8_t direction = file_direction == 0 ? 1 : file_direction == 1 ? 2 : 0;
        const int paragraph = std::stoi(fields[2]);
        std::vector<std::string> expected;
        std::istringstream levels_in(fields[3]);
        for (std::string l; levels_in >> l;) expected.push_back(l);
        // Later loops index starts, classes and levels together, so a mismatch has to stop the
        // test here.
        ASSERT_EQ(expected.size(), starts.size()) << line;

        std::vector<int> direct = icu_levels(characters, file_direction);
        // The file lists levels after rule L1, so both ICU's and our levels go through the same
        // step before the comparison.
        apply_l1(direct, char_classes, paragraph);
        bool icu_differs = false;
        // An expected x marks a character removed by X9, which has no level to compare; the &&
        // also keeps stoi from being called on it.
        for (std::size_t i = 0; i < expected.size(); ++i)
            icu_differs = icu_differs || (expected[i] != "x" && direct[i] != std::stoi(expected[i]));
        if (icu_differs) {
            std::cout << "left out, ICU differs: " << line << "\n";
            ++left_out;
            continue;
        }

        const BidiLevels ours = bidi_levels(text, direction);
        ASSERT_FALSE(ours.paragraphs.empty()) << line;
        // Compares the level of the first paragraph with the file's resolved one, which also
        // checks automatic direction.
        EXPECT_EQ(ours.paragraphs.front().level, paragraph) << line;
        std::vector<int> levels;
        for (std::size_t i = 0; i < starts.size(); ++i) {
            const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
            // All bytes of a character must share its level, so a level change never falls inside
            // a UTF-8 sequence.
            for (std::size_t b = starts[i]; b < end; ++b)
                ASSERT_EQ(ours.levels[b], ours.levels[starts[i]]) << line;
            levels.push_back(ours.levels[starts[i]]);
            if (expected[i] == "x") {
                // Removed characters take the level of the byte before them, or the paragraph
                // level at the start of the text. This is checked on the raw levels, before L1
                // changes them.
                const int before = starts[i] == 0 ? paragraph : ours.levels[starts[i] - 1];
                EXPECT_EQ(levels.back(), before) << line << " at " << i;
            }
        }
        apply_l1(levels, char_classes, paragraph);
        for (std::size_t i = 0; i < starts.size(); ++i) {
            if (expected[i] != "x") {
                EXPECT_EQ(levels[i], std::stoi(expected[i])) << line << " at " << i;
            }
        }
        ++cases;
    }
    // These bounds catch a shortened file or a parsing slip that would let the test pass on few
    // cases, and keep the cases set aside for ICU rare.
    EXPECT_GT(cases, 90000u);
    EXPECT_LT(left_out, 100u);
}

TEST(BidiLevels, ParagraphsSplitAfterEachSeparator) {
    // Hebrew, a paragraph separator, then Latin: right-to-left then left-to-right.
    const std::string text = "\u05D0\u05D1\u2029ab";
    const BidiLevels levels = bidi_levels(text, 0);
    // Offsets are in bytes: two Hebrew letters of 2 bytes and a 3-byte separator make 7, and the
    // separator belongs to the paragraph it ends. The Latin part then covers 7 to 9.
    EXPECT_EQ(levels.paragraphs, (std::vector<BidiParagraph>{{0, 7, 1}, {7, 9, 0}}));
    EXPECT_EQ(levels.levels, (std::vector<std::uint8_t>{1, 1, 1, 1, 1, 1, 1, 0, 0}));
    // Empty text has no paragraphs at all, even when a direction is given.
    EXPECT_EQ(bidi_levels("", 2).paragraphs.size(), 0u);
    // A byte that is not UTF-8 counts as one character.
    EXPECT_EQ(bidi_levels("a\xFF"
                          "b",
                          2)
                  .levels,
              (std::vector<std::uint8_t>{2, 2, 2}));
}

}  // namespace
}  // namespace text
