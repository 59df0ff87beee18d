/*
 * Checks the two text forms of MediaError and AudioError and the way they carry a cause. text()
 * gives a message that depends on the kind, and debug() gives the kind's name with its payload.
 * The tables for text() hold one row for each kind in enum order, so a row's index serves as its
 * expected kind. An AudioError can sit inside a MediaError, and an IoError inside either one; the
 * tests reach them through audio_error() and io_error().
 */
#include "base/media_error.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace base {
namespace {

TEST(MediaError, DisplayTextOfEveryKind) {
    const IoError missing = IoError::from_errno(ENOENT);
    // The wording of strerror depends on the system, so it is asked for at run time and only the
    // number is spelled out.
    const std::string missing_text = std::string(std::strerror(ENOENT)) + " (os error 2)";
    struct Case {
        MediaError error;
        std::string text;
    };
    // An empty detail still leaves the prefix with its colon and space, as in the encode row.
    const Case cases[] = {
        {MediaError::io(missing), "file error: " + missing_text},
        {MediaError::unsupported("mxf"), "not a supported media format: mxf"},
        {MediaError::damaged("a box is cut short"), "damaged media data: a box is cut short"},
        {MediaError::limit("5 bytes is more than 4"), "over a limit: 5 bytes is more than 4"},
        {MediaError::codec_unavailable("hevc"), "the operating system has no codec for this: hevc"},
        {MediaError::invalid("no track"), "invalid request: no track"},
        {MediaError::parse("1/0"), "could not parse: 1/0"},
        {MediaError::encode(""), "encoder: "},
        {MediaError::decode("the probe stopped"), "decoder: the probe stopped"},
        {MediaError::timeout("reading the file"), "took too long: reading the file"},
        {MediaError::helper("gone"), "codec helper: gone"},
        {MediaError::audio(AudioError::no_device()), "audio: no audio device"},
        {MediaError::image("too wide"), "image: too wide"},
        {MediaError::cancelled(), "cancelled"},
    };
    // Cancelled has to stay the last enumerator for this count to work: its value 13 plus one
    // gives the 14 rows. A kind added before it stops the build until the table gets a row for it.
    static_assert(std::size(cases) == static_cast<std::size_t>(MediaErrorKind::Cancelled) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].error.kind(), static_cast<MediaErrorKind>(i)) << "in kind order";
        EXPECT_EQ(cases[i].error.text(), cases[i].text);
    }
}

TEST(AudioError, DisplayTextOfEveryKind) {
    const IoError denied = IoError::from_errno(EACCES);
    const auto detail = [](AudioErrorKind kind, const char* text) {
        return AudioError::with_detail(kind, text);
    };
    using K = AudioErrorKind;
    struct Case {
        AudioError error;
        std::string text;
    };
    const Case cases[] = {
        {AudioError::io(denied),
         "file error: " + std::string(std::strerror(EACCES)) + " (os error 13)"},
        {detail(K::Unsupported, "caf"), "not a supported audio format: caf"},
        {detail(K::Damaged, "bad frame"), "damaged audio data: bad frame"},
        {detail(K::Limit, "40 channels"), "over a limit: 40 channels"},
        {detail(K::CodecUnavailable, "opus"), "codec not available: opus"},
        {detail(K::Invalid, ""), "invalid request: "},
        {detail(K::Device, "busy"), "audio device: busy"},
        {AudioError::no_device(), "no audio device"},
        {AudioError::permission_denied(), "access to the microphone was not allowed"},
        {detail(K::Encode, "full disk"), "encoder: full disk"},
        {AudioError::cancelled(), "cancelled"},
    };
    // The same rule as for the media kinds, here with 11 rows and Cancelled at 10.
    static_assert(std::size(cases) == static_cast<std::size_t>(AudioErrorKind::Cancelled) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].error.kind(), static_cast<AudioErrorKind>(i)) << "in kind order";
        EXPECT_EQ(cases[i].error.text(), cases[i].text);
        // nested in a media error, behind the audio prefix
        EXPECT_EQ(MediaError::audio(cases[i].error).text(), "audio: " + cases[i].text);
    }
}

TEST(MediaError, IoCarriesTheSystemMessageAndCode) {
    // Initialising with = compiles only while an IoError converts implicitly to a MediaError.
    const MediaError error = IoError::from_errno(ENOENT);
    EXPECT_EQ(error.kind(), MediaErrorKind::Io);
    EXPECT_EQ(error.text(), std::string("file error: ") + std::strerror(ENOENT) + " (os error 2)");
    // A null pointer has to end the test here, as the next check dereferences it.
    ASSERT_NE(error.io_error(), nullptr);
    EXPECT_EQ(error.io_error()->os_code(), ENOENT);
}

TEST(MediaError, CauseChain) {
    const auto audio = MediaError::audio(AudioError::io(IoError::from_errno(EACCES)));
    ASSERT_NE(audio.audio_error(), nullptr);
    ASSERT_NE(audio.audio_error()->io_error(), nullptr);
    EXPECT_EQ(audio.audio_error()->io_error()->os_code(), EACCES);
    // io_error() reports only a cause held directly. The code inside the audio error takes two
    // steps, through audio_error() first.
    EXPECT_EQ(audio.io_error(), nullptr);

    const auto parse = MediaError::parse("x");
    EXPECT_EQ(parse.io_error(), nullptr);
    EXPECT_EQ(parse.audio_error(), nullptr);
}

TEST(MediaError, DebugFormQuotesTheDetail) {
    // The quotes and the newline in the detail come out as escapes, so the debug form stays on one
    // line.
    EXPECT_EQ(MediaError::limit("a \"b\"\n").debug(), "Limit(\"a \\\"b\\\"\\n\")");
    EXPECT_EQ(MediaError::cancelled().debug(), "Cancelled");
    EXPECT_EQ(MediaError::audio(AudioError::no_device()).debug(), "Audio(NoDevice)");
}

TEST(AudioError, DebugFormIsTheKindWithItsPayload) {
    using K = AudioErrorKind;
    struct Case {
        AudioError error;
        std::string debug;
    };
    // A kind with a detail keeps its brackets and quotes even when the detail is empty, while one
    // without a payload is the bare name. The Io row shows the code twice, as a field and inside
    // the message.
    const Case cases[] = {
        {AudioError::io(IoError::from_errno(EACCES)),
         "Io(Os { code: 13, message: \"" + std::string(std::strerror(EACCES)) +
             " (os error 13)\" })"},
        {AudioError::with_detail(K::Limit, "33 channels"), "Limit(\"33 channels\")"},
        {AudioError::with_detail(K::Damaged, "a \"b\""), "Damaged(\"a \\\"b\\\"\")"},
        {AudioError::with_detail(K::Encode, ""), "Encode(\"\")"},
        {AudioError::no_device(), "NoDevice"},
        {AudioError::permission_denied(), "PermissionDenied"},
        {AudioError::cancelled(), "Cancelled"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.error.debug(), c.debug);
}

}  // namespace
}  // namespace base
