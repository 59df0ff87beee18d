#pragma once
// Video and sound codecs, named by their four-character format codes.

#include <array>
#include <cstdint>
#include <string>

namespace media {

// A format code's four bytes in file order.
using FourCc = std::array<std::uint8_t, 4>;

constexpr FourCc fourcc(const char (&text)[5]) {
    return {std::uint8_t(text[0]), std::uint8_t(text[1]), std::uint8_t(text[2]),
            std::uint8_t(text[3])};
}

// Four characters, each byte kept when printable ASCII (32 ... 126), else '?'.
std::string fourcc_to_text(const FourCc& code);

struct VideoCodec {
    enum class Kind : std::uint8_t {
        H264,
        Hevc,
        ProRes,
        Av1,
        Vp8,
        Vp9,
        MotionJpeg,
        Mpeg2,
        Mpeg4Part2,
        Dnxhd,
        Png,
        Other,
    };
    Kind kind = Kind::Other;
    // The code as four characters, for Other only.
    std::string other;

    static VideoCodec from_fourcc(const FourCc& code);
    // Other holding "none": a track without a format description.
    static VideoCodec none() { return {Kind::Other, "none"}; }
    friend bool operator==(const VideoCodec&, const VideoCodec&) = default;
};

struct AudioCodec {
    enum class Kind : std::uint8_t { Aac, Pcm, Alac, Mp3, Opus, Ac3, Eac3, Flac, Other };
    Kind kind = Kind::Other;
    std::string other;

    static AudioCodec from_fourcc(const FourCc& code);
    static AudioCodec none() { return {Kind::Other, "none"}; }
    friend bool operator==(const AudioCodec&, const AudioCodec&) = default;
};

}  // namespace media
