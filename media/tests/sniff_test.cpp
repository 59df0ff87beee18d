/*
 * Feeds short hand-made file beginnings to sniff_container and checks the container kind it names.
 * The two bytes helpers turn literals and strings into vectors, zero-padded where a case needs a
 * longer head, and one table pairs each head with its expected kind. The cases include near
 * misses: cut-off heads and markers that come too late.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/media_probe.hpp"

namespace media {
namespace {

// The literal's bytes, NULs included, padded with zeros to `size`.
template <std::size_t N>
std::vector<std::uint8_t> bytes(const char (&s)[N], std::size_t size = 0) {
    // N counts the literal's closing NUL, which is left out; NULs inside the literal stay.
    std::vector<std::uint8_t> v(s, s + N - 1);
    if (v.size() < size) v.resize(size, 0);
    return v;
}

std::vector<std::uint8_t> bytes(const std::string& s, std::size_t size = 0) {
    std::vector<std::uint8_t> v(s.begin(), s.end());
    if (v.size() < size) v.resize(size, 0);
    return v;
}

TEST(SniffContainer, Cases) {
    using K = ContainerKind;
    const std::string ebml("\x1a\x45\xdf\xa3", 4);
    // The byte 0x47 has to recur at the packet distance: at 0 and 188, or at 4 and 196 for
    // 192-byte packets. The lone packet ends before a second one could appear.
    std::vector<std::uint8_t> ts188(400, 0), ts192(400, 0), lone188(188, 0);
    ts188[0] = ts188[188] = 0x47;
    ts192[4] = ts192[196] = 0x47;
    lone188[0] = 0x47;
    // Puts "webm" at offset 4 + 70 = 74.
    std::string late_webm = ebml + std::string(70, 'x') + "webm";
    struct Case {
        const char* name;
        std::vector<std::uint8_t> head;
        K kind;
    };
    // The 11-byte ftyp case holds only three bytes of its four-byte brand, so it counts as Mp4
    // even though those three begin the QuickTime brand.
    const Case cases[] = {
        {"empty", {}, K::Unknown},
        {"short matroska", bytes(ebml + "ab"), K::Matroska},
        {"webm doctype", bytes(ebml + "....webm...."), K::WebM},
        {"webm after byte 64", bytes(late_webm), K::Matroska},
        {"quicktime brand",
         bytes("\0\0\0\x14"
               "ftypqt  "
               "\0\0\0\0",
               20),
         K::QuickTime},
        {"mp4 brand",
         bytes("\0\0\0\x14"
               "ftypisom"
               "\0\0\0\0",
               20),
         K::Mp4},
        {"11-byte ftyp",
         bytes("\0\0\0\x14"
               "ftypqt "),
         K::Mp4},
        {"moov first",
         bytes("\0\0\0\x08"
               "moov"),
         K::QuickTime},
        {"wide first",
         bytes("\0\0\0\x08"
               "wide"),
         K::QuickTime},
        {"188-byte packets", ts188, K::MpegTs},
        {"192-byte packets", ts192, K::MpegTs},
        {"one packet only", lone188, K::Unknown},
        {"avi", bytes("RIFF\0\0\0\0AVI LIST", 16), K::Avi},
        {"wav", bytes("RIFF\0\0\0\0WAVEfmt ", 16), K::Unknown},
        {"mxf", bytes("\x06\x0e\x2b\x34\x02\x05", 16), K::Mxf},
        {"program stream", bytes("\0\0\1\xba", 16), K::MpegPs},
    };
    for (const Case& c : cases) EXPECT_EQ(sniff_container(c.head, c.head.size()), c.kind) << c.name;
}

}  // namespace
}  // namespace media
