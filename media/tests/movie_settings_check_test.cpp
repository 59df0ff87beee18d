#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "media/movie_writer_settings.hpp"

namespace media {
namespace {

using base::Time;

MovieWriterSettings resolved(const char* id, SequencePicture seq, ExportPresetAlias choice = {}) {
    return resolve_movie_settings(*ExportPreset::by_id(id), choice, seq, Time{3, 1});
}

std::string check_text(const MovieWriterSettings& s, bool picture, bool sound) {
    const auto checked = check_movie_settings(s, picture, sound);
    return checked ? std::string() : checked.error().text();
}

// The export's own sources: a picture source with a picture, a sound source with sound.
std::string check_text(const MovieWriterSettings& s) {
    return check_text(s, s.video != VideoMode::None, s.sound.has_value());
}

TEST(CheckMovieSettings, ResolvedChoices) {
    struct Case {
        const char* preset;
        SequencePicture sequence;
        ExportPresetAlias choice;
        PictureSize size;
        FrameRate rate;
        std::uint32_t kbps;  // 0: not at a bit rate
        const char* refusal;
    };
    const Case cases[] = {
        {"same_as_sequence", {1920, 1081, {30, 1}}, {}, {1920, 1080}, {30, 1}, 0, ""},
        {"same_as_sequence", {15, 15, {30, 1}}, {}, {16, 16}, {30, 1}, 0, ""},
        {"instagram_reel", {1080, 1920, {60000, 1001}}, {}, {1080, 1920}, {30000, 1001}, 8000,
         ""},
        {"youtube_1080p", {1920, 1080, {60, 1}}, {}, {1920, 1080}, {60, 1}, 24000, ""},
        {"youtube_1080p", {1920, 1080, {25, 1}}, {}, {1920, 1080}, {25, 1}, 12000, ""},
        {"same_as_sequence",
         {1920, 1080, {25, 1}},
         {"same_as_sequence", 50, {}, {}},
         {1920, 1080},
         {25, 1},
         50,
         ""},
        {"same_as_sequence",
         {1920, 1080, {25, 1}},
         {"same_as_sequence", {}, PictureSize{1080, 1351}, {}},
         {1080, 1351},
         {25, 1},
         0,
         "invalid request: 1080 x 1351 cannot be encoded (even sizes from 16 to 8192)"},
        {"same_as_sequence",
         {1920, 1080, {25, 1}},
         {"same_as_sequence", {}, PictureSize{8194, 1080}, {}},
         {8194, 1080},
         {25, 1},
         0,
         "invalid request: 8194 x 1080 cannot be encoded (even sizes from 16 to 8192)"},
        {"youtube_1080p",
         {1920, 1080, {25, 1}},
         {"youtube_1080p", {}, {}, ExportCodec::ProRes422},
         {1920, 1080},
         {25, 1},
         12000,
         "invalid request: ProRes goes in a MOV file"},
    };
    for (const Case& c : cases) {
        const MovieWriterSettings s = resolved(c.preset, c.sequence, c.choice);
        SCOPED_TRACE(std::string(c.preset) + " " + std::to_string(c.sequence.width));
        EXPECT_EQ((PictureSize{s.width, s.height}), c.size);
        EXPECT_EQ(s.frame_rate, c.rate);
        EXPECT_EQ(s.video, c.kbps ? VideoMode::BitRate : VideoMode::Quality);
        if (c.kbps) {
            EXPECT_EQ(s.bit_rate, c.kbps);
        }
        EXPECT_EQ(check_text(s), c.refusal);
    }

    // a preset bit rate below 100 is raised to it
    ExportPreset low = *ExportPreset::by_id("youtube_1080p");
    low.video_bit_rate = 50;
    EXPECT_EQ(resolve_movie_settings(low, {}, {1920, 1080, {30, 1}}, Time{3, 1}).bit_rate, 100u);
    // the cap of 60 keeps 60/1 and doubles the bit rate
    low.video_bit_rate = 12000;
    low.max_frame_rate = 60;
    const auto at60 = resolve_movie_settings(low, {}, {1920, 1080, {60, 1}}, Time{3, 1});
    EXPECT_EQ(at60.frame_rate, (FrameRate{60, 1}));
    EXPECT_EQ(at60.bit_rate, 24000u);
    low.max_frame_rate = 30;
    const auto at30 = resolve_movie_settings(low, {}, {1920, 1080, {60, 1}}, Time{3, 1});
    EXPECT_EQ(at30.frame_rate, (FrameRate{30, 1}));
    EXPECT_EQ(at30.bit_rate, 12000u);

    // sound only, a size override does not bring a picture back: the sound rules apply
    const auto sound_only = resolved("audio_aac", {1920, 1080, {25, 1}},
                                     {"audio_aac", {}, PictureSize{1081, 7}, {}});
    EXPECT_EQ(sound_only.video, VideoMode::None);
    EXPECT_EQ(check_text(sound_only), "");
    EXPECT_EQ(check_text(sound_only, true, true),
              "invalid request: the settings and the sources disagree about the picture");
}

// Each rule's text, the settings breaking that rule and every later one, so that the order of
// the rules decides which text is given.
TEST(CheckMovieSettings, RulesInOrder) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    using Breaker = std::function<void(MovieWriterSettings&, bool&, bool&)>;
    struct Rule {
        const char* text;
        Breaker breaks;
    };
    const Rule rules[] = {
        {"the export has no length", [](auto& s, bool&, bool&) { s.duration = Time{0, 1}; }},
        {"the export has no length", [](auto& s, bool&, bool&) { s.duration = Time{-1, 30}; }},
        {"15 x 16 cannot be encoded (even sizes from 16 to 8192)",
         [](auto& s, bool&, bool&) { s.width = 15, s.height = 16; }},
        {"1920 x 8193 cannot be encoded (even sizes from 16 to 8192)",
         [](auto& s, bool&, bool&) { s.width = 1920, s.height = 8193; }},
        {"14 x 16 cannot be encoded (even sizes from 16 to 8192)",
         [](auto& s, bool&, bool&) { s.width = 14, s.height = 16; }},
        {"an M4A file holds sound only",
         [](auto& s, bool&, bool&) { s.container = ExportContainer::M4a; }},
        {"ProRes goes in a MOV file",
         [](auto& s, bool&, bool&) { s.codec = ExportCodec::ProRes4444; }},
        {"quality or keyframe interval out of range",
         [](auto& s, bool&, bool&) { s.quality = 1.5f; }},
        {"quality or keyframe interval out of range",
         [=](auto& s, bool&, bool&) { s.quality = nan; }},
        {"quality or keyframe interval out of range",
         [](auto& s, bool&, bool&) { s.key_frame_interval = 0.0f; }},
        {"quality or keyframe interval out of range",
         [=](auto& s, bool&, bool&) { s.key_frame_interval = nan; }},
        {"the export has neither picture nor sound",
         [](auto& s, bool& picture, bool& sound) {
             s.video = VideoMode::None;
             s.sound.reset();
             picture = sound = false;
         }},
        {"the sound format cannot be encoded", [](auto& s, bool&, bool&) { s.channels = 9; }},
        {"the sound format cannot be encoded", [](auto& s, bool&, bool&) { s.channels = 0; }},
        {"the sound format cannot be encoded",
         [](auto& s, bool&, bool&) { s.sample_rate = 7999; }},
        {"the sound format cannot be encoded",
         [](auto& s, bool&, bool&) { s.sample_rate = 192001; }},
        {"uncompressed sound goes in a MOV file",
         [](auto& s, bool&, bool&) { s.sound = PcmSound{16}; }},
        {"the settings and the sources disagree about the picture",
         [](auto&, bool& picture, bool&) { picture = false; }},
        {"the settings and the sources disagree about the sound",
         [](auto&, bool&, bool& sound) { sound = false; }},
    };
    const MovieWriterSettings good = resolved("youtube_1080p", {1920, 1080, {30, 1}});
    ASSERT_EQ(check_text(good), "");
    for (std::size_t first = 0; first < std::size(rules); ++first) {
        MovieWriterSettings s = good;
        bool picture = true;
        bool sound = true;
        // Later rules first, so that a later rule cannot undo an earlier one's break.
        for (std::size_t r = std::size(rules); r-- > first;) {
            // the rule without picture and sound would hide the picture rules: only its own row
            if (r != first && std::string(rules[r].text).starts_with("the export has neither"))
                continue;
            rules[r].breaks(s, picture, sound);
        }
        EXPECT_EQ(check_text(s, picture, sound), std::string("invalid request: ") + rules[first].text)
            << "rule " << first;
    }
    // PCM in QuickTime, and a sound-only file without a picture source, pass
    MovieWriterSettings mov = resolved("master_prores", {1920, 1080, {25, 1}});
    EXPECT_EQ(check_text(mov), "");
    EXPECT_EQ(check_text(resolved("audio_aac", {0, 0, {25, 1}})), "");
}

}  // namespace
}  // namespace media
