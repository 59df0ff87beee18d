/*
 * Runs a table of FFmpeg error codes through map_decoder_error and the three predicates that
 * classify a code, checking the message and the class of each.
 */
#include "decode/decoder_error.hpp"

extern "C" {
#include <libavutil/error.h>
}

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace audio {
namespace {

TEST(MapDecoderError, FfmpegCodesInTheDecodersTerms) {
    const auto io = [](int e) { return "file error: " + base::IoError::from_errno(e).text(); };
    struct Case {
        int code;
        std::string text;
        // The three flags are independent. End of file only ends the loop, invalid data counts as
        // damage both on read and on decode, and the errno codes count as damage on decode alone.
        bool ends_loop;
        bool damaged_read;
        bool damaged_decode;
    };
    const Case cases[] = {
        {AVERROR_EOF, "damaged audio data: file ends early", true, false, false},
        {AVERROR(EIO), io(EIO), false, false, true},
        {AVERROR(ENOENT), io(ENOENT), false, false, true},
        {AVERROR(EINVAL), io(EINVAL), false, false, true},
        {AVERROR_INVALIDDATA, "damaged audio data: Invalid data found when processing input", false,
         true, true},
        {AVERROR_DECODER_NOT_FOUND, "not a supported audio format: Decoder not found", false, false,
         false},
        {AVERROR_DEMUXER_NOT_FOUND, "not a supported audio format: Demuxer not found", false, false,
         false},
        {AVERROR_PATCHWELCOME,
         "not a supported audio format: Not yet implemented in FFmpeg, patches welcome", false,
         false, false},
        {AVERROR_BUG, "damaged audio data: Internal bug, should not have happened", false, false,
         false},
        {AVERROR_EXTERNAL, "damaged audio data: Generic error in an external library", false, false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(map_decoder_error(c.code).text(), c.text);
        EXPECT_EQ(is_end_of_input(c.code), c.ends_loop);
        EXPECT_EQ(is_damaged_read(c.code), c.damaged_read);
        EXPECT_EQ(is_damaged_decode(c.code), c.damaged_decode);
    }
    // The text alone would not show that the system error is kept as a value. AVERROR negates
    // errno, so os_code must give back the positive EIO. The ASSERT guards the dereference on the
    // next line.
    ASSERT_NE(map_decoder_error(AVERROR(EIO)).io_error(), nullptr);
    EXPECT_EQ(map_decoder_error(AVERROR(EIO)).io_error()->os_code(), EIO);
}

}  // namespace
}  // namespace audio
