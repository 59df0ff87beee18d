/*
 * Checks the words shown for models: download titles, names and descriptions, language names and
 * sizes, in several interface languages. The id picks the text: a known fixed id has its own
 * entry, one of the form translate-from-to is put together from two language names, and the others
 * tried here fall back to the picture model runtime. Sizes go through one formatter, tested with
 * fixed rows under several locales and then against Python on random counts.
 */
#include "ml/models/model_labels.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "base/testing/desktop_locale.hpp"
#include "ml/models/models_texts.hpp"
#include "ui/testing/catalog_check.hpp"

namespace ml::models {
namespace {

using ui::UiLanguage;

TEST(ModelsTexts, CatalogIsComplete) {
    EXPECT_TRUE(ui::testing::catalog_is_complete(models_texts.data()));
}

// The models page lists every model with its size beside the download questions and notices.
TEST(ModelsTexts, NoTwoMessagesReadAlike) {
    EXPECT_TRUE(ui::testing::messages_read_apart("models", models_texts.data()));
}

// A translation id needs a source and a target. An unknown target reads as English, so
// translate-en-xx-y gives English → English, while translate-hu has no target and gets the
// runtime's title.
TEST(ModelLabels, DownloadQuestionTitles) {
    const struct {
        const char* id;
        UiLanguage language;
        const char* title;
    } rows[] = {
        {"speech-base", UiLanguage::en, "Download the quick speech model?"},
        {"speech-small", UiLanguage::en, "Download the better speech model?"},
        {"speech-best", UiLanguage::en, "Download the best speech model?"},
        {"subject", UiLanguage::en, "Download the subject finder?"},
        {"people", UiLanguage::en, "Download the people finder?"},
        {"assistant", UiLanguage::en, "Download the document assistant?"},
        {"translate-hu-de", UiLanguage::en, "Download the Hungarian → German translation model?"},
        {"translate-en-xx-y", UiLanguage::en, "Download the English → English translation model?"},
        {"translate-hu", UiLanguage::en, "Download the picture model runtime?"},
        {"translate-", UiLanguage::en, "Download the picture model runtime?"},
        {"onnx-runtime", UiLanguage::en, "Download the picture model runtime?"},
        {"translate-hu-de", UiLanguage::de,
         "Das Übersetzungsmodell Ungarisch → Deutsch herunterladen?"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(download_prompt_title(row.id, row.language), row.title) << row.id;
    }
    // Asking twice for one translation model gives the same stored title.
    EXPECT_EQ(download_prompt_title("translate-ro-fr", UiLanguage::en).data(),
              download_prompt_title("translate-ro-fr", UiLanguage::en).data());
    EXPECT_FALSE(make_translation_label("translate-hu", "{from}{to}"));
}

TEST(ModelSize, TextsOfThePartsRows) {
    struct Case {
        std::uint64_t bytes;
        UiLanguage language;
        const char* expected;
    };
    // Below 10^9 bytes the size is in whole megabytes, rounded and at least 1, so 999'999'999
    // reads 1000 MB. From there on it has one decimal of a gigabyte, rounded from the double: 1.25
    // is an exact tie and goes to the even 1.2, while the double nearest 1.05 lies just above it
    // and gives 1.1.
    const Case cases[] = {
        {0, UiLanguage::en, "1 MB"},
        {1'499'999, UiLanguage::en, "1 MB"},
        {1'500'000, UiLanguage::en, "2 MB"},
        {999'999'999, UiLanguage::en, "1000 MB"},
        {1'000'000'000, UiLanguage::en, "1.0 GB"},
        {1'000'000'000, UiLanguage::de, "1,0 GB"},
        {1'250'000'000, UiLanguage::en, "1.2 GB"},
        {1'050'000'000, UiLanguage::en, "1.1 GB"},
        {28'497'752, UiLanguage::fr, "28 Mo"},
        {18'446'744'073'709'551'615u, UiLanguage::hu, "18446744073,7 GB"},
    };
    // Qt sets the C locale from the desktop: the texts stay the same under a comma locale.
    for (const char* locale : base::test::kDesktopLocales) {
        const base::test::DesktopLocale desktop(locale);
        for (const Case& c : cases)
            EXPECT_EQ(format_model_size(c.bytes, c.language), c.expected) << locale;
    }
}

// Gigabyte texts agree with Python's '%.1f' % (n / 1e9).
TEST(ModelSize, GigabytesAgreeWithPython) {
    // A fixed seed gives the same counts on every run, so a mismatch can be repeated.
    std::mt19937_64 random(1);
    std::vector<std::uint64_t> counts;
    for (int i = 0; i < 100'000; ++i) {
        const int digits = 10 + static_cast<int>(random() % 10);  // 10^9 to 10^19
        // For 10 digits the limit is 9 * 10^9 and for 19 it is 9 * 10^18, which still fits in 64
        // bits. Picking the digit count first spreads the counts over the magnitudes instead of
        // crowding them near the top.
        std::uint64_t n = random() % static_cast<std::uint64_t>(std::pow(10.0, digits - 1) * 9);
        // Smaller counts are raised to 10^9, since below that the text would be in megabytes.
        counts.push_back(std::max<std::uint64_t>(n, 1'000'000'000));
    }
    const std::string base = ::testing::TempDir() + "model-sizes-" + std::to_string(::getpid());
    {
        // The inner block closes the stream, so the whole file is written out before Python reads
        // it.
        std::ofstream out(base + ".in");
        for (const std::uint64_t n : counts) out << n << '\n';
    }
    // One Python process handles the whole list. The script has a real line break after the import
    // because Python does not accept a for statement after a semicolon there.
    const std::string command = std::string(LUMORA_PYTHON) +
                                " -c \"import sys\nfor l in open(sys.argv[1]): print('%.1f' % "
                                "(int(l) / 1e9))\" " +
                                base + ".in > " + base + ".out";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(base + ".out");
    for (const std::uint64_t n : counts) {
        std::string line;
        ASSERT_TRUE(std::getline(in, line));
        ASSERT_EQ(format_model_size(n, UiLanguage::en), line + " GB") << n;
    }
    std::remove((base + ".in").c_str());
    std::remove((base + ".out").c_str());
}

TEST(ModelLabels, NamesAndDescriptions) {
    struct Case {
        const char* id;
        UiLanguage language;
        const char* name;
        const char* description;
    };
    const Case cases[] = {
        {"translate-hu-de", UiLanguage::en, "Translation Hungarian → German",
         "Translates documents on this computer."},
        {"translate-hu-de", UiLanguage::de, "Übersetzung Ungarisch → Deutsch",
         "Übersetzt Dokumente auf diesem Computer."},
        {"translate-en-xx", UiLanguage::en, "Translation English → English",
         "Translates documents on this computer."},
        {"translate-ro-pt-br", UiLanguage::en, "Translation Romanian → English",
         "Translates documents on this computer."},
        {"translate-hu", UiLanguage::en, "Picture model runtime",
         "Runs the picture models. Downloaded with the first one."},
        {"speech-tiny", UiLanguage::en, "Picture model runtime",
         "Runs the picture models. Downloaded with the first one."},
        {"speech-base", UiLanguage::en, "Quick speech model",
         "Writes down what is said, quickly. Best for clear English."},
        {"people", UiLanguage::hu, "Személykereső",
         "Minden képkockán megtalálja az embereket, elég gyorsan egész klipekhez."},
    };
    for (const Case& c : cases) {
        const ModelLabel label = model_display_name(c.id, c.language);
        EXPECT_EQ(label.name, c.name) << c.id;
        EXPECT_EQ(label.description, c.description) << c.id;
    }
}

TEST(ModelLabels, EachTranslationNameIsMadeOnce) {
    // The addresses are compared, not the letters: equal pointers show that the second call
    // returned the characters stored by the first.
    const ModelLabel first = model_display_name("translate-fr-es", UiLanguage::en);
    const ModelLabel again = model_display_name("translate-fr-es", UiLanguage::en);
    EXPECT_EQ(first.name.data(), again.name.data());
    EXPECT_EQ(model_display_name("speech-base", UiLanguage::en).name.data(),
              model_display_name("speech-base", UiLanguage::en).name.data());
}

TEST(ModelLabels, LanguageNames) {
    EXPECT_EQ(translation_language_name("hu", UiLanguage::en), "Hungarian");
    EXPECT_EQ(translation_language_name("es", UiLanguage::fr), "espagnol");
    EXPECT_EQ(translation_language_name("en", UiLanguage::en), "English");
    // A code must match whole: hun is not taken for hu. An unknown or empty code gives the word
    // for English in the asked language, so German gives Englisch.
    EXPECT_EQ(translation_language_name("hun", UiLanguage::en), "English");
    EXPECT_EQ(translation_language_name("", UiLanguage::de), "Englisch");
}

}  // namespace
}  // namespace ml::models
