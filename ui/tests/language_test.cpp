/*
 * Tests how the interface language is chosen from the environment, stored and named. Detection
 * runs in two steps, from environment variables to a list of preferred tags and from those to a
 * supported language, with English when none fits.
 */
#include "ui/i18n/language.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sys/languages.hpp"

namespace ui {
namespace {

struct DetectCase {
    platform::sys::LanguageEnvironment environment;
    UiLanguage expected;
};

TEST(DetectUiLanguage, FirstSupportedPreferredLanguageDecides) {
    // The fields are LANGUAGE, LC_ALL, LC_MESSAGES and LANG. "pt_BR:fr_CA" gives French, as
    // Portuguese is not supported. "deu" does not count as "de", so the choice falls to LANG.
    const DetectCase cases[] = {
        {{"pt_BR:fr_CA", "", "", ""}, UiLanguage::fr},
        {{"zh-Hans-CN", "", "", ""}, UiLanguage::en},
        {{"SK", "", "", ""}, UiLanguage::sk},
        {{"fil", "", "", ""}, UiLanguage::en},
        {{"", "", "", ""}, UiLanguage::en},
        {{"", "C", "", "de_AT.UTF-8"}, UiLanguage::de},
        {{"", "POSIX", "C.UTF-8", ""}, UiLanguage::en},
        {{"", "", "hu_HU.UTF-8", "ro_RO.UTF-8"}, UiLanguage::hu},
        {{"", "es_ES@euro", "de_DE", "fr_FR"}, UiLanguage::es},
        {{"en_GB:de", "", "", "sk_SK.UTF-8"}, UiLanguage::en},
        {{":_de:.ro", "", "", "ro"}, UiLanguage::ro},
        {{"deu", "", "", "ro-RO"}, UiLanguage::ro},
    };
    for (const DetectCase& c : cases) {
        const auto tags = platform::sys::preferred_languages(c.environment);
        EXPECT_EQ(match_ui_language(tags), c.expected)
            << c.environment.language << " | " << c.environment.lc_all << " | "
            << c.environment.lc_messages << " | " << c.environment.lang;
    }
}

TEST(DetectUiLanguage, ReadsTheSessionEnvironment) {
    ::unsetenv("LANGUAGE");
    ::unsetenv("LC_ALL");
    ::setenv("LC_MESSAGES", "sk_SK.UTF-8", 1);
    ::setenv("LANG", "de_DE.UTF-8", 1);
    // LC_MESSAGES goes before LANG, so Slovak wins over German. LANGUAGE and LC_ALL are cleared
    // because they would decide first.
    EXPECT_EQ(detect_ui_language(), UiLanguage::sk);
}

TEST(UiLanguageValue, StoresAtMostRomanian) {
    set_ui_language(std::uint8_t{6});
    EXPECT_EQ(ui_language(), UiLanguage::ro);
    // 255 lies above the last language, number 6, and must still read back as a valid one.
    set_ui_language(std::uint8_t{255});
    EXPECT_EQ(ui_language(), UiLanguage::ro);
    set_ui_language(UiLanguage::de);
    EXPECT_EQ(ui_language(), UiLanguage::de);
    set_ui_language(UiLanguage::en);
}

TEST(UiLanguageValue, Codes) {
    const char* codes[] = {"en", "de", "fr", "es", "hu", "sk", "ro"};
    for (std::uint8_t i = 0; i < language_count; ++i) {
        EXPECT_EQ(language_code(UiLanguage(i)), codes[i]);
    }
}

}  // namespace
}  // namespace ui
