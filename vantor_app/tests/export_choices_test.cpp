/*
 * Compares the table of export choices with a written-out copy, then follows single choices
 * through lookup, movie settings and the encoder check. An identifier resolves to an entry of the
 * table; that entry leads to a base preset, and its overrides are laid over the preset before
 * size, codec and container are decided.
 */
#include <gtest/gtest.h>

#include "ui/i18n/language.hpp"
#include "vantor_app/ai/export_choices.hpp"

namespace vantor_app::ai {
namespace {

using media::ExportCodec;
using media::ExportContainer;

TEST(ExportChoices, TwelveRowsOverExistingPresetsWithTheirExtensionsAndLabels) {
    // The labels are compared as English text, so the language is fixed first.
    ui::set_ui_language(ui::UiLanguage::en);
    struct Row {
        std::string_view id;
        std::string_view extension;
        bool short_list;
        std::string_view label;
    };
    const Row rows[] = {
        {"youtube_1080p", "mp4", true, "YouTube"},
        {"youtube_4k", "mp4", true, "YouTube 4K"},
        {"instagram_feed", "mp4", true, "Instagram feed"},
        {"vertical", "mp4", true, "Reels and Shorts"},
        {"tiktok", "mp4", true, "TikTok"},
        {"same", "mp4", true, "Same as the sequence"},
        {"small", "mp4", false, "Smaller file"},
        {"web_small", "mp4", false, "Web, small"},
        {"master_4k", "mov", false, "4K master"},
        {"prores", "mov", false, "For further editing"},
        {"transparent", "mov", false, "With transparency"},
        {"audio", "m4a", true, "Sound only"},
    };
    // An assertion, because the loop reads `rows` with an index that runs over `kExportChoices`.
    ASSERT_EQ(std::size(rows), kExportChoices.size());
    for (std::size_t i = 0; i < kExportChoices.size(); ++i) {
        const ExportChoice& choice = kExportChoices[i];
        EXPECT_EQ(choice.id, rows[i].id);
        EXPECT_NE(base_preset(choice), nullptr) << choice.id;
        EXPECT_EQ(export_file_extension(choice), rows[i].extension) << choice.id;
        EXPECT_EQ(choice.short_list, rows[i].short_list) << choice.id;
        EXPECT_EQ(export_preset_label(choice), rows[i].label) << choice.id;
        // Compares addresses: the lookup returns a pointer into the table, not to a copy. It also
        // proves that no earlier entry has the same identifier.
        EXPECT_EQ(resolve_ai_export_preset(choice.id), &choice);
    }
    for (const media::ExportPreset& preset : media::ExportPreset::all()) {
        bool reached = false;
        for (const ExportChoice& choice : kExportChoices)
            reached = reached || choice.alias.preset_id == preset.id;
        // Works both ways: a preset that no choice reaches fails, and so does transparent_hevc
        // once a choice reaches it. A new preset therefore needs a choice or an exception here.
        EXPECT_EQ(reached, preset.id != "transparent_hevc") << preset.id;
    }
}

// Covers a change of case, a space at either end, the empty string, a preset's identifier that is
// not a choice, and a file extension.
TEST(ExportChoices, IdentifiersCompareByteForByte) {
    for (std::string_view id : {"YouTube_1080p", " same", "same ", "", "transparent_hevc", "mp4"})
        EXPECT_EQ(resolve_ai_export_preset(id), nullptr) << id;
}

TEST(ExportChoices, OverridesReachTheMovieSettings) {
    // The sequence is 1280 x 720, so a size of 3840 x 2160 can only come from the choice.
    const media::SequencePicture sequence{1280, 720, {25, 1}};
    const auto master = export_choice_settings(*resolve_ai_export_preset("master_4k"), sequence,
                                               base::Time{10, 1});
    EXPECT_EQ(master.container, ExportContainer::QuickTime);
    EXPECT_EQ(master.width, 3840u);
    EXPECT_EQ(master.height, 2160u);
    EXPECT_EQ(master.codec, ExportCodec::ProRes422Hq);
    const auto feed = export_choice_settings(*resolve_ai_export_preset("instagram_feed"), sequence,
                                             base::Time{10, 1});
    const auto reel = export_choice_settings(*resolve_ai_export_preset("vertical"), sequence,
                                             base::Time{10, 1});
    EXPECT_EQ(feed.width, 1080u);
    EXPECT_EQ(feed.height, 1350u);
    EXPECT_EQ(reel.height, 1920u);
    // The two upright formats differ in height, 1350 against 1920, but must encode alike.
    EXPECT_EQ(feed.codec, reel.codec);
    EXPECT_EQ(feed.bit_rate, reel.bit_rate);
    EXPECT_EQ(feed.sound, reel.sound);
    EXPECT_EQ(feed.container, ExportContainer::Mpeg4);
}

TEST(ExportChoices, ChoicesNeedAnEncoderForTheirCodecAndSound) {
    media::ExportEncoders none;
    none.codecs = {};
    none.aac = false;
    // `aac` keeps its default here, while `none` turns it off; the sound-only choice is refused
    // there and accepted here.
    media::ExportEncoders h264_only;
    h264_only.codecs = {ExportCodec::H264};
    EXPECT_FALSE(export_choice_is_usable(*resolve_ai_export_preset("youtube_1080p"), none));
    EXPECT_FALSE(export_choice_is_usable(*resolve_ai_export_preset("audio"), none));
    EXPECT_TRUE(export_choice_is_usable(*resolve_ai_export_preset("youtube_1080p"), h264_only));
    EXPECT_TRUE(export_choice_is_usable(*resolve_ai_export_preset("audio"), h264_only));
    EXPECT_FALSE(export_choice_is_usable(*resolve_ai_export_preset("master_4k"), h264_only));
    // The override, not the base preset's ProRes 422, decides.
    media::ExportEncoders prores;
    // Only plain ProRes 422 is on offer. The master asks for the Hq variant, so it must be refused
    // although prores is accepted.
    prores.codecs = {ExportCodec::ProRes422};
    EXPECT_TRUE(export_choice_is_usable(*resolve_ai_export_preset("prores"), prores));
    EXPECT_FALSE(export_choice_is_usable(*resolve_ai_export_preset("master_4k"), prores));
}

}  // namespace
}  // namespace vantor_app::ai
