// libopus on single packets: refused and lost packets, and the trimming FFmpeg asks for.

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/packet.h>
}

#include <vector>

#include "decode/packet_decoder.hpp"
#include "media/ffmpeg/handles.hpp"

namespace audio {
namespace {

// Feeds single hand-made packets to the Opus decoder and checks how many frames come out and that
// they are silent. This helper builds a packet from bytes and from the trimming that FFmpeg would
// attach as side data; with no bytes it stays empty and stands for a lost packet. A DecodeOutput
// gathers what the decoder yields and is consumed by finish(), which gives the sound or an error.
media::ffmpeg::PacketPtr packet(const std::vector<std::uint8_t>& bytes, std::uint32_t skip_start,
                                std::uint32_t skip_end) {
    media::ffmpeg::PacketPtr p(av_packet_alloc());
    if (!bytes.empty()) {
        EXPECT_EQ(av_new_packet(p.get(), int(bytes.size())), 0);
        std::copy(bytes.begin(), bytes.end(), p->data);
    }
    // Without trimming no side data is attached at all, so the decoder has only the track's own
    // pre-skip to go by.
    if (skip_start != 0 || skip_end != 0) {
        std::uint8_t* side = av_packet_new_side_data(p.get(), AV_PKT_DATA_SKIP_SAMPLES, 10);
        // Both counts are little-endian 32-bit numbers, the start first: 312 is stored as 0x38,
        // 0x01, 0, 0.
        for (int i = 0; i < 4; ++i) {
            side[i] = std::uint8_t(skip_start >> (8 * i));
            side[4 + i] = std::uint8_t(skip_end >> (8 * i));
        }
    }
    return p;
}

TEST(OpusPackets, RefusedLostAndTrimmedPackets) {
    // code 3 with no frames: libopus refuses it, and it stands for 20 ms of silence
    const std::vector<std::uint8_t> refused = {0x03, 0x00};
    struct Case {
        const char* name;
        int channels;
        std::uint64_t leading;
        std::vector<std::uint8_t> bytes;
        std::uint32_t skip_start = 0;
        std::uint32_t skip_end = 0;
        std::uint64_t frames;
    };
    // A refused packet counts 960 frames at 48000 Hz, so trimming 100 and 200 leaves 660. A
    // pre-skip of 312 leaves 648 whether it comes from the track or from both places; dropped
    // twice it would leave 336. Where the trimming reaches 960 nothing is left.
    const Case cases[] = {
        {"refused", 2, 0, refused, 0, 0, 960},
        {"lost: concealed up to 120 ms", 1, 0, {}, 0, 0, 5760},
        {"trimmed at both ends", 1, 0, refused, 100, 200, 660},
        {"pre-skip given twice is dropped once", 2, 312, refused, 312, 0, 648},
        {"pre-skip from the track alone", 2, 312, refused, 0, 0, 648},
        {"pre-skip longer than the packet", 1, 1000, refused, 0, 0, 0},
        {"trimmed away", 1, 0, refused, 500, 500, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new decoder for each case, as the pre-skip still to be dropped carries over between
        // packets.
        auto decoder = open_opus_decoder(c.channels, c.leading);
        ASSERT_TRUE(decoder);
        DecodeOutput out(AudioLimits{});
        ASSERT_TRUE((*decoder)->decode(*packet(c.bytes, c.skip_start, c.skip_end), out));
        auto sound = std::move(out).finish();
        // A sound without frames is reported as an error, not as an empty sound.
        if (c.frames == 0) {
            ASSERT_FALSE(sound);
            EXPECT_EQ(sound.error().text(), "damaged audio data: no audio could be decoded");
            continue;
        }
        ASSERT_TRUE(sound) << sound.error().text();
        EXPECT_EQ(sound->sample_rate, 48000u);
        ASSERT_EQ(sound->channels.size(), std::size_t(c.channels));
        EXPECT_EQ(sound->frames(), c.frames);
        for (const auto& channel : sound->channels)
            EXPECT_EQ(channel, std::vector<float>(c.frames, 0.0f));
    }
}

TEST(OpusPackets, ThePreSkipCarriesIntoLaterPackets) {
    auto decoder = open_opus_decoder(1, 1000);
    ASSERT_TRUE(decoder);
    DecodeOutput out(AudioLimits{});
    for (int k = 0; k < 3; ++k) ASSERT_TRUE((*decoder)->decode(*packet({0x03, 0x00}, 0, 0), out));
    const auto sound = std::move(out).finish();
    ASSERT_TRUE(sound);
    // The first packet is dropped whole and uses up 960 of the 1000. The other 40 come off the
    // second, which leaves 920 + 960 = 1880 frames.
    EXPECT_EQ(sound->frames(), 3u * 960 - 1000);
}

}  // namespace
}  // namespace audio
