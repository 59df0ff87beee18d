/*
 * Checks that preset lookup is exact, which presets the reported encoders can serve, and what
 * settings come out of a preset, a sequence's picture and the user's overrides. The settings tests
 * go through resolve(), which looks a preset up by id and passes a fixed length of three seconds,
 * so the expected frame counts follow from the frame rate alone. The last test calls frame_count()
 * on settings filled in by hand.
 */
#include "media/export_preset.hpp"

#include <gtest/gtest.h>

#include "media/movie_writer_settings.hpp"

namespace media {
namespace {

using base::Time;

TEST(ExportPreset, ById) {
    // Comparing addresses requires by_id to return the element of all() itself, so the loop
    // variable must stay a reference. It also keeps ids unique: of two presets with the same id,
    // one would get the other's address.
    for (const ExportPreset& p : ExportPreset::all()) EXPECT_EQ(ExportPreset::by_id(p.id), &p);
    // Adding or removing a preset means changing this count.
    EXPECT_EQ(ExportPreset::all().size(), 11u);
    // A different case, a trailing space or an empty id gives null, not the nearest preset.
    for (const char* id : {"Youtube_1080p", "youtube_1080p ", "", "YOUTUBE_1080P"})
        EXPECT_EQ(ExportPreset::by_id(id), nullptr) << '"' << id << '"';
    const ExportPreset* audio = ExportPreset::by_id("audio_aac");
    ASSERT_NE(audio, nullptr);
    EXPECT_FALSE(audio->codec);
    EXPECT_EQ(file_extension(audio->container), "m4a");
    EXPECT_EQ(display_name(ExportCodec::HevcWithAlpha), "HEVC with transparency");
    EXPECT_EQ(display_name(ExportCodec::MotionJpeg), "Motion JPEG");
    EXPECT_EQ(display_name(ExportContainer::QuickTime), "QuickTime");
}

TEST(ExportPreset, EncodersOfThisBuild) {
    const ExportEncoders e = available_export_codecs();
    EXPECT_TRUE(e.aac);
    EXPECT_TRUE(std::is_sorted(e.codecs.begin(), e.codecs.end()));
    // Casting the index reaches every codec only while the enumerators run from zero without gaps.
    // The linked encoders must supply all of them except HEVC with alpha, which must be absent.
    for (int i = 0; i < export_codec_count; ++i)
        EXPECT_EQ(e.has(ExportCodec(i)), i != int(ExportCodec::HevcWithAlpha)) << i;
    // Without an override the preset's own codec decides. An override replaces it in both
    // directions: ProRes 4444 makes this preset exportable, and HEVC with alpha makes web_small
    // impossible.
    EXPECT_FALSE(e.can_export(*ExportPreset::by_id("transparent_hevc"), std::nullopt));
    EXPECT_TRUE(e.can_export(*ExportPreset::by_id("transparent_hevc"), ExportCodec::ProRes4444));
    EXPECT_FALSE(e.can_export(*ExportPreset::by_id("web_small"), ExportCodec::HevcWithAlpha));
    EXPECT_TRUE(e.can_export(*ExportPreset::by_id("audio_aac"), std::nullopt));
    // The same picture codecs without AAC. web_small now fails on its sound alone, while
    // master_prores still passes because its sound is PCM.
    ExportEncoders no_aac{e.codecs, false};
    EXPECT_FALSE(no_aac.can_export(*ExportPreset::by_id("web_small"), std::nullopt));
    EXPECT_TRUE(no_aac.can_export(*ExportPreset::by_id("master_prores"), std::nullopt));
}

// The result of by_id is dereferenced unchecked, so `id` must name an existing preset. Leaving out
// `choice` means no overrides.
MovieWriterSettings resolve(const char* id, SequencePicture seq, ExportPresetAlias choice = {}) {
    return resolve_movie_settings(*ExportPreset::by_id(id), choice, seq, Time{3, 1});
}

TEST(ResolveMovieSettings, FrameRateCap) {
    struct Case {
        const char* preset;
        FrameRate sequence;
        FrameRate expected;
    };
    // Rates at or below a preset's cap pass unchanged. Above it the 1001 denominator survives:
    // 60000/1001 (59.94) becomes 30000/1001 under the cap of 30, not 30/1. same_as_sequence lets
    // even 240 through.
    const Case cases[] = {
        {"tiktok", {24000, 1001}, {24000, 1001}},
        {"tiktok", {120, 1}, {60, 1}},
        {"instagram_reel", {60, 1}, {30, 1}},
        {"instagram_reel", {60000, 1001}, {30000, 1001}},
        {"web_small", {30, 1}, {30, 1}},
        {"instagram_reel", {24, 1}, {24, 1}},
        {"instagram_reel", {3001, 100}, {3001, 100}},  // within 0.01 of the cap
        {"same_as_sequence", {240, 1}, {240, 1}},
    };
    for (const Case& c : cases) {
        const auto s = resolve(c.preset, {1920, 1080, c.sequence});
        EXPECT_EQ(s.frame_rate, c.expected) << c.preset << " " << c.sequence.num;
    }
}

TEST(ResolveMovieSettings, SizeAndBitRate) {
    struct Case {
        const char* preset;
        SequencePicture sequence;
        ExportPresetAlias choice;
        PictureSize size;
        VideoMode mode;
        std::uint32_t kbps;
    };
    // Presets with a size of their own ignore the sequence's shape, so 1920 x 1080 becomes 1080 x
    // 1920 for tiktok. same_as_sequence rounds each side down to an even number, 1919 to 1918, and
    // never below 16, so 10 becomes 16. An overriding size skips both steps and stays odd, and an
    // overriding bit rate switches a quality preset to BitRate mode.
    const Case cases[] = {
        {"tiktok", {1920, 1080, {60, 1}}, {}, {1080, 1920}, VideoMode::BitRate, 20000},
        {"web_small", {1920, 1080, {25, 1}}, {}, {1280, 720}, VideoMode::BitRate, 3000},
        {"youtube_1080p", {1920, 1080, {60, 1}}, {}, {1920, 1080}, VideoMode::BitRate, 24000},
        {"instagram_reel", {1920, 1080, {60, 1}}, {}, {1080, 1920}, VideoMode::BitRate, 8000},
        {"same_as_sequence", {1919, 1079, {25, 1}}, {}, {1918, 1078}, VideoMode::Quality, 0},
        {"same_as_sequence", {10, 10, {25, 1}}, {}, {16, 16}, VideoMode::Quality, 0},
        {"same_as_sequence", {17, 1081, {25, 1}}, {}, {16, 1080}, VideoMode::Quality, 0},
        // overrides are taken as they are
        {"web_small",
         {1920, 1080, {60, 1}},
         {"web_small", 50, PictureSize{1081, 1351}, {}},
         {1081, 1351},
         VideoMode::BitRate,
         50},
        {"same_as_sequence",
         {1920, 1080, {25, 1}},
         {"same_as_sequence", 7000, {}, {}},
         {1920, 1080},
         VideoMode::BitRate,
         7000},
    };
    for (const Case& c : cases) {
        const auto s = resolve(c.preset, c.sequence, c.choice);
        EXPECT_EQ((PictureSize{s.width, s.height}), c.size) << c.preset;
        EXPECT_EQ(s.video, c.mode) << c.preset;
        // In the Quality rows the 0 is only a filler, so the bit rate is not compared there.
        if (c.mode == VideoMode::BitRate) {
            EXPECT_EQ(s.bit_rate, c.kbps) << c.preset;
        }
    }
}

TEST(ResolveMovieSettings, FixedValuesCodecAndSound) {
    const auto s = resolve("master_prores", {1920, 1080, {25, 1}},
                           {"master_prores", {}, {}, ExportCodec::ProRes422Hq});
    EXPECT_EQ(s.codec, ExportCodec::ProRes422Hq);
    EXPECT_EQ(s.container, ExportContainer::QuickTime);
    EXPECT_EQ(s.sound, ExportSound(PcmSound{24}));
    // 0.75 and 2.0 are exact in binary, so plain equality is enough for these floats.
    EXPECT_EQ(s.quality, 0.75f);
    EXPECT_EQ(s.key_frame_interval, 2.0f);
    EXPECT_FALSE(s.multi_pass);
    EXPECT_EQ(s.hardware_encoder, HardwareEncoder::NoPreference);
    EXPECT_EQ(s.sample_rate, 48000u);
    EXPECT_EQ(s.channels, 2u);
    EXPECT_TRUE(s.optimize_for_network);
    EXPECT_EQ(s.duration, (Time{3, 1}));
    EXPECT_EQ(s.source_colour, (ColourInfo{false, YCbCrMatrix::Bt709, ColourPrimaries::Bt709,
                                           TransferCurve::Bt709}));
    // Three seconds at 25 frames a second.
    EXPECT_EQ(s.frame_count(), 75);

    // a sound-only preset ignores every picture override
    const auto a = resolve("audio_aac", {1920, 1080, {25, 1}},
                           {"audio_aac", 5000, PictureSize{640, 480}, ExportCodec::H264});
    EXPECT_EQ(a.video, VideoMode::None);
    // No frames, although the duration is still three seconds at 25 frames a second.
    EXPECT_EQ(a.frame_count(), 0);
    EXPECT_EQ(a.container, ExportContainer::M4a);
    EXPECT_EQ(a.sound, ExportSound(AacSound{256}));
}

TEST(MovieWriterSettings, FrameCount) {
    MovieWriterSettings s;
    s.frame_rate = {30000, 1001};
    s.duration = Time{10, 1};
    // Ten seconds at 30000/1001 are 299.7 frames, so the count must not be cut down to 299.
    EXPECT_EQ(s.frame_count(), 300);
    s.duration = Time{};
    EXPECT_EQ(s.frame_count(), 0);
    // A negative duration counts as empty and must not give a negative number of frames.
    s.duration = Time{-1, 1};
    EXPECT_EQ(s.frame_count(), 0);
}

}  // namespace
}  // namespace media
