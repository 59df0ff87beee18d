// The ".cube" reader over texts that users pick: every refusal, every acceptance at the edges.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "color/lut_text.hpp"
#include "cube_text.hpp"

namespace color {
namespace {

using test::zero_rows;

// A complete text on its own. Cases put keyword lines in front of it or further lines behind it,
// so that the added part is the only fault.
const std::string cube2 = "LUT_3D_SIZE 2\n" + zero_rows(8);

// Folds both results into one string, so a text that is accepted by mistake shows up as "read"
// against the expected message.
std::string outcome(std::string_view text) {
    const auto lut = parse_lut_text(text);
    return lut ? "read" : lut.error().text();
}

std::string unreadable(std::string_view detail) {
    return "the colour lookup table could not be read: " + std::string(detail);
}

// The first case has a short row on its second line and a bad byte at its end, and the bad byte is
// reported: the encoding is checked over the whole text before any line. A line that opens with a
// digit, sign or point counts as a table row, so "+NaN 0 0" is out of range, while "nan" behind
// the rows counts as a keyword. Unknown keywords are skipped, which is why a misspelt size ends in
// "names no table size".
TEST(LutTextHostile, EachFaultGivesItsMessage) {
    const struct {
        // Printed on failure to tell which case went wrong.
        const char* what;
        // A size that does not fit 64 bits is "not a whole number", while 2^64 - 1 is read and
        // then found out of range. With bare carriage returns the whole text is a single size
        // line, whose further tokens are ignored, so no rows are left. The literal with the
        // no-break space is split because a hexadecimal escape would otherwise swallow the digit
        // behind it.
        std::string text;
        // Only the part behind the common prefix, which unreadable() adds. Ranges are checked even
        // where the table they belong to is absent, as in the last case.
        const char* detail;
    } cases[] = {
        {"bad UTF-8 at the very end, after a row error",
         "LUT_3D_SIZE 2\n1 2\n" + zero_rows(8) + "\xFF", "the file is not text"},
        {"a surrogate", "TITLE \xED\xA0\x80\n" + cube2, "the file is not text"},
        {"a row before any size", "0 0 0\n" + cube2, "table values come before the table size"},
        {"shaper size +0", "LUT_1D_SIZE +0\n", "a table size is out of range"},
        {"a ninth row", cube2 + "0 0 0\n", "the file has more table values than its size"},
        {"two values", "LUT_3D_SIZE 2\n0 0\n", "a table row has fewer than three values"},
        {"one value", "LUT_3D_SIZE 2\n-1\n", "a table row has fewer than three values"},
        {"four values", "LUT_3D_SIZE 2\n0 0 0 0\n", "a table row has more than three values"},
        {"a bad value before a fourth", "LUT_3D_SIZE 2\n0 0 x 0\n",
         "a table value is not a number"},
        {"a keyword after the first row", "LUT_3D_SIZE 2\n0 0 0\nTITLE late\n" + zero_rows(7),
         "a keyword follows the table values"},
        {"nan after the rows", cube2 + "nan\n", "a keyword follows the table values"},
        {"inf after the rows", cube2 + "inf 0 0\n", "a keyword follows the table values"},
        {"no cube size token", "LUT_3D_SIZE\n" + zero_rows(8), "a table size is missing"},
        {"no shaper size token", "LUT_1D_SIZE   # 4\n", "a table size is missing"},
        {"size -2", "LUT_3D_SIZE -2\n", "a table size is not a whole number"},
        {"size 2.0", "LUT_3D_SIZE 2.0\n", "a table size is not a whole number"},
        {"size +", "LUT_3D_SIZE +\n", "a table size is not a whole number"},
        {"size -", "LUT_3D_SIZE -\n", "a table size is not a whole number"},
        {"size ++2", "LUT_3D_SIZE ++2\n", "a table size is not a whole number"},
        {"size 0x10", "LUT_3D_SIZE 0x10\n", "a table size is not a whole number"},
        {"size 1e2", "LUT_1D_SIZE 1e2\n", "a table size is not a whole number"},
        {"size beyond 64 bits", "LUT_3D_SIZE 18446744073709551616\n",
         "a table size is not a whole number"},
        {"cube size 130", "LUT_3D_SIZE 130\n", "a table size is out of range"},
        {"cube size 1", "LUT_3D_SIZE 1\n", "a table size is out of range"},
        {"cube size 2^64 - 1", "LUT_3D_SIZE 18446744073709551615\n",
         "a table size is out of range"},
        {"shaper size 65537", "LUT_1D_SIZE 65537\n", "a table size is out of range"},
        {"shaper size 1", "LUT_1D_SIZE 1\n", "a table size is out of range"},
        {"a domain of two values", "DOMAIN_MIN 0 0\n" + cube2, "a domain needs three values"},
        {"a domain of none", "LUT_3D_SIZE 2\nDOMAIN_MAX\n" + zero_rows(8),
         "a domain needs three values"},
        {"a domain value that is not a number", "DOMAIN_MAX 1 one 1\n" + cube2,
         "a table value is not a number"},
        {"a domain value out of range", "DOMAIN_MAX 1 1 2e6\n" + cube2,
         "a table value is out of range"},
        {"an input range of one value", "LUT_3D_INPUT_RANGE 0\n" + cube2,
         "an input range needs two values"},
        {"a shaper input range of none", "LUT_1D_INPUT_RANGE\n" + cube2,
         "an input range needs two values"},
        {"abc", "LUT_3D_SIZE 2\n0 abc 0\n", "a table value is not a number"},
        {"hexadecimal", "LUT_3D_SIZE 2\n0x1p3 0 0\n", "a table value is not a number"},
        {"a comma", "LUT_3D_SIZE 2\n1,5 0 0\n", "a table value is not a number"},
        {"a digit separator", "LUT_3D_SIZE 2\n1_0 0 0\n", "a table value is not a number"},
        {"an exponent without digits", "LUT_3D_SIZE 2\n1e 0 0\n", "a table value is not a number"},
        {"a point alone", "LUT_3D_SIZE 2\n. 0 0\n", "a table value is not a number"},
        {"two points", "LUT_3D_SIZE 2\n1.2.3 0 0\n", "a table value is not a number"},
        {"two signs", "LUT_3D_SIZE 2\n--1 0 0\n", "a table value is not a number"},
        {"a sign alone", "LUT_3D_SIZE 2\n+ 0 0\n", "a table value is not a number"},
        {"nan with a payload", "LUT_3D_SIZE 2\n0 nan(1) 0\n", "a table value is not a number"},
        {"a no-break space inside",
         "LUT_3D_SIZE 2\n0\xC2\xA0"
         "0 0\n",
         "a table value is not a number"},
        {"1000000.1", "LUT_3D_SIZE 2\n1000000.1 0 0\n", "a table value is out of range"},
        {"-1000000.1", "LUT_3D_SIZE 2\n0 -1000000.1 0\n", "a table value is out of range"},
        {"1e7", "LUT_3D_SIZE 2\n1e7 0 0\n", "a table value is out of range"},
        {"-inf in the third column", "LUT_3D_SIZE 2\n0 0 -inf\n", "a table value is out of range"},
        {"-Infinity in the second column", "LUT_3D_SIZE 2\n0 -Infinity 0\n",
         "a table value is out of range"},
        {"+NaN", "LUT_3D_SIZE 2\n+NaN 0 0\n", "a table value is out of range"},
        {"beyond the float range", "LUT_3D_SIZE 2\n0 0 1e39\n", "a table value is out of range"},
        {"beyond the float range without an exponent",
         "LUT_3D_SIZE 2\n0 -1" + std::string(39, '0') + " 0\n", "a table value is out of range"},
        {"an endless exponent", "LUT_3D_SIZE 2\n0 0 -1e99999999999999999999999\n",
         "a table value is out of range"},
        {"an empty text", "", "the file names no table size"},
        {"a byte-order mark alone", "\xEF\xBB\xBF", "the file names no table size"},
        {"comments and blank lines", "# a\n\n   \t\r\n# b", "the file names no table size"},
        {"a keyword that only starts like one", "LUT_3D_SIZE_X 2\n",
         "the file names no table size"},
        {"lower-case keyword", "lut_3d_size 2\n", "the file names no table size"},
        {"seven rows", "LUT_3D_SIZE 2\n" + zero_rows(7),
         "the file has fewer table values than its size"},
        {"a missing cube after a shaper", "LUT_1D_SIZE 2\nLUT_3D_SIZE 2\n" + zero_rows(9),
         "the file has fewer table values than its size"},
        {"bare carriage returns make one line", "LUT_3D_SIZE 2\r0 0 0\r0 0 0\r",
         "the file has fewer table values than its size"},
        {"a flat domain", "LUT_3D_SIZE 2\nDOMAIN_MIN 0 0 0\nDOMAIN_MAX 1 0 1\n" + zero_rows(8),
         "the input range is empty"},
        {"an inverted input range", "LUT_3D_INPUT_RANGE 1 -1\n" + cube2,
         "the input range is empty"},
        {"an inverted cube range behind a shaper",
         "LUT_1D_SIZE 2\nLUT_3D_SIZE 2\nLUT_3D_INPUT_RANGE 2 1\n" + zero_rows(10),
         "the input range is empty"},
        {"a flat shaper range", "LUT_1D_SIZE 2\nLUT_1D_INPUT_RANGE 0.5 0.5\n" + zero_rows(2),
         "the input range is empty"},
        {"a flat cube range in a shaper-only file",
         "LUT_1D_SIZE 2\nLUT_3D_INPUT_RANGE 0 0\n" + zero_rows(2), "the input range is empty"},
    };
    // EXPECT rather than ASSERT, so one wrong message does not hide the cases after it.
    for (const auto& c : cases) EXPECT_EQ(outcome(c.text), unreadable(c.detail)) << c.what;
}

// Each text holds two faults or two sizes. In the last one 27 rows would fill the cube of edge 3,
// but the edge 2 that replaced it takes 8, so the ninth row is refused.
TEST(LutTextHostile, TheFirstFaultInReadingOrderWins) {
    EXPECT_EQ(outcome("LUT_3D_SIZE 2\n0 0\n0 0 0 0\n"),
              unreadable("a table row has fewer than three values"));
    // This text and the next hold the same two faults in opposite order, and the message follows
    // the order of the lines.
    EXPECT_EQ(outcome("LUT_3D_SIZE 130\nDOMAIN_MIN 0\n"),
              unreadable("a table size is out of range"));
    EXPECT_EQ(outcome("DOMAIN_MIN 0\nLUT_3D_SIZE 130\n"),
              unreadable("a domain needs three values"));
    // a later size replaces an earlier one, and the last one counts the rows
    EXPECT_EQ(outcome("LUT_3D_SIZE 3\nLUT_3D_SIZE 2\n" + zero_rows(27)),
              unreadable("the file has more table values than its size"));
}

// The largest cube takes 129 * 129 * 129 = 2146689 rows. A leading plus, leading zeros and further
// tokens behind the size are accepted too.
TEST(LutTextHostile, SizesAtTheirLimitsAreRead) {
    const struct {
        std::string text;
        // Zero, here and for the cube, means that the text has no such table.
        std::uint32_t shaper;
        std::uint32_t cube;
    } cases[] = {
        {"LUT_3D_SIZE 129\n" + zero_rows(129 * 129 * 129), 0, 129},
        {"LUT_3D_SIZE +17\n" + zero_rows(17 * 17 * 17), 0, 17},
        {"LUT_3D_SIZE 002   ignored\n" + zero_rows(8), 0, 2},
        {"LUT_1D_SIZE 65536\n" + zero_rows(65536), 65536, 0},
        {"LUT_1D_SIZE 2\nLUT_3D_SIZE 2\n" + zero_rows(10), 2, 2},
    };
    for (const auto& c : cases) {
        const auto lut = parse_lut_text(c.text);
        // Has to be fatal, since the lines below dereference the result.
        ASSERT_TRUE(lut) << lut.error().text();
        EXPECT_EQ(lut->data->shaper_size, c.shaper);
        EXPECT_EQ(lut->data->cube_size, c.cube);
        // Each accessor covers its own table only: in the last case the shaper has 6 floats and
        // the cube 24, out of 30 in all.
        EXPECT_EQ(lut->data->shaper().size(), 3 * std::size_t{c.shaper});
        EXPECT_EQ(lut->data->cube().size(), 3 * std::size_t{c.cube} * c.cube * c.cube);
    }
}

// Overflow is refused elsewhere in these tests, but underflow is accepted and gives zero, however
// long the exponent. 3.40282347e-39 lies below the smallest normal float and has to survive as a
// subnormal. A zero with a huge exponent stays zero.
TEST(LutTextHostile, ValuesAreReadCorrectlyRounded) {
    const struct {
        const char* token;
        float value;
    } cases[] = {
        {"1000000", 1000000.0f},
        {"-1000000", -1000000.0f},
        {"+0.5", 0.5f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"1E+2", 100.0f},
        {"2.5e-1", 0.25f},
        {"0.1", 0.1f},
        {"1000000.0", 1000000.0f},
        {"00000000000000000000001", 1.0f},
        {"3.40282347e-39", 3.40282347e-39f},
        {"1e-50", 0.0f},
        {"1e-99999999999999999999", 0.0f},
        {"0.000000000000000000000000000000000000000000000000001e-999", 0.0f},
        {"0e99999", 0.0f},
        {"0.00000000000000000000000000000000000000000000000001", 0.0f},
    };
    for (const auto& c : cases) {
        // The token is the third value of the first row, so it lands in entries[2].
        const auto lut = parse_lut_text("LUT_1D_SIZE 2\n0 0 " + std::string(c.token) + "\n0 0 0\n");
        ASSERT_TRUE(lut) << c.token << ": " << lut.error().text();
        // An exact comparison on purpose: a result that is one float off the correctly rounded
        // value fails.
        EXPECT_EQ(lut->data->entries[2], c.value) << c.token;
    }
    // a value that underflows keeps its sign
    const auto negative = parse_lut_text("LUT_1D_SIZE 2\n0 0 -1e-50\n0 0 0\n");
    ASSERT_TRUE(negative);
    // Needs signbit, because -0.0f == 0.0f and an equality check would not see a lost sign.
    EXPECT_TRUE(std::signbit(negative->data->entries[2]));
}

TEST(LutTextHostile, KeywordsAndLayout) {
    // A line whose first token is a number word matches no keyword before the table.
    const auto words = parse_lut_text("nan\ninf 1 2 3\nLUT_3D_SIZE 2\n" + zero_rows(8));
    EXPECT_TRUE(words) << words.error().text();

    // Titles, comments, blank lines, CR LF line ends, unknown keywords and trailing comments.
    const std::string text =
        "\xEF\xBB\xBF# made by hand\r\n"
        "TITLE \"first\"\r\n"
        "LUT_3D_SIZE 2 # two\r\n"
        "\r\n"
        "VENDOR_KEYWORD 1 2 3\r\n"
        "TITLE  \"\"Grade A\"   # the note\r\n"
        "\t\r\n" +
        zero_rows(7) + "1 1 1\r\n\r\n# done\r\n   \r\n";
    const auto lut = parse_lut_text(text);
    ASSERT_TRUE(lut) << lut.error().text();
    // The later title wins. The comment is cut first, then the blanks around the rest go, then the
    // quotes at both ends, two in front and one behind.
    EXPECT_EQ(lut->data->title, "Grade A");
    EXPECT_EQ(lut->data->cube_size, 2u);
    // The eighth row ends in CR LF, so the carriage return must not become part of its last value.
    // Blank and comment lines behind the rows are no fault.
    EXPECT_EQ(lut->data->entries.back(), 1.0f);

    // A title without a value is no error and leaves the title empty.
    const auto no_title = parse_lut_text("TITLE\n" + cube2);
    ASSERT_TRUE(no_title);
    EXPECT_EQ(no_title->data->title, "");
    const auto quotes_only = parse_lut_text("TITLE \"\"\"\n" + cube2);
    ASSERT_TRUE(quotes_only);
    EXPECT_EQ(quotes_only->data->title, "");
    // Without a blank the first token is TITLE"x", which is an unknown keyword and is skipped.
    const auto not_a_title = parse_lut_text("TITLE\"x\"\n" + cube2);
    ASSERT_TRUE(not_a_title);
    EXPECT_EQ(not_a_title->data->title, "");
}

TEST(LutTextHostile, LongTitlesKeepTheirFirst256Characters) {
    // 300 characters of one, two, three and four bytes; the cut falls behind a whole one.
    std::string title;
    // One, two, three and four bytes long, so each round of four adds 10 bytes.
    const char* characters[] = {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x8E\xA8"};
    std::string expected;
    for (int i = 0; i < 300; ++i) {
        title += characters[i % 4];
        // The first 256 characters are 64 rounds, or 640 of the title's 750 bytes. A limit counted
        // in bytes would give a shorter title.
        if (i < 256) expected += characters[i % 4];
    }
    const auto lut = parse_lut_text("TITLE \"" + title + "\"\n" + cube2);
    ASSERT_TRUE(lut) << lut.error().text();
    EXPECT_EQ(lut->data->title, expected);

    // A "#" inside a title ends it; a later TITLE replaces an earlier one.
    const auto hash = parse_lut_text("TITLE \"Look #3\"\nTITLE Final # cut\n" + cube2);
    ASSERT_TRUE(hash);
    EXPECT_EQ(hash->data->title, "Final");
    // The comment starts at the "#" even between quotes, which leaves "Look with an opening quote
    // and a trailing blank, and both are removed.
    const auto cut = parse_lut_text("TITLE \"Look #3\"\n" + cube2);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->data->title, "Look");
}

// The key depends on the bytes of the text, not on the table read from them: a byte-order mark
// changes the key and leaves the entries equal.
TEST(LutTextHostile, TheKeyCoversEveryByte) {
    const std::string text = "LUT_3D_SIZE 2\n" + test::identity_rows(2);
    const auto plain = parse_lut_text(text);
    const auto again = parse_lut_text(std::string(text));
    const auto marked = parse_lut_text("\xEF\xBB\xBF" + text);
    ASSERT_TRUE(plain && again && marked);
    EXPECT_EQ(plain->key, again->key);
    EXPECT_NE(plain->key, marked->key);
    EXPECT_EQ(plain->data->entries, marked->data->entries);
    // The text is kept as it came, with the mark, so hashing it again gives the same key.
    EXPECT_EQ(*marked->text, "\xEF\xBB\xBF" + text);
    EXPECT_EQ(*plain->text, text);

    // the key is the BLAKE3 of the bytes as b3sum computes it
    base::test::ScratchDir dir;
    base::test::write_file(dir / "marked.cube", *marked->text);
    // Without names the tool prints just the digest and a line feed. It has to be installed for
    // this test to pass.
    const auto b3sum =
        base::test::run_command("b3sum --no-names " + (dir / "marked.cube").string());
    ASSERT_EQ(b3sum.status, 0);
    std::string hex;
    for (const std::uint8_t byte : marked->key) {
        // Two digits and the terminating zero.
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", byte);
        hex += digits;
    }
    EXPECT_EQ(b3sum.output, hex + "\n");
}

TEST(LutTextHostile, TheSizeLimitIsExact) {
    // Everything behind the "#" is a comment, so the padding brings the text to the limit without
    // touching the table.
    std::string text = cube2 + "#";
    text.resize(lut_text_limit, 'x');
    const auto at_limit = parse_lut_text(text);
    ASSERT_TRUE(at_limit) << at_limit.error().text();
    EXPECT_EQ(at_limit->text->size(), lut_text_limit);

    // one byte more is refused before anything is read, even a byte that is not UTF-8
    text.push_back('\xFF');
    // The limit is 96 * 1024 * 1024 bytes. If the encoding were checked first, the message would
    // be that the file is not text.
    EXPECT_EQ(outcome(text), "the colour lookup table is larger than 100663296 bytes");
}

// Damaged copies of a valid text: each gives a table that keeps every invariant, or an error.
TEST(LutTextHostile, DamagedTextsGiveATableOrAnError) {
    // Uses both sizes, all the range keywords, a title with a two-byte character, a comment and a
    // byte-order mark, so that edits can hit each of these. Its 3 shaper rows and 8 cube rows make
    // 33 floats.
    const std::string valid =
        "\xEF\xBB\xBFTITLE \"t\xC3\xA9st\"\nLUT_1D_SIZE 3\nLUT_3D_SIZE 2\n"
        "LUT_1D_INPUT_RANGE -0.5 1.5\nDOMAIN_MIN 0 0 0\nDOMAIN_MAX 1 1 1\n"
        "LUT_3D_INPUT_RANGE 0 1 # cube\n0 0 0\n0.5 0.5 0.5\n1 1 1\n" +
        test::identity_rows(2);
    // Characters that mean something in the format, plus the two halves of a two-byte character
    // and a byte that UTF-8 does not allow.
    const char alphabet[] = "0123456789+-.eE \t\r\n#\"xnaifINF\xC3\xA9\xFF";
    // A fixed seed, so a failing round comes back in the next run.
    std::mt19937 random(6113);
    std::uniform_int_distribution<int> edits(1, 4);
    std::uniform_int_distribution<int> kind(0, 3);
    // sizeof counts the terminating zero, so the last index is sizeof - 2 and no zero byte is
    // inserted.
    std::uniform_int_distribution<std::size_t> letter(0, sizeof alphabet - 2);
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text = valid;
        for (int e = edits(random); e > 0; --e) {
            // Built anew for each edit, because the last one may have changed the length. The end
            // itself is included: inserting there appends.
            const std::size_t at =
                std::uniform_int_distribution<std::size_t>(0, text.size())(random);
            switch (kind(random)) {
                case 0:
                    text.insert(text.begin() + at, alphabet[letter(random)]);
                    break;
                case 1:
                    // Guards the end position, which is the only one there is when an earlier edit
                    // has emptied the text.
                    if (at < text.size()) text[at] = alphabet[letter(random)];
                    break;
                case 2:
                    if (at < text.size()) text.erase(at, 1);
                    break;
                default:
                    // Cuts the text off at this point. As at is at most the size, this does not
                    // lengthen it, and 0 leaves an empty text.
                    text.resize(at);
                    break;
            }
        }
        const auto lut = parse_lut_text(text);
        if (!lut) {
            // Four edits add at most four bytes, so the size limit is out of reach and this is the
            // one kind of error to expect.
            EXPECT_TRUE(std::holds_alternative<ColourError::LutUnreadable>(lut.error().value));
            continue;
        }
        ++accepted;
        const CubeLutData& d = *lut->data;
        ASSERT_TRUE(d.shaper_size > 0 || d.cube_size > 0) << text;
        ASSERT_TRUE(d.shaper_size == 0 || (d.shaper_size >= 2 && d.shaper_size <= 65536));
        ASSERT_TRUE(d.cube_size == 0 || (d.cube_size >= 2 && d.cube_size <= 129));
        const std::size_t n = d.cube_size;
        // n is a size_t so that the cube is computed in that type. An absent table has size 0 and
        // adds nothing to the sum.
        ASSERT_EQ(d.entries.size(), 3 * (d.shaper_size + n * n * n)) << text;
        // Written as <= inside ASSERT_TRUE, which is false for NaN as well as for values that are
        // too large.
        for (const float v : d.entries) ASSERT_TRUE(std::fabs(v) <= 1e6f) << text;
        for (int c = 0; c < 3; ++c) ASSERT_GT(d.input_hi[c], d.input_lo[c]) << text;
        // Holds for shaper-only tables too, so the cube range must be valid even when there is no
        // cube.
        ASSERT_GT(d.cube_hi, d.cube_lo) << text;
        ASSERT_EQ(*lut->text, text);
        // The check runs through both tables, whichever of them the damaged text still has.
        for (const float v : lut->map_color({0.25f, 0.5f, 0.75f})) ASSERT_TRUE(std::isfinite(v));
    }
    // Makes sure that the checks on accepted tables really ran. If the edits broke nearly every
    // text, the loop alone would still pass.
    EXPECT_GT(accepted, 100);
}

}  // namespace
}  // namespace color
