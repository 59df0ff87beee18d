/*
 * Checks the conversion between frame counts and timecode text in both directions, and the text of
 * frame rates, first with fixed tables and then against libavutil. The tables pin down the
 * corners: sign, drop-frame gaps, odd rates, capped hours and the order in which parse errors are
 * found. The parameterized test walks a day frame by frame, with oracle_blocks() supplying rate,
 * numbering and starting hour. There both implementations must write the same text for a frame and
 * read that frame back from it.
 */
#include "base/timecode.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/timecode.h>
}

namespace base {

namespace {

using E = TimecodeError;

// Turns a result into text, so that one EXPECT_EQ covers values and errors and a failure names the
// error. The error's numeric value indexes the table, so the names must keep the order of
// TimecodeError's enumerators.
std::string describe(const std::expected<int64_t, TimecodeError>& result) {
    static const char* const names[] = {"Malformed", "OutOfRange", "DroppedNumber",
                                        "NotDropFrameRate"};
    return result ? "frame " + std::to_string(*result)
                  : names[static_cast<std::size_t>(result.error())];
}

struct Rate {
    uint32_t num, den;
};
// Drop-frame numbering skips the numbers 00 and 01 at the start of a minute, except in minutes
// divisible by ten, so ten minutes hold 18000 - 9 * 2 = 17982 frames.
constexpr Rate ntsc{30000, 1001};
// At twice the rate twice as many numbers are skipped: frame 3599 is 00:00:59;59 and frame 3600 is
// 00:01:00;04.
constexpr Rate ntsc60{60000, 1001};

TEST(Timecode, Format) {
    struct Case {
        int64_t frames;
        Rate rate;
        bool drop;
        const char* text;
    };
    // The drop flag is only a request: at 24000/1001 it changes nothing and the last separator
    // stays a colon. The frame field has at least two digits and grows when the number needs it,
    // as in :105.
    const Case cases[] = {
        {0, {25, 1}, false, "00:00:00:00"},
        {-1, {25, 1}, false, "-00:00:00:01"},
        {1799, ntsc, true, "00:00:59;29"},
        {1800, ntsc, true, "00:01:00;02"},
        {17982, ntsc, true, "00:10:00;00"},
        {107892, ntsc, true, "01:00:00;00"},
        {-1800, ntsc, true, "-00:01:00;02"},
        {1800, ntsc, false, "00:01:00:00"},
        {3599, ntsc60, true, "00:00:59;59"},
        {3600, ntsc60, true, "00:01:00;04"},
        {7199, {120000, 1001}, true, "00:00:59;119"},
        {7200, {120000, 1001}, true, "00:01:00;08"},
        {1800, {24000, 1001}, true, "00:01:15:00"},  // 23.976 has no drop-frame numbering
        {90 * 3600 * 25, {25, 1}, false, "90:00:00:00"},
        {int64_t{100} * 3600 * 25, {25, 1}, false, "100:00:00:00"},
        {105, {120, 1}, false, "00:00:00:105"},
        // the smallest count prints the magnitude of the largest, hours capped
        {std::numeric_limits<int64_t>::min(), {25, 1}, false, "-4294967295:37:12:07"},
        {std::numeric_limits<int64_t>::max(), ntsc, true, "4294967295:22:15;29"},
        {3661, {0, 0}, false, "01:01:01:00"},  // 0/0 has timebase 1
        {5, {25, 0}, false, "00:00:00:05"},    // n/0 has the largest timebase
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_timecode(c.frames, c.rate.num, c.rate.den, c.drop), c.text)
            << c.frames << " at " << c.rate.num << "/" << c.rate.den;
    }
}

TEST(Timecode, Parse) {
    struct Case {
        const char* text;
        Rate rate;
        bool drop;
        std::expected<int64_t, TimecodeError> expected;
    };
    const auto fail = [](E e) { return std::unexpected(e); };
    // Missing fields are the leading ones: 12:05 is 12 seconds and 5 frames, 12 * 25 + 5 = 305.
    // Dots and commas separate like colons, so 1.2,3:4 is 3723 seconds and 4 frames, 93079. A
    // semicolon at a rate without drop-frame numbering is an error, while the flag alone with
    // colons has no effect there.
    const Case cases[] = {
        {"00:01:00;02", ntsc, true, 1800},
        {"00:01:00;02", ntsc, false, 1800},  // ";" asks for drop-frame numbering itself
        {"00:10:00;00", ntsc, true, 17982},
        {"01:00:00;00", ntsc, true, 107892},
        {"01:00:00:00", ntsc, true, 107892},
        {"01:00:00:00", ntsc, false, 108000},
        {"00:01:00;04", ntsc60, true, 3600},
        {"00:01:00:00", {24000, 1001}, true, 1440},
        {"0001:02:03:04", {25, 1}, false, 93079},
        {"-00:00:01:00", {25, 1}, false, -25},
        {"+00:00:01:00", {25, 1}, false, 25},
        {" 10 ", {25, 1}, false, 10},
        {"\u00a010\u3000", {25, 1}, false, 10},
        {"12:05", {25, 1}, false, 305},
        {"7", {25, 1}, false, 7},
        {"1.2,3:4", {25, 1}, false, 93079},
        {"00:00:00:105", {120, 1}, false, 105},
        {"00:00:01:00", {0, 0}, false, 1},
        {"99:59:59:9999", {25, 0}, false, int64_t{4294967295} * 359999 + 9999},

        {"00:01:00;00", ntsc, true, fail(E::DroppedNumber)},
        {"00:01:00;01", ntsc, true, fail(E::DroppedNumber)},
        {"00:01:00:01", ntsc, true, fail(E::DroppedNumber)},
        {"00:01:00;03", ntsc60, true, fail(E::DroppedNumber)},
        {"00:01:00;00", {25, 1}, false, fail(E::NotDropFrameRate)},
        {"00:01:00;00", {24000, 1001}, true, fail(E::NotDropFrameRate)},
        {"00:00:00:25", {25, 1}, false, fail(E::OutOfRange)},
        {"00:60:00:00", {25, 1}, false, fail(E::OutOfRange)},
        {"00:00:60:00", {25, 1}, false, fail(E::OutOfRange)},
        {"100:00:00:00", {25, 1}, false, fail(E::OutOfRange)},
        {"00:00:00:01", {0, 0}, false, fail(E::OutOfRange)},
        {"01:02:03:04:05", {25, 1}, false, fail(E::Malformed)},
        {"01::03:04", {25, 1}, false, fail(E::Malformed)},
        {"01:0a:03:04", {25, 1}, false, fail(E::Malformed)},
        {"0001:0002:0003:0004", {25, 1}, false, fail(E::Malformed)},
        {"-", {25, 1}, false, fail(E::Malformed)},
        {"", {25, 1}, false, fail(E::Malformed)},
        {"  ", {25, 1}, false, fail(E::Malformed)},
        {"+-1", {25, 1}, false, fail(E::Malformed)},
        {"00001", {25, 1}, false, fail(E::Malformed)},
        {":01", {25, 1}, false, fail(E::Malformed)},
        {"01:", {25, 1}, false, fail(E::Malformed)},
        {"1 2", {25, 1}, false, fail(E::Malformed)},
        {"\u22121", {25, 1}, false, fail(E::Malformed)},
        // the checks run in order: shape, drop-frame rate, ranges, skipped numbers
        {"01;02;03;0a", {25, 1}, false, fail(E::Malformed)},
        {"99;99", {25, 1}, false, fail(E::NotDropFrameRate)},
        {"00:01:00;30", ntsc, true, fail(E::OutOfRange)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describe(parse_timecode(c.text, c.rate.num, c.rate.den, c.drop)),
                  describe(c.expected))
            << c.text << " at " << c.rate.num << "/" << c.rate.den << (c.drop ? " drop" : "");
    }
}

TEST(Timecode, FrameRateText) {
    struct Case {
        Rate rate;
        const char* text;
    };
    // At most three decimals, trailing zeros cut. Exact halves go to the even digit: 1/16 = 0.0625
    // becomes 0.062, 3/16 = 0.1875 becomes 0.188. With a zero denominator the fraction itself is
    // shown.
    const Case cases[] = {
        {{25, 1}, "25"},          {{30000, 1001}, "29.97"},   {{24000, 1001}, "23.976"},
        {{60000, 1001}, "59.94"}, {{120000, 1001}, "119.88"}, {{50, 2}, "25"},
        {{0, 5}, "0"},            {{1, 16}, "0.062"},         {{3, 16}, "0.188"},
        {{1, 3}, "0.333"},        {{2, 3}, "0.667"},          {{4294967295, 1}, "4294967295"},
        {{4294967295, 2}, "2147483647.5"},                    {{1, 4294967295}, "0"},
        {{25, 0}, "25/0"},        {{0, 0}, "0/0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_frame_rate(c.rate.num, c.rate.den), c.text)
            << c.rate.num << "/" << c.rate.den;
    }
}

// Every frame of a day at 29.97 and 59.94, with and without drop frame, formatted and parsed by
// us and by libavutil (whose frame field has two digits up to 100 frames a second, like ours).
// The day runs as four blocks of six hours each so that the blocks run in parallel.
struct OracleBlock {
    Rate rate;
    bool drop;
    int first_hour;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OracleBlock; without it a parameter would be printed as raw bytes.
void PrintTo(const OracleBlock& b, std::ostream* os) {
    *os << b.rate.num << "/" << b.rate.den << (b.drop ? " drop" : "") << " from hour "
        << b.first_hour;
}

class TimecodeOracle : public testing::TestWithParam<OracleBlock> {};

TEST_P(TimecodeOracle, AgreesWithLibavutil) {
    const auto [rate, drop, first_hour] = GetParam();
    const AVRational av_rate{static_cast<int>(rate.num), static_cast<int>(rate.den)};
    AVTimecode tc;
    // The start frame is 0, so the number given to av_timecode_make_string below counts from
    // midnight, as ours does.
    ASSERT_EQ(av_timecode_init(&tc, av_rate, drop ? AV_TIMECODE_FLAG_DROPFRAME : 0, 0, nullptr), 0);
    // The limits follow the numbering: at 29.97 hour 6 is frame 647352 with drop frame and 648000
    // without. The last block asks for hour 24, which parses because hours may run to 99.
    const auto hour = [&](int h) {
        return parse_timecode(std::to_string(h) + ":00:00:00", rate.num, rate.den, drop);
    };
    const auto begin = hour(first_hour);
    const auto end = hour(first_hour + 6);
    ASSERT_TRUE(begin && end);
    char av_text[AV_TIMECODE_STR_SIZE];
    for (int64_t frame = *begin; frame < *end; ++frame) {
        const std::string text = format_timecode(frame, rate.num, rate.den, drop);
        // The cast to int loses nothing: a day at 60 numbers a second ends at 24 * 216000 =
        // 5184000.
        av_timecode_make_string(&tc, av_text, static_cast<int>(frame));
        // Zeroed so that the message below can print parsed.start even when libavutil refuses the
        // text.
        AVTimecode parsed{};
        // No drop flag is passed here: libavutil takes it from the separator before the frame
        // field, so our separator is tested too.
        const int av_status = av_timecode_init_from_string(&parsed, av_rate, text.c_str(), nullptr);
        const auto ours = parse_timecode(text, rate.num, rate.den, drop);
        // gtest only on a mismatch: a block is millions of frames
        if (text != av_text || av_status != 0 || parsed.start != frame || ours != frame) {
            FAIL() << "frame " << frame << ": ours " << text << " reads back as "
                   << describe(ours) << "; libavutil " << av_text << " reads back as "
                   << parsed.start << " (status " << av_status << ")";
        }
    }
}

std::vector<OracleBlock> oracle_blocks() {
    std::vector<OracleBlock> blocks;
    for (const Rate rate : {ntsc, ntsc60}) {
        for (const bool drop : {true, false}) {
            for (int hour = 0; hour < 24; hour += 6) blocks.push_back({rate, drop, hour});
        }
    }
    return blocks;
}

// Test names may hold only letters, digits and underscores and must be unique, so the rate appears
// as its numerator alone, as in 30000DropFrom6h. Another rate with the same numerator would need
// more in its name.
std::string block_name(const testing::TestParamInfo<OracleBlock>& info) {
    const auto& b = info.param;
    return std::to_string(b.rate.num) + (b.drop ? "Drop" : "NonDrop") + "From" +
           std::to_string(b.first_hour) + "h";
}

INSTANTIATE_TEST_SUITE_P(Day, TimecodeOracle, testing::ValuesIn(oracle_blocks()), block_name);

}  // namespace
}  // namespace base
