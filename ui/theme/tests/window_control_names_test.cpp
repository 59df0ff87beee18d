/*
 * Installs the control names once, then switches the interface language and checks that the labels
 * read from the app follow.
 */
#include "ui/theme/window_control_names.hpp"

#include <gtest/gtest.h>

#include "platform/kit/init.hpp"
#include "platform/kit/window_chrome.hpp"
#include "platform/ui/test_app.hpp"
#include "ui/i18n/language.hpp"

namespace ui {
namespace {

// The window controls and the dialogs' close button are named in the language of the moment.
TEST(WindowControlNames, FollowTheInterfaceLanguage) {
    platform::ui::TestApp test;
    platform::kit::init(test.app());
    // The loop never installs again, so the names have to be looked up per language, not fixed by
    // this call.
    install_window_control_names(test.app());
    struct Case {
        UiLanguage language;
        const char* minimize;
        const char* maximize;
        const char* restore;
        const char* close;
    };
    for (const Case& c : {Case{UiLanguage::en, "Minimize", "Maximize", "Restore", "Close"},
                          Case{UiLanguage::de, "Minimieren", "Maximieren", "Wiederherstellen",
                               "Schließen"},
                          Case{UiLanguage::hu, "Kis méret", "Teljes méret", "Előző méret",
                               "Bezárás"}}) {
        set_ui_language(c.language);
        const platform::kit::WindowControlLabels names =
            platform::kit::window_control_labels(test.app());
        SCOPED_TRACE(std::string(language_code(c.language)));
        EXPECT_EQ(names.minimize, c.minimize);
        EXPECT_EQ(names.maximize, c.maximize);
        EXPECT_EQ(names.restore, c.restore);
        EXPECT_EQ(names.close, c.close);
    }
    // The language is set without naming an app, so it would outlast this one; English is put back
    // for later tests. The loop uses EXPECT, so a mismatch still reaches this line.
    set_ui_language(UiLanguage::en);
}

}  // namespace
}  // namespace ui
