/*
 * Maps the four-byte codes of media files to codec kinds through two constant tables. Both
 * from_fourcc functions search their table with find_kind and, for a code it lacks, keep the
 * code's text in other, so an unknown codec can still be named.
 */
#include "media/codec.hpp"

#include <utility>

namespace media {
namespace {

// Leaves out untouched when nothing matches, so the caller's kind keeps its default value.
template <class Kind, std::size_t N>
bool find_kind(const std::pair<FourCc, Kind> (&table)[N], const FourCc& code, Kind& out) {
    for (const auto& [known, kind] : table) {
        if (known == code) {
            out = kind;
            return true;
        }
    }
    return false;
}

using V = VideoCodec::Kind;
// Several codes may share a kind. All four bytes count, so the trailing space in "png " is part of
// the code.
constexpr std::pair<FourCc, V> video_codes[] = {
    {fourcc("avc1"), V::H264},       {fourcc("avc3"), V::H264},
    {fourcc("hvc1"), V::Hevc},       {fourcc("hev1"), V::Hevc},
    {fourcc("dvh1"), V::Hevc},       {fourcc("dvhe"), V::Hevc},
    {fourcc("apch"), V::ProRes},     {fourcc("apcn"), V::ProRes},
    {fourcc("apco"), V::ProRes},     {fourcc("apcs"), V::ProRes},
    {fourcc("ap4h"), V::ProRes},     {fourcc("ap4x"), V::ProRes},
    {fourcc("av01"), V::Av1},        {fourcc("vp08"), V::Vp8},
    {fourcc("vp09"), V::Vp9},        {fourcc("jpeg"), V::MotionJpeg},
    {fourcc("mjpa"), V::MotionJpeg}, {fourcc("mjpb"), V::MotionJpeg},
    {fourcc("AVDJ"), V::MotionJpeg}, {fourcc("mp2v"), V::Mpeg2},
    {fourcc("xd5c"), V::Mpeg2},      {fourcc("xdvc"), V::Mpeg2},
    {fourcc("mp4v"), V::Mpeg4Part2}, {fourcc("AVdn"), V::Dnxhd},
    {fourcc("AVdh"), V::Dnxhd},      {fourcc("png "), V::Png},
};

using A = AudioCodec::Kind;
// Case matters in the comparison, which is why "Opus" and "opus" are both listed.
constexpr std::pair<FourCc, A> audio_codes[] = {
    {fourcc("aac "), A::Aac},  {fourcc("mp4a"), A::Aac},  {fourcc("lpcm"), A::Pcm},
    {fourcc("sowt"), A::Pcm},  {fourcc("twos"), A::Pcm},  {fourcc("in24"), A::Pcm},
    {fourcc("in32"), A::Pcm},  {fourcc("fl32"), A::Pcm},  {fourcc("fl64"), A::Pcm},
    {fourcc("ipcm"), A::Pcm},  {fourcc("fpcm"), A::Pcm},  {fourcc("raw "), A::Pcm},
    {fourcc("alac"), A::Alac}, {fourcc(".mp3"), A::Mp3},  {fourcc("mp3 "), A::Mp3},
    {fourcc("Opus"), A::Opus}, {fourcc("opus"), A::Opus}, {fourcc("ac-3"), A::Ac3},
    {fourcc("ec-3"), A::Eac3}, {fourcc("fLaC"), A::Flac},
};

}  // namespace

std::string fourcc_to_text(const FourCc& code) {
    std::string text;
    for (std::uint8_t b : code) text += (b >= 32 && b <= 126) ? static_cast<char>(b) : '?';
    return text;
}

// other is filled only for a code missing from the table; for a known one kind alone tells the
// codec.
VideoCodec VideoCodec::from_fourcc(const FourCc& code) {
    VideoCodec c;
    if (!find_kind(video_codes, code, c.kind)) c.other = fourcc_to_text(code);
    return c;
}

AudioCodec AudioCodec::from_fourcc(const FourCc& code) {
    AudioCodec c;
    if (!find_kind(audio_codes, code, c.kind)) c.other = fourcc_to_text(code);
    return c;
}

}  // namespace media
