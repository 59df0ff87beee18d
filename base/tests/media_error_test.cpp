#include "base/media_error.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace base {
namespace {

TEST(MediaError, DisplayTextsCarryTheKindPrefix) {
    struct Case {
        MediaError error;
        std::string text;
    };
    const Case cases[] = {
        {MediaError::cancelled(), "cancelled"},
        {MediaError::encode(""), "encoder: "},
        {MediaError::limit("5 bytes is more than 4"), "over a limit: 5 bytes is more than 4"},
        {MediaError::codec_unavailable("hevc"), "the operating system has no codec for this: hevc"},
        {MediaError::helper("gone"), "codec helper: gone"},
        {MediaError::audio(AudioError::no_device()), "audio: no audio device"},
        {MediaError::audio(AudioError::with_detail(AudioErrorKind::Device, "busy")),
         "audio: audio device: busy"},
        {MediaError::audio(AudioError::cancelled()), "audio: cancelled"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.error.text(), c.text);
}

TEST(MediaError, IoCarriesTheSystemMessageAndCode) {
    const MediaError error = IoError::from_errno(ENOENT);
    EXPECT_EQ(error.kind(), MediaErrorKind::Io);
    EXPECT_EQ(error.text(), std::string("file error: ") + std::strerror(ENOENT) + " (os error 2)");
    ASSERT_NE(error.io_error(), nullptr);
    EXPECT_EQ(error.io_error()->os_code(), ENOENT);
}

TEST(MediaError, CauseChain) {
    const auto audio = MediaError::audio(AudioError::io(IoError::from_errno(EACCES)));
    ASSERT_NE(audio.audio_error(), nullptr);
    ASSERT_NE(audio.audio_error()->io_error(), nullptr);
    EXPECT_EQ(audio.audio_error()->io_error()->os_code(), EACCES);
    EXPECT_EQ(audio.io_error(), nullptr);

    const auto parse = MediaError::parse("x");
    EXPECT_EQ(parse.io_error(), nullptr);
    EXPECT_EQ(parse.audio_error(), nullptr);
}

TEST(MediaError, DebugFormQuotesTheDetail) {
    EXPECT_EQ(MediaError::limit("a \"b\"\n").debug(), "Limit(\"a \\\"b\\\"\\n\")");
    EXPECT_EQ(MediaError::cancelled().debug(), "Cancelled");
    EXPECT_EQ(MediaError::audio(AudioError::no_device()).debug(), "Audio(NoDevice)");
}

}  // namespace
}  // namespace base
