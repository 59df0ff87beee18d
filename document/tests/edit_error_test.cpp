#include "document/edit/edit_error.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace document::edit {
namespace {

TEST(EditError, CodesNamesAndMessages) {
    struct Row {
        EditError error;
        uint8_t code;
        std::string name;
        std::string message;
    };
    const std::vector<Row> rows = {
        {EditError::NoClipAtPlayhead, 0, "NoClipAtPlayhead", "There is no clip at the playhead."},
        {EditError::NoEditNear, 1, "NoEditNear", "There is no cut near the playhead."},
        {EditError::Locked, 2, "Locked", "That track is locked. Unlock it first."},
        {EditError::NoRoom, 3, "NoRoom", "There is no room for that there."},
        {EditError::NotInClip, 4, "NotInClip", "The playhead is not inside the clip."},
        {EditError::NeedsVideoClip, 5, "NeedsVideoClip", "Select a video clip first."},
        {EditError::NeedsInOut, 6, "NeedsInOut", "First set In and Out (I and O)."},
        {EditError::NoSource, 7, "NoSource", "First open a file from the media panel."},
        {EditError::Nothing, 8, "Nothing", "There is nothing to change."},
        {EditError::MissingMedia, 9, "MissingMedia", "The media file of this clip is missing."},
    };
    ASSERT_EQ(rows.size(), edit_error_count);
    for (const Row& r : rows) {
        EXPECT_EQ(static_cast<uint8_t>(r.error), r.code);
        EXPECT_EQ(edit_error_name(r.error), r.name);
        EXPECT_EQ(edit_error_message(r.error, ui::UiLanguage::en), r.message);
        EXPECT_EQ(edit_error_message(r.error), r.message) << "English until a language is set";
    }
}

TEST(EditError, MessagesFollowTheLanguage) {
    EXPECT_EQ(edit_error_message(EditError::NoRoom, ui::UiLanguage::de),
              "Dafür ist dort kein Platz.");
    EXPECT_EQ(edit_error_message(EditError::Locked, ui::UiLanguage::hu),
              "Ez a sáv zárolva van. Előbb oldja fel.");
    for (uint8_t code = 0; code < edit_error_count; ++code)
        for (uint8_t lang = 1; lang < 7; ++lang)
            EXPECT_NE(edit_error_message(EditError(code), ui::UiLanguage(lang)),
                      edit_error_message(EditError(code), ui::UiLanguage::en))
                << int(code) << " in language " << int(lang);
}

}  // namespace
}  // namespace document::edit
