// The caption formats' own rules: timestamps, markup, the readers' cues and the writers' bytes.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "caption_testing.hpp"
#include "interchange/caption_text.hpp"
#include "interchange/caption_time.hpp"
#include "interchange/subrip.hpp"
#include "interchange/webvtt.hpp"

namespace interchange {
namespace {

using base::MediaError;
using base::Time;
using test::Captions;
using test::cue;

// A time has two or three fields between colons and at most three digits after a comma or point;
// minutes stop at 59 even when no hours stand before them. "01:02.5" is 62.5 seconds, thus 125/2.
// White space is accepted around the time but not inside it. At the upper end "100:00:00.999"
// passes and "100:00:01" does not.
TEST(CaptionTime, Reading) {
    const std::pair<const char*, std::optional<Time>> cases[] = {
        {"00:01:02,500", Time{125, 2}},
        {"01:02.5", Time{125, 2}},
        {"100:00:00.999", Time{360000999, 1000}},
        {"0:059:059", Time{3599, 1}},
        {"1:2:3", Time{3723, 1}},
        {"00:00:01,5", Time{3, 2}},
        {"00:00:02,250", Time{9, 4}},
        {" \u00a000:00:01.05\t", Time{21, 20}},
        {"059:59.1", Time{35991, 10}},
        {"999:00", std::nullopt},
        {"00:01:02.5000", std::nullopt},
        {"00:00:01,", std::nullopt},
        {"61:00", std::nullopt},
        {"00:60:00", std::nullopt},
        {"1:00:00:00", std::nullopt},
        {"+1:00", std::nullopt},
        {"5.000", std::nullopt},
        {"100:00:01", std::nullopt},
        {"1000:00:00", std::nullopt},
        {"", std::nullopt},
        {":", std::nullopt},
        {"1::2", std::nullopt},
        {"00:00:01,5.5", std::nullopt},
        {"00:00 :01", std::nullopt},
        {"\u0661:00", std::nullopt},  // Arabic-Indic digit one
    };
    for (const auto& [text, expected] : cases) {
        const auto got = parse_caption_time(text);
        EXPECT_EQ(got.has_value(), expected.has_value()) << text;
        // Numerator and denominator are compared apart, so an equal but unreduced fraction such as
        // 250/4 would fail. Asking for both values keeps a mismatch from dereferencing an empty
        // optional.
        if (got && expected) {
            EXPECT_EQ(got->num, expected->num) << text;
            EXPECT_EQ(got->den, expected->den) << text;
        }
    }
}

// Times are rounded to the nearest millisecond with halves going up: 1/2000 s is 0.5 ms and gives
// 001, while 1/2001 s gives 000. The rounding carries through the fields, so 3599.9995 s becomes
// one full hour. Negative times become zero. The last two rows share one text because INT64_MAX
// seconds is held to INT64_MAX milliseconds.
TEST(CaptionTime, Writing) {
    const std::tuple<Time, const char*, const char*> cases[] = {
        {Time{0, 1}, "00:00:00,000", "00:00:00.000"},
        {Time{125, 2}, "00:01:02,500", "00:01:02.500"},
        {Time{-5, 1}, "00:00:00,000", "00:00:00.000"},
        {Time{1, 3}, "00:00:00,333", "00:00:00.333"},
        {Time{2, 3}, "00:00:00,667", "00:00:00.667"},
        {Time{1, 2000}, "00:00:00,001", "00:00:00.001"},
        {Time{1, 2001}, "00:00:00,000", "00:00:00.000"},
        {Time{7199999, 2000}, "01:00:00,000", "01:00:00.000"},  // half a ms less than an hour
        {Time{360000, 1}, "100:00:00,000", "100:00:00.000"},
        {Time{INT64_MAX, 1}, "2562047788015:12:55,807", "2562047788015:12:55.807"},
        {Time{INT64_MAX, 1000}, "2562047788015:12:55,807", "2562047788015:12:55.807"},
    };
    for (const auto& [time, srt, vtt] : cases) {
        EXPECT_EQ(format_caption_time(time, ','), srt);
        EXPECT_EQ(format_caption_time(time, '.'), vtt);
    }
}

// Markup is removed before entities are decoded, and decoding runs once: "&lt;b&gt;" survives as
// "<b>", and "&amp;lt;" ends as "&lt;". A "<" or "{\" that is not closed drops the rest of the
// text. Braces without a backslash right after the "{" are ordinary text, and "&copy;", which is
// not decoded, stays as written.
TEST(CaptionText, CleaningAndEscaping) {
    const std::pair<const char*, const char*> cleaned[] = {
        {"<i>Hello</i> {\\an8}there &amp;lt;", "Hello there &lt;"},
        {"&lt;b&gt;", "<b>"},
        {"x < y", "x "},
        {"a {\\pos(1,2) b", "a "},
        {"{b} {x\\y}", "{b} {x\\y}"},
        {"{{\\an8}x", "{x"},
        {"a&nbsp;b &copy; &amp;amp;", "a\u00a0b &copy; &amp;"},
        {"no > tag", "no > tag"},
        {"&&lt;;", "&<;"},
        {"", ""},
    };
    for (const auto& [in, out] : cleaned) EXPECT_EQ(clean_caption_text(in), out) << in;
    // Quotes are left alone, and an entity already in the text has its "&" escaped again, so that
    // decoding once gives back the same text.
    EXPECT_EQ(escape_caption_text("A & <B> \"q\" 'r' &amp;"),
              "A &amp; &lt;B&gt; \"q\" 'r' &amp;amp;");
}

// The example of two captions, one with a speaker and one of two lines.
const Captions example = {cue(1000, 2500, "Hello", "Host"),
                          cue(3000, 4000, "A & B\nsecond line")};

// Sets the formats side by side: SubRip numbers its cues, uses a decimal comma and writes the
// speaker as a prefix with "&" untouched; WebVTT has a header, a decimal point, a voice span and
// escaped text. In both, a blank line closes each cue, the last one included.
TEST(CaptionWriting, TheExamplesBytes) {
    EXPECT_EQ(write_subrip(example),
              "1\n00:00:01,000 --> 00:00:02,500\nHost: Hello\n\n"
              "2\n00:00:03,000 --> 00:00:04,000\nA & B\nsecond line\n\n");
    EXPECT_EQ(write_webvtt(example),
              "WEBVTT\n\n00:00:01.000 --> 00:00:02.500\n<v Host>Hello\n\n"
              "00:00:03.000 --> 00:00:04.000\nA &amp; B\nsecond line\n\n");
}

TEST(CaptionWriting, EdgeCases) {
    EXPECT_EQ(write_subrip({}), "");
    EXPECT_EQ(write_webvtt({}), "WEBVTT\n\n");
    // Text of white space alone is written as one empty line, which with the separating blank line
    // gives three line feeds after the times.
    const Captions blank = {cue(0, 1000, " \n\t")};
    EXPECT_EQ(write_subrip(blank), "1\n00:00:00,000 --> 00:00:01,000\n\n\n");
    EXPECT_EQ(write_webvtt(blank), "WEBVTT\n\n00:00:00.000 --> 00:00:01.000\n\n\n");
    // The empty line inside the text is left out, because a blank line would end the cue there. CR
    // LF becomes a line feed, a lone CR stays, the empty speaker writes no prefix, and the start
    // of -20 ms becomes zero.
    const Captions lines = {cue(-20, 1, "  a  \r\n\r\n b\r\nc\rd", "")};
    EXPECT_EQ(write_subrip(lines), "1\n00:00:00,000 --> 00:00:00,001\n  a  \n b\nc\rd\n\n");
    EXPECT_EQ(write_webvtt(lines), "WEBVTT\n\n00:00:00.000 --> 00:00:00.001\n  a  \n b\nc\rd\n\n");
    // Only WebVTT escapes, and it does so in the speaker too, since a raw ">" there would close
    // the voice span early.
    const Captions angle = {cue(0, 1000, "x < y", "A<B")};
    EXPECT_EQ(write_subrip(angle), "1\n00:00:00,000 --> 00:00:01,000\nA<B: x < y\n\n");
    EXPECT_EQ(write_webvtt(angle), "WEBVTT\n\n00:00:00.000 --> 00:00:01.000\n<v A&lt;B>x &lt; y\n\n");
}

// A speaker cannot end its cue: its line breaks and other control characters become spaces.
TEST(CaptionWriting, ASpeakersControlCharactersBecomeSpaces) {
    // Each control character gives one space: the two line feeds give two, and CR, U+0001, U+007F
    // and U+0085 give four, though the last takes two bytes in UTF-8.
    const Captions captions = {cue(0, 1000, "Hi", "A\n\nB\r\x01\x7f\u0085C"), cue(2000, 3000, "Bye")};
    EXPECT_EQ(write_webvtt(captions),
              "WEBVTT\n\n00:00:00.000 --> 00:00:01.000\n<v A  B    C>Hi\n\n"
              "00:00:02.000 --> 00:00:03.000\nBye\n\n");
    EXPECT_EQ(write_subrip(captions),
              "1\n00:00:00,000 --> 00:00:01,000\nA  B    C: Hi\n\n"
              "2\n00:00:02,000 --> 00:00:03,000\nBye\n\n");
    // Were the line feeds kept, the blank line would end the first cue inside the speaker's name.
    // The second cue shows that what follows is still found.
    EXPECT_EQ(read_webvtt(write_webvtt(captions), {}),
              (Captions{cue(0, 1000, "Hi", "A  B    C"), cue(2000, 3000, "Bye")}));
    EXPECT_EQ(read_subtitles(write_subrip(captions), {}),
              (Captions{cue(0, 1000, "A  B    C: Hi"), cue(2000, 3000, "Bye")}));
}

// Bytes of a speaker that are not UTF-8 are written as they are; a control character right
// after one still becomes a space.
TEST(CaptionWriting, ASpeakersOtherBytesStayAsTheyAre) {
    // The byte C3 opens a two-byte sequence, yet the line feed after it must not be taken as its
    // second byte. The other broken sequences stop before "x" and at the end of the name, where a
    // decoder could read too far.
    const Captions captions = {cue(0, 1000, "Hi", "A\xff\xc3\n\xe2\x82x\xf0\x9f\x98")};
    EXPECT_EQ(write_webvtt(captions),
              "WEBVTT\n\n00:00:00.000 --> 00:00:01.000\n<v A\xff\xc3 \xe2\x82x\xf0\x9f\x98>Hi\n\n");
    EXPECT_EQ(write_subrip(captions),
              "1\n00:00:00,000 --> 00:00:01,000\nA\xff\xc3 \xe2\x82x\xf0\x9f\x98: Hi\n\n");
}

using Read = std::expected<Captions, MediaError>;

// A timing line makes a cue, which then runs to the next blank line; the line before it is
// optional and its content is ignored. Blocks that cannot be read are dropped and the reading goes
// on, so the parse error in these rows appears when no cue is left. An end before the start is
// raised to it: 5 s to 2 s becomes 5 s to 5 s.
TEST(SubRipReading, Cues) {
    const std::pair<const char*, Read> cases[] = {
        {"1\n00:00:01,000 --> 00:00:02,000\nHello\n\n2\n00:00:03,000 --> 00:00:04,000\nBye\n",
         Captions{cue(1000, 2000, "Hello"), cue(3000, 4000, "Bye")}},
        // without numbers, and any text as the number
        {"00:00:01,000 --> 00:00:02,000\nHello\n\nfirst!\n00:00:03,000 --> 00:00:04,000\nBye",
         Captions{cue(1000, 2000, "Hello"), cue(3000, 4000, "Bye")}},
        // a timing line followed at once by a blank line
        {"1\n00:00:01,000 --> 00:00:02,000\n\n2\n00:00:03,000 --> 00:00:04,000\nBye",
         Captions{cue(1000, 2000, ""), cue(3000, 4000, "Bye")}},
        // cues not separated by a blank line are one
        {"1\n00:00:01,000 --> 00:00:02,000\nHello\n2\n00:00:03,000 --> 00:00:04,000\nBye",
         Captions{cue(1000, 2000, "Hello\n2\n00:00:03,000 --> 00:00:04,000\nBye")}},
        // settings after the end; nothing after the arrow skips the cue and its lines
        {"00:00:01,000 --> 00:00:02,000 X1:100 X2:600\nA\n\n00:00:03,000 -->\nB\nC\n\nx\n"
         "00:00:05.000 --> 00:00:06.000\nD",
         Captions{cue(1000, 2000, "A"), cue(5000, 6000, "D")}},
        // an end before the start
        {"00:00:05,000 --> 00:00:02,000\nA", Captions{cue(5000, 5000, "A")}},
        // CR LF, lone CR, a byte-order mark, trailing white space and markup
        {"\xEF\xBB\xBF" "1\r\n00:00:01,000 --> 00:00:02,000\r\n<i>A</i>  \r\n{\\an8}B\u3000\r\rx\r"
         "00:00:02,000-->00:00:03,000\rC",
         Captions{cue(1000, 2000, "A\nB"), cue(2000, 3000, "C")}},
        // a line without a timing line after it drops both
        {"junk\nmore junk\n00:00:01,000 --> 00:00:02,000\nA", Captions{cue(1000, 2000, "A")}},
        {"junk\n\n00:00:01,000 --> 00:00:02,000\nA", Captions{cue(1000, 2000, "A")}},
        {"lonely", std::unexpected(MediaError::parse("no captions were found"))},
        {"", std::unexpected(MediaError::parse("no captions were found"))},
        {"\n \n\t\n", std::unexpected(MediaError::parse("no captions were found"))},
        {"1\n00:00:01,000 --> 61:00\nA", std::unexpected(MediaError::parse("no captions were found"))},
        // WebVTT's voice spans are markup here
        {"00:00:01.000 --> 00:00:02.000\n<v Host>Hi", Captions{cue(1000, 2000, "Hi")}},
    };
    // The input is printed on a mismatch, as the rows have no names to tell them apart.
    for (const auto& [text, expected] : cases) EXPECT_EQ(read_subtitles(text, {}), expected) << text;
}

// The first line that is not blank must begin with "WEBVTT" in capitals with no white space before
// it, though more characters may follow. Blocks that open with NOTE, STYLE or REGION are skipped
// by prefix, so "NOTES" is skipped too. A line of spaces does not end a block and adds nothing to
// the text: "A\n \nB" reads as "A\nB".
TEST(WebVttReading, Cues) {
    // The speaker is the name in the first voice span, with entities decoded and classes such as
    // ".loud" left out; a blank name gives no speaker. Later voice tags merely vanish from the
    // text, and a tag that is not closed gives neither text nor speaker.
    const std::pair<const char*, Read> cases[] = {
        {"WEBVTT\n\n00:01.000 --> 00:02.000\nHello\n\n00:00:03,000 --> 00:00:04,000\nBye\n",
         Captions{cue(1000, 2000, "Hello"), cue(3000, 4000, "Bye")}},
        // header forms
        {"WEBVTT - Interview\nKind: captions\n\n00:01.000 --> 00:02.000\nA",
         Captions{cue(1000, 2000, "A")}},
        {"WEBVTTX\n\n00:01.000 --> 00:02.000\nA", Captions{cue(1000, 2000, "A")}},
        {"\n\n\n \n\nWEBVTT\n\n00:01.000 --> 00:02.000\nA", Captions{cue(1000, 2000, "A")}},
        {" WEBVTT\n\n00:01.000 --> 00:02.000\nA",
         std::unexpected(MediaError::parse("not a WebVTT file"))},
        {"webvtt\n\n00:01.000 --> 00:02.000\nA",
         std::unexpected(MediaError::parse("not a WebVTT file"))},
        {"", std::unexpected(MediaError::parse("not a WebVTT file"))},
        {" \n\n \n", std::unexpected(MediaError::parse("not a WebVTT file"))},
        // the first cue without a blank line after the header is part of it
        {"WEBVTT\n00:01.000 --> 00:02.000\nA",
         std::unexpected(MediaError::parse("no captions were found"))},
        // NOTE, STYLE and REGION blocks, even with a timing line
        {"WEBVTT\n\nNOTE 00:01.000 --> 00:02.000\n\nNOTES\n00:01.000 --> 00:02.000\nA\n\n"
         "STYLE\n::cue { color: red }\n\nREGION\nid:r\n\n00:03.000 --> 00:04.000\nB",
         Captions{cue(3000, 4000, "B")}},
        // identifiers, blank lines inside a cue, and a lone identifier block
        {"WEBVTT\n\nintro\n   \n00:01.000 --> 00:02.000\nA\n \nB\n\nlonely\n\n\n"
         "00:03.000 --> 00:04.000 align:start\nC",
         Captions{cue(1000, 2000, "A\nB"), cue(3000, 4000, "C")}},
        {"WEBVTT\n\nid\nnot a timing line\nA", std::unexpected(MediaError::parse("no captions were found"))},
        {"WEBVTT\n\n00:01.000 --> 00:02.000 \n\n\n00:03.000 --> 00:04.000\nB",
         Captions{cue(1000, 2000, ""), cue(3000, 4000, "B")}},
        // voice spans
        {"WEBVTT\n\n00:01.000 --> 00:02.000\n<v Host>Hi", Captions{cue(1000, 2000, "Hi", "Host")}},
        {"WEBVTT\n\n00:01.000 --> 00:02.000\n<v.loud Second Guest>Hi",
         Captions{cue(1000, 2000, "Hi", "Second Guest")}},
        {"WEBVTT\n\n00:01.000 --> 00:02.000\n<v.loud>Hi", Captions{cue(1000, 2000, "Hi")}},
        {"WEBVTT\n\n00:01.000 --> 00:02.000\n<v   >Hi", Captions{cue(1000, 2000, "Hi")}},
        {"WEBVTT\n\n00:01.000 --> 00:02.000\n<v Host", Captions{cue(1000, 2000, "")}},
        {"WEBVTT\n\n00:01.000 --> 00:02.000\n<i>x</i>\n<v A>one\n<v B>two</v>",
         Captions{cue(1000, 2000, "x\none\ntwo", "A")}},
        {"WEBVTT\n\n00:01.000 --> 00:02.000\n<v A&lt;B &amp; C>x &lt; y",
         Captions{cue(1000, 2000, "x < y", "A<B & C")}},
        // an unreadable time skips the block only
        {"WEBVTT\n\n00:01.000 --> 00:60.000\nA\n\n00:03.000 --> 00:04.000\nB",
         Captions{cue(3000, 4000, "B")}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(read_webvtt(text, {}), expected) << text;
}

TEST(CaptionReading, WrittenFormsReadBack) {
    // SubRip keeps "<" unescaped: it reads back as the start of markup, as in other readers.
    EXPECT_EQ(read_subtitles(write_subrip(example), {}),
              (Captions{cue(1000, 2500, "Host: Hello"), cue(3000, 4000, "A & B\nsecond line")}));
    // WebVTT returns the speaker as a field and undoes its escaping, so the list comes back
    // unchanged, unlike SubRip's above.
    EXPECT_EQ(read_webvtt(write_webvtt(example), {}), example);
    // The unclosed "<" takes the rest of the text with it, while the space before it stays.
    EXPECT_EQ(read_subtitles(write_subrip({{cue(0, 1, "x < y")}}), {}), (Captions{cue(0, 1, "x ")}));
}

}  // namespace
}  // namespace interchange
