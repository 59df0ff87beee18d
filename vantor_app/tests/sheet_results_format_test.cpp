#include <gtest/gtest.h>

#include "ui/i18n/language.hpp"
#include "vantor_app/editor/sheet_results.hpp"

namespace vantor_app::editor {
namespace {

using document::FrameRate;
using document::VideoFormat;

TEST(SequenceSheetFormat, SettingsKeepEveryFieldTheUserDidNotChange) {
    // 2560 × 1440 at 48 fps with non-square pixels: no row of the sheet matches it.
    const VideoFormat odd{2560, 1440, {48, 1}, false, {4, 3}};
    const VideoFormat ntsc{1920, 1080, {30000, 1001}, false, {1, 1}};
    struct Row {
        const char* name;
        VideoFormat current;
        std::optional<PictureSize> size;
        std::optional<FrameRate> rate;
        VideoFormat expected;
    };
    const Row rows[] = {
        {"a rename keeps all", odd, std::nullopt, std::nullopt, odd},
        {"a new size keeps the rate and pixels",
         odd,
         PictureSize{1920, 1080},
         std::nullopt,
         {1920, 1080, {48, 1}, false, {4, 3}}},
        {"a new rate brings its drop frame",
         odd,
         std::nullopt,
         FrameRate{30000, 1001},
         {2560, 1440, {30000, 1001}, true, {4, 3}}},
        {"a whole rate clears drop frame",
         {1920, 1080, {30000, 1001}, true, {1, 1}},
         std::nullopt,
         FrameRate{25, 1},
         {1920, 1080, {25, 1}, false, {1, 1}}},
        {"the same rate picked keeps non-drop timecode", ntsc, PictureSize{1920, 1080},
         FrameRate{30000, 1001}, ntsc},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SequenceSheetResult result{"Renamed", row.size, row.rate, SequenceSheetMode::settings};
        EXPECT_EQ(settings_format(row.current, result), row.expected);
    }
}

TEST(SequenceSheetFormat, NewSequencesTakeThePickedValuesOrTheFirstPreset) {
    struct Row {
        std::optional<PictureSize> size;
        std::optional<FrameRate> rate;
        VideoFormat expected;
    };
    const Row rows[] = {
        {PictureSize{1080, 1920},
         FrameRate{60000, 1001},
         {1080, 1920, {60000, 1001}, true, {1, 1}}},
        {PictureSize{3840, 2160},
         FrameRate{24000, 1001},
         {3840, 2160, {24000, 1001}, false, {1, 1}}},
        {std::nullopt, std::nullopt, {1920, 1080, {25, 1}, false, {1, 1}}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(new_sequence_format({"", row.size, row.rate, SequenceSheetMode::new_project}),
                  row.expected);
}

TEST(SequenceSheetFormat, AnEmptyNameIsTheDefaultSequenceName) {
    EXPECT_EQ(sheet_sequence_name({"Interview", {}, {}, {}}), "Interview");
    EXPECT_EQ(sheet_sequence_name({}), "Sequence 1");
    ui::set_ui_language(ui::UiLanguage::de);
    EXPECT_EQ(sheet_sequence_name({}), "Sequenz 1");
    ui::set_ui_language(ui::UiLanguage::en);
}

}  // namespace
}  // namespace vantor_app::editor
