/*
 * Checks how a script and a language tag become the key of a fallback list, and which language
 * fontconfig is then asked for. A key keeps a locale only where that language has a list of its
 * own for the script; otherwise the script alone decides. The last test covers the tag parser by
 * itself.
 */
#include "fallback_key.hpp"

#include <gtest/gtest.h>

#include "text/unicode_script.hpp"

namespace text {
namespace {

constexpr std::uint32_t arab = make_tag('A', 'r', 'a', 'b');
constexpr std::uint32_t hani = make_tag('H', 'a', 'n', 'i');
constexpr std::uint32_t latn = make_tag('L', 'a', 't', 'n');

TEST(FallbackKey, LanguagesSelectTheirOwnListOnlyWhereTheTableSaysSo) {
    // For Han, a region outranks a script subtag, so "zh-Hans-TW" gives zh-TW. For Arabic, "ar-IR"
    // has its own list, while "ar-EG" has none and does not fall back to the locale "ar". "ku"
    // counts only with its region, and Japanese changes nothing for Latin text.
    const struct {
        std::uint32_t script;
        std::optional<std::string> language;
        std::optional<std::string> locale;
    } cases[] = {
        {hani, "ja", "ja"},
        {hani, "ja-JP", "ja"},
        {hani, "ko_KR", "ko"},
        {hani, "zh", "zh-CN"},
        {hani, "zh-Hant", "zh-TW"},
        {hani, "zh-hant", "zh-TW"},
        {hani, "zh-Hans-TW", "zh-TW"},
        {hani, "zh-HK", "zh-HK"},
        {hani, "zh-CN", "zh-CN"},
        {hani, "en", std::nullopt},
        {hani, std::nullopt, std::nullopt},
        {latn, "ja", std::nullopt},
        {arab, "ar", "ar"},
        {arab, "ar-IR", "ar-IR"},
        {arab, "ar-EG", std::nullopt},
        {arab, "fa", "fa"},
        {arab, "ur-PK", std::nullopt},
        {arab, "ku-IQ", "ku-IQ"},
        {arab, "ku", std::nullopt},
        {arab, "pa-PK", "pa-PK"},
        {arab, "ps-AF", "ps-AF"},
        {make_tag('D', 'e', 'v', 'a'), "mr", "mr"},
        {make_tag('D', 'e', 'v', 'a'), "hi-IN", std::nullopt},
        {make_tag('E', 't', 'h', 'i'), "ti-ER", "ti-ER"},
        {make_tag('E', 't', 'h', 'i'), "ti", std::nullopt},
        {make_tag('H', 'e', 'b', 'r'), "yi", "yi"},
        {make_tag('T', 'i', 'b', 't'), "dz", "dz"},
        {make_tag('B', 'e', 'n', 'g'), "as", "as"},
        {hani, "", std::nullopt},
        {hani, "j", std::nullopt},
        {hani, "ja!", std::nullopt},
    };
    for (const auto& c : cases) {
        // The script comes back unchanged in every case, also when the tag is malformed.
        EXPECT_EQ(fallback_key(c.script, c.language), (FallbackKey{c.script, c.locale}))
            << c.language.value_or("(none)");
    }
}

TEST(FallbackKey, FontconfigIsAskedForTheLocaleOrTheScriptsLanguage) {
    // The locale is used when there is one. Without it Han asks for zh-cn and Kana for ja, and
    // Latin asks for no language.
    const struct {
        FallbackKey key;
        std::optional<std::string> language;
    } cases[] = {
        {{hani, "ja"}, "ja"},
        {{hani, std::nullopt}, "zh-cn"},
        {{arab, std::nullopt}, "ar"},
        {{make_tag('K', 'a', 'n', 'a'), std::nullopt}, "ja"},
        {{latn, std::nullopt}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(fontconfig_language(c.key), c.language);
}

TEST(LanguageTag, SubtagsAreReadWithTheirCase) {
    // Hyphens and underscores both separate subtags, each part gets its usual case, and the
    // private part does not disturb what precedes it.
    const auto tag = parse_language_tag("ZH_hant_tw-x-private");
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->language, "zh");
    EXPECT_EQ(tag->script, "Hant");
    EXPECT_EQ(tag->region, "TW");
    // A region may also be three digits.
    const auto numeric = parse_language_tag("es-419");
    ASSERT_TRUE(numeric);
    EXPECT_EQ(numeric->region, "419");
    EXPECT_FALSE(parse_language_tag("-de"));
}

}  // namespace
}  // namespace text
