/*
 * Builds the list of learning guides from two tables of thirteen rows that are joined by index
 * alone. One table holds text keys and a picture, the other an id, keywords and the demo a guide
 * can start. learn_guides walks both together, looks the keys up, copies the words into strings
 * the guides own and returns them in table order. Since only the position links the two halves, a
 * guide added, removed or moved in one table needs the same change at the same place in the other.
 */
#include "vantor_app/learn/guide_catalogue.hpp"

#include <optional>
#include <string>

#include "sample_files.hpp"
#include "vantor_app/learn/guide_demo.hpp"

namespace vantor_app::learn {
namespace {

using ui::AppText;
using P = editor::GuidePreparation;

// A guide's texts: title, summary, paragraph, the steps (four or five) and the tip; and its
// picture.
struct GuideTexts {
    // The table below fills the members by position, so their order is part of its format. Several
    // are of the same type, and two keys swapped by mistake would still compile.
    AppText title;
    // Absent for a guide that stands in no group; learn_guides then leaves the guide's section at
    // its default.
    std::optional<AppText> section;
    AppText summary;
    AppText paragraph;
    // There are five slots for every guide, since a std::array cannot vary in length. A guide of
    // four steps repeats its last key in the fifth slot, a filler that step_count keeps out of the
    // result.
    std::array<AppText, 5> steps;
    // Must not exceed 5: the loop in learn_guides reads up to this number with no check against
    // the array's size.
    std::size_t step_count;
    AppText tip;
    SampleFile picture;
};

// The order has to be that of kGuideRows: index 0 is start in both, index 3 export, index 12
// volume. Too many rows do not compile, but with too few the remaining ones are filled with zero
// values and no error is raised. Export, effects and speed are the guides with four steps.
constexpr std::array<GuideTexts, 13> kTexts{{
    {AppText::learn_start_title,
     std::nullopt,
     AppText::learn_start_summary,
     AppText::learn_start_intro,
     {AppText::learn_start_step1, AppText::learn_start_step2, AppText::learn_start_step3,
      AppText::learn_start_step4, AppText::learn_start_step5},
     5,
     AppText::learn_start_tip,
     SampleFile::guide_start},
    {AppText::learn_play_title,
     std::nullopt,
     AppText::learn_play_summary,
     AppText::learn_play_intro,
     {AppText::learn_play_step1, AppText::learn_play_step2, AppText::learn_play_step3,
      AppText::learn_play_step4, AppText::learn_play_step5},
     5,
     AppText::learn_play_tip,
     SampleFile::guide_play},
    {AppText::learn_cut_title,
     std::nullopt,
     AppText::learn_cut_summary,
     AppText::learn_cut_intro,
     {AppText::learn_cut_step1, AppText::learn_cut_step2, AppText::learn_cut_step3,
      AppText::learn_cut_step4, AppText::learn_cut_step5},
     5,
     AppText::learn_cut_tip,
     SampleFile::guide_cut},
    {AppText::learn_export_title,
     std::nullopt,
     AppText::learn_export_summary,
     AppText::learn_export_intro,
     {AppText::learn_export_step1, AppText::learn_export_step2, AppText::learn_export_step3,
      AppText::learn_export_step4, AppText::learn_export_step4},
     4,
     AppText::learn_export_tip,
     SampleFile::guide_export},
    {AppText::learn_title_title,
     AppText::learn_group_titles,
     AppText::learn_title_summary,
     AppText::learn_title_intro,
     {AppText::learn_title_step1, AppText::learn_title_step2, AppText::learn_title_step3,
      AppText::learn_title_step4, AppText::learn_title_step5},
     5,
     AppText::learn_title_tip,
     SampleFile::trip_picture},  // the card picture of the titled sample
    {AppText::learn_captions_title,
     AppText::learn_group_titles,
     AppText::learn_captions_summary,
     AppText::learn_captions_intro,
     {AppText::learn_captions_step1, AppText::learn_captions_step2, AppText::learn_captions_step3,
      AppText::learn_captions_step4, AppText::learn_captions_step5},
     5,
     AppText::learn_captions_tip,
     SampleFile::guide_captions},
    {AppText::learn_words_title,
     AppText::learn_group_titles,
     AppText::learn_words_summary,
     AppText::learn_words_intro,
     {AppText::learn_words_step1, AppText::learn_words_step2, AppText::learn_words_step3,
      AppText::learn_words_step4, AppText::learn_words_step5},
     5,
     AppText::learn_words_tip,
     SampleFile::guide_words},
    {AppText::learn_colour_title,
     AppText::learn_group_picture,
     AppText::learn_colour_summary,
     AppText::learn_colour_intro,
     {AppText::learn_colour_step1, AppText::learn_colour_step2, AppText::learn_colour_step3,
      AppText::learn_colour_step4, AppText::learn_colour_step5},
     5,
     AppText::learn_colour_tip,
     SampleFile::guide_colour},
    {AppText::learn_vertical_title,
     AppText::learn_group_picture,
     AppText::learn_vertical_summary,
     AppText::learn_vertical_intro,
     {AppText::learn_vertical_step1, AppText::learn_vertical_step2, AppText::learn_vertical_step3,
      AppText::learn_vertical_step4, AppText::learn_vertical_step5},
     5,
     AppText::learn_vertical_tip,
     SampleFile::guide_vertical},
    {AppText::learn_effects_title,
     AppText::learn_group_picture,
     AppText::learn_effects_summary,
     AppText::learn_effects_intro,
     {AppText::learn_effects_step1, AppText::learn_effects_step2, AppText::learn_effects_step3,
      AppText::learn_effects_step4, AppText::learn_effects_step4},
     4,
     AppText::learn_effects_tip,
     SampleFile::guide_effects},
    {AppText::learn_speed_title,
     AppText::learn_group_picture,
     AppText::learn_speed_summary,
     AppText::learn_speed_intro,
     {AppText::learn_speed_step1, AppText::learn_speed_step2, AppText::learn_speed_step3,
      AppText::learn_speed_step4, AppText::learn_speed_step4},
     4,
     AppText::learn_speed_tip,
     SampleFile::guide_speed},
    {AppText::learn_music_title,
     AppText::learn_group_sound,
     AppText::learn_music_summary,
     AppText::learn_music_intro,
     {AppText::learn_music_step1, AppText::learn_music_step2, AppText::learn_music_step3,
      AppText::learn_music_step4, AppText::learn_music_step5},
     5,
     AppText::learn_music_tip,
     SampleFile::guide_music},
    {AppText::learn_volume_title,
     AppText::learn_group_sound,
     AppText::learn_volume_summary,
     AppText::learn_volume_intro,
     {AppText::learn_volume_step1, AppText::learn_volume_step2, AppText::learn_volume_step3,
      AppText::learn_volume_step4, AppText::learn_volume_step5},
     5,
     AppText::learn_volume_tip,
     SampleFile::guide_volume},
}};

// The tables hold keys, so they can be constant data; the words are looked up when a guide is
// built and copied, as the guide keeps strings of its own.
std::string text(AppText key) {
    return std::string(ui::app_texts(key));
}

}  // namespace

// A row is the id, the keywords parted by spaces, and the demo. The keywords can hold words a
// title may lack, such as both color and colour, or srt and vtt for captions. The ids need not
// match the names of the text keys: titles goes with the learn_title texts. Rows may share a
// sample and a preparation, as captions and words do, and then differ in their text keys.
const std::array<GuideRow, 13> kGuideRows{{
    {"start",
     "begin first video import media timeline project",
     {"trip", P::edit_workspace, AppText::panel_media, AppText::panel_media_tip, "media"}},
    {"play",
     "play pause jkl shuttle frame step playhead timecode",
     {"trip", P::edit_workspace, AppText::monitor_timeline, AppText::play_tip, "viewer"}},
    {"cut",
     "split trim razor ripple delete roll slip slide blade",
     {"trip", P::edit_workspace, AppText::split_at_playhead, AppText::split_at_playhead_tip,
      "split"}},
    {"export",
     "export render youtube instagram tiktok reels queue mp4",
     {"trip", P::edit_workspace, AppText::export_button, AppText::export_tip, "export"}},
    {"titles",
     "title text lower third credits font animation",
     {"trip", P::titles_panel, AppText::panel_titles, AppText::panel_titles_tip, "media"}},
    {"captions",
     "captions subtitles srt vtt transcribe speech to text burn in",
     {"talk", P::captions_lesson, AppText::workspace_captions, AppText::captions_track_tip, "inspector"}},
    {"words",
     "text based editing transcript words filler remove ums",
     {"talk", P::captions_lesson, AppText::words, AppText::words_tip, "inspector"}},
    {"colour",
     "color colour grading correction look lut exposure",
     {"trip", P::colour_lesson, AppText::fx_color_basic, AppText::colour_mark_tip, "inspector"}},
    {"vertical",
     "vertical 9:16 reels shorts tiktok reframe crop fill",
     {"short", P::framing_lesson, AppText::size_and_position, AppText::size_and_position_tip,
      "inspector"}},
    {"effects",
     "effects transitions crossfade dissolve wipe blur",
     {"trip", P::effects_panel, AppText::panel_effects, AppText::panel_effects_tip, "media"}},
    {"speed",
     "speed slow motion fast forward reverse freeze frame time remap",
     {"trip", P::speed_lesson, AppText::speed, AppText::speed_tip, "inspector"}},
    {"music",
     "music ducking soundtrack speech dialogue mixer",
     {"trip", P::audio_workspace, AppText::ducking, AppText::ducking_amount_tip, "inspector"}},
    {"volume",
     "volume gain fade loudness lufs normalize mute eq voice",
     {"trip", P::audio_workspace, AppText::track_volume, AppText::workspace_sound_tip, "inspector"}},
}};

std::vector<shell::learn::LearnGuide> learn_guides() {
    std::vector<shell::learn::LearnGuide> guides;
    guides.reserve(kGuideRows.size());
    // The bound comes from kGuideRows while the index serves both tables, so their equal size is
    // what keeps kTexts[i] in range.
    for (std::size_t i = 0; i < kGuideRows.size(); ++i) {
        const GuideRow& row = kGuideRows[i];
        const GuideTexts& texts = kTexts[i];
        shell::learn::LearnGuide guide;
        guide.id = std::string(row.id);
        guide.title = text(texts.title);
        guide.summary = text(texts.summary);
        // The first four guides, start to export, have no section; the other nine do. The test is
        // needed because an empty optional must not be dereferenced.
        if (texts.section) guide.section = text(*texts.section);
        shell::learn::Steps steps;
        // For export step_count is 4, so s runs from 0 to 3 and the repeated key in slot 4 does
        // not show the last step twice.
        for (std::size_t s = 0; s < texts.step_count; ++s)
            steps.steps.push_back(text(texts.steps[s]));
        // The order in the braces is the order of the blocks: paragraph, steps, tip. steps is
        // moved from here and not read again; the next pass declares a new one.
        guide.blocks = {shell::learn::Paragraph{text(texts.paragraph)}, std::move(steps),
                        shell::learn::Tip{text(texts.tip)}};
        guide.keywords = std::string(row.keywords);
        // The demo comes from kGuideRows and the picture below from kTexts, so if the tables were
        // out of step a guide would pair its picture and texts with another guide's demo.
        guide.try_it = guide_action(row.demo);
        guide.picture = sample_file(texts.picture);
        // The guide is done with in this pass, so its strings and blocks are moved into the list,
        // whose room was reserved before the loop.
        guides.push_back(std::move(guide));
    }
    return guides;
}

}  // namespace vantor_app::learn
