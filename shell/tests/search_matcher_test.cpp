/*
 * Checks the folding, scoring and ordering of search, first with fixed tables and then against a
 * Python script on 3000 generated queries. The queries are built from words of the UI catalogues,
 * which are cut, upper-cased and accented at random, so they resemble real input and often match.
 * All cases go to the script in one file, a line each, and the answers are read back in the same
 * order. The seed is fixed, so the same library and catalogues give the same cases again.
 */
#include <gtest/gtest.h>
#include <unicode/ustring.h>

#include <random>
#include <sstream>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "base/utf8.hpp"
#include "shell/home/start_search.hpp"
#include "shell/home/start_texts.hpp"
#include "shell/learn/search.hpp"
#include "shell/settings/shell_texts.hpp"
#include "ui/i18n/app_texts.hpp"

namespace shell::learn {
namespace {

TEST(SearchMatcher, Folding) {
    struct Row {
        std::string_view text;
        std::string_view folded;
    };
    for (const Row row : {Row{"ÄÖÜ äöü Ő ű", "aou aou o u"}, Row{"Straße", "straße"},
                          Row{"×÷", "×÷"}, Row{"Σ", "σ"}, Row{"ΟΔΟΣ", "οδοσ"}, Row{"İ", "i\u0307"},
                          Row{"ŔÆÐÞ", "ŕæðþ"}, Row{"Șanț ÎNCĂ", "sant inca"},
                          Row{"Žluťoučký kůň", "zlutoucky kun"}, Row{"\xff\xfe", "\xff\xfe"}}) {
        EXPECT_EQ(fold_search_text(row.text), row.folded) << row.text;
    }
}

TEST(SearchMatcher, Scores) {
    constexpr std::string_view kTitle = "Export your video";
    constexpr std::string_view kOther = "export render youtube instagram tiktok reels queue mp4";
    struct Row {
        std::string_view query;
        std::string_view title;
        std::string_view other;
        std::optional<std::uint32_t> score;
    };
    // The rows add up per query word: 3 for the start of a title word, 2 for another place in the
    // title, 1 for the other text alone. A title that begins with the whole query earns 2 more. So
    // "add a" gives 3 + 3 + 2 = 8, while "a title" stays at 6. One word found nowhere voids the
    // match, and a blank query gives no score rather than 0.
    for (const Row row : {
             Row{"EXPORT", kTitle, kOther, 5},
             Row{"export video", kTitle, kOther, 6},
             Row{"vid", kTitle, kOther, 3},
             Row{"mp4", kTitle, kOther, 1},
             Row{"export xyzzy", kTitle, kOther, std::nullopt},
             Row{"export\t  video", kTitle, kOther, 6},
             Row{"  export  ", kTitle, kOther, 5},
             Row{"", kTitle, kOther, std::nullopt},
             Row{" \t\u3000", kTitle, kOther, std::nullopt},
             Row{"straße", "Strasse", "", std::nullopt},
             Row{"STRASSE", "Straße", "", std::nullopt},
             Row{"picture-in", "Split the picture-in-picture", "", 2},
             Row{"add a", "Add a title", "", 8},
             Row{"a title", "Add a title", "", 6},
             Row{"EXPORTALAS", "Exportálás YouTube-ra", "", 5},
         }) {
        EXPECT_EQ(search_match(row.query, row.title, row.other), row.score) << row.query;
    }
}

TEST(SearchMatcher, EqualScoresKeepTheListOrder) {
    std::vector<home::StartEntry> entries;
    for (const char* title : {"Trim b", "Cut a", "Trim a", "Trim"})
        entries.push_back({title, title, "", "", "", nullptr});
    const auto hits = home::collect_entry_hits(entries, "trim", home::HitKind::Task);
    ASSERT_EQ(hits.size(), 3u);
    // "Trim" alone gets the prefix bonus like the others; all score 5, in list order.
    EXPECT_EQ(hits[0].position, 0u);
    // Positions refer to the list passed in, not to the hits, so the skipped "Cut a" leaves a hole
    // at 1.
    EXPECT_EQ(hits[1].position, 2u);
    EXPECT_EQ(hits[2].position, 3u);
}

std::string hex(std::string_view text) {
    // The fields of a case are separated by spaces, so an empty one needs a visible mark. Hex
    // digits never produce "-", and they also keep tabs and spaces in a query from splitting the
    // line.
    if (text.empty()) return "-";
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    // The unsigned type matters: a negative char would be shifted to a negative index. The byte
    // 0xC3 gives "c3".
    for (unsigned char c : text) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

std::string upper(std::string_view text) {
    // UTF-16 never needs more units than UTF-8 has bytes, and upper-casing may lengthen the text,
    // hence the factor of 3.
    std::vector<UChar> wide(text.size() + 1), up(text.size() * 3 + 8);
    // ICU functions return at once when the status already holds an error, so the one test at the
    // end covers all three calls.
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(wide.data(), int32_t(wide.size()), &length, text.data(), int32_t(text.size()),
                  &status);
    // The empty locale means the root rules, so the result does not depend on the language of the
    // machine.
    length = u_strToUpper(up.data(), int32_t(up.size()), wide.data(), length, "", &status);
    std::string out(std::size_t(length) * 3 + 1, '\0');
    int32_t out_length = 0;
    u_strToUTF8(out.data(), int32_t(out.size()), &out_length, up.data(), length, &status);
    out.resize(std::size_t(out_length));
    return U_SUCCESS(status) ? out : std::string(text);
}

// Every text of the seven languages of the start screen's, the shell's and the application's
// catalogues.
std::vector<std::string> catalogue_texts() {
    std::vector<std::string> texts;
    for (const ui::CatalogData* data :
         {&home::start_texts.data(), &shell_texts.data(), &ui::app_texts.data()})
        for (const ui::Message& m : data->messages)
            for (std::string_view t : m.text) texts.emplace_back(t);
    return texts;
}

TEST(SearchMatcher, AgreesWithTheReferenceOnRandomQueries) {
    const std::vector<std::string> texts = catalogue_texts();
    std::mt19937 random(20261228);
    const auto pick = [&](std::size_t n) {
        // The range includes both ends, hence n - 1. n must be at least 1, which is why a text
        // without words is skipped below.
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    const std::array<std::pair<char, std::string_view>, 6> accents{
        {{'a', "á"}, {'e', "É"}, {'o', "ö"}, {'u', "Ű"}, {'s', "ș"}, {'c', "Č"}}};
    // The no-break space and the em space take several bytes, so splitting at ASCII blanks alone
    // would disagree with the reference.
    const std::array<std::string_view, 5> spaces{" ", "  ", "\t", "\u00a0", "\u2003"};
    std::ostringstream input;
    std::vector<std::array<std::string, 3>> cases;
    for (int i = 0; i < 3000; ++i) {
        const std::string& title = texts[pick(texts.size())];
        const std::string& other = texts[pick(texts.size())];
        // Words of the title, the other text or a third text, cut at a random length.
        std::string query;
        const int words = 1 + int(pick(3));
        for (int w = 0; w < words; ++w) {
            const std::string& source =
                pick(3) == 0 ? texts[pick(texts.size())] : (pick(2) ? title : other);
            std::vector<std::string> parts;
            std::istringstream split(source);
            for (std::string part; split >> part;) parts.push_back(part);
            if (parts.empty()) continue;
            std::string word = parts[pick(parts.size())];
            std::size_t cut = 1 + pick(word.size());
            // Moves the cut past continuation bytes so that no character is split. In "á", the
            // bytes C3 A1, a cut of 1 lands on A1 and moves on to 2.
            while (cut < word.size() && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80)
                ++cut;
            word.resize(cut);
            if (pick(3) == 0) word = upper(word);
            for (const auto& [plain, accented] : accents) {
                if (pick(4) != 0) continue;
                // Only the first occurrence is replaced. The letters sought are lower case, so a
                // word upper-cased just above normally stays as it is.
                if (const auto at = word.find(plain); at != std::string::npos)
                    word.replace(at, 1, accented);
            }
            // A separator goes in only between words. If every source was without words the query
            // stays empty, which is a case worth comparing too.
            if (!query.empty()) query += spaces[pick(spaces.size())];
            query += word;
        }
        if (pick(5) == 0) query = " " + query + "\t";
        input << hex(query) << ' ' << hex(title) << ' ' << hex(other) << '\n';
        cases.push_back({query, title, other});
    }
    base::test::ScratchDir dir;
    base::test::write_file(dir / "cases", input.str());
    const auto run =
        base::test::run_command(std::string(LUMORA_PYTHON) + " '" + LUMORA_TEST_DATA +
                                "/search_matcher.py' < '" + (dir / "cases").string() + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    std::istringstream answers(run.output);
    std::size_t matched = 0;
    for (const auto& [query, title, other] : cases) {
        std::string expected;
        ASSERT_TRUE(answers >> expected);
        const auto score = search_match(query, title, other);
        EXPECT_EQ(score ? std::to_string(*score) : "none", expected)
            << query << " | " << title << " | " << other;
        // Adds 1 for a match and 0 otherwise.
        matched += score.has_value();
    }
    // Enough of the queries hit for the comparison to mean something.
    EXPECT_GT(matched, cases.size() / 4);
}

}  // namespace
}  // namespace shell::learn
