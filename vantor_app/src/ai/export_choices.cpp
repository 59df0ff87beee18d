/*
 * Holds the table of export choices offered by id and turns a row into labels, an encoder check
 * and writer settings. A row names a media preset through its alias, which may add a picture size
 * or codec of its own. Callers resolve an id first, then check that the choice is usable, and only
 * then ask for settings.
 */
#include "vantor_app/ai/export_choices.hpp"

namespace vantor_app::ai {

using media::ExportCodec;
using media::PictureSize;
using ui::AppText;

// The id of a row and its preset id are separate: "small" uses "smaller_hevc". Rows may share a
// preset, as "instagram_feed" and "vertical" do, where only the first sets a size, 1080 by 1350.
// The array length must be changed along with the rows.
const std::array<ExportChoice, 12> kExportChoices{{
    {"youtube_1080p",
     {"youtube_1080p", {}, {}, {}},
     true,
     AppText::preset_youtube,
     AppText::preset_youtube_about},
    {"youtube_4k",
     {"youtube_4k", {}, {}, {}},
     true,
     AppText::preset_youtube_4k,
     AppText::preset_youtube_4k_about},
    {"instagram_feed",
     {"instagram_reel", {}, PictureSize{1080, 1350}, {}},
     true,
     AppText::preset_instagram,
     AppText::preset_instagram_about},
    {"vertical",
     {"instagram_reel", {}, {}, {}},
     true,
     AppText::preset_reels,
     AppText::preset_reels_about},
    {"tiktok", {"tiktok", {}, {}, {}}, true, AppText::preset_tiktok, AppText::preset_tiktok_about},
    {"same",
     {"same_as_sequence", {}, {}, {}},
     true,
     AppText::preset_sequence,
     AppText::preset_sequence_about},
    {"small",
     {"smaller_hevc", {}, {}, {}},
     false,
     AppText::preset_smaller,
     AppText::preset_smaller_about},
    {"web_small",
     {"web_small", {}, {}, {}},
     false,
     AppText::preset_web_small,
     AppText::preset_web_small_about},
    {"master_4k",
     {"master_prores", {}, PictureSize{3840, 2160}, ExportCodec::ProRes422Hq},
     false,
     AppText::preset_master_4k,
     AppText::preset_master_4k_about},
    {"prores",
     {"master_prores", {}, {}, {}},
     false,
     AppText::preset_intermediate,
     AppText::preset_intermediate_about},
    {"transparent",
     {"transparent_prores", {}, {}, {}},
     false,
     AppText::preset_alpha,
     AppText::preset_alpha_about},
    {"audio", {"audio_aac", {}, {}, {}}, true, AppText::preset_audio, AppText::preset_audio_about},
}};

// The match is exact, so "YouTube_4k" finds nothing and gives nullptr. A pointer returned refers
// to the table and stays valid.
const ExportChoice* resolve_ai_export_preset(std::string_view id) {
    for (const ExportChoice& choice : kExportChoices)
        if (choice.id == id) return &choice;
    return nullptr;
}

// Looks up the alias's preset id, not the row's id. The result can be null, which callers have to
// allow for.
const media::ExportPreset* base_preset(const ExportChoice& choice) {
    return media::ExportPreset::by_id(choice.alias.preset_id);
}

std::string_view export_preset_label(const ExportChoice& choice) {
    return ui::app_texts(choice.label);
}

std::string_view export_preset_description(const ExportChoice& choice) {
    return ui::app_texts(choice.description);
}

std::string_view export_file_extension(const ExportChoice& choice) {
    const media::ExportPreset* preset = base_preset(choice);
    // Falls back to "mp4" when the preset id is not known.
    return preset ? media::file_extension(preset->container) : "mp4";
}

bool export_choice_is_usable(const ExportChoice& choice, const media::ExportEncoders& encoders) {
    const media::ExportPreset* preset = base_preset(choice);
    // The row's codec is part of the question: "master_4k" is checked with ProRes422Hq, while
    // "prores" passes no codec of its own.
    return preset && encoders.can_export(*preset, choice.alias.codec);
}

// Needs a choice whose base preset exists, since the pointer is dereferenced directly; a true
// result from export_choice_is_usable ensures that.
media::MovieWriterSettings export_choice_settings(const ExportChoice& choice,
                                                  const media::SequencePicture& sequence,
                                                  base::Time duration) {
    return media::resolve_movie_settings(*base_preset(choice), choice.alias, sequence, duration);
}

}  // namespace vantor_app::ai
