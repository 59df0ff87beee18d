/*
 * Tests the application's own catalog: that it is complete, that plural forms, line breaks and
 * chosen rows come out as expected, and that the labels of one screen can be told apart. Most
 * lookups name their language, while a few read the current one, which set_ui_language changes for
 * the whole process. Tests that change it therefore set it back to English at the end. Rows of
 * expected texts follow the order of UiLanguage: English, German, French, Spanish, Hungarian,
 * Slovak, Romanian.
 */
#include "ui/i18n/app_texts.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "ui/i18n/ui_texts.hpp"
#include "ui/testing/catalog_check.hpp"

namespace ui {
namespace {

using enum UiLanguage;

TEST(AppTexts, CatalogIsComplete) {
    EXPECT_TRUE(testing::catalog_is_complete(app_texts.data()));
    // The exact counts make an added or lost message show up here, so they change together with
    // the catalog.
    EXPECT_EQ(app_texts.data().messages.size(), 979u);
    EXPECT_EQ(app_texts.data().plurals.size(), 12u);
}

// The counts sit at the edges where a language changes form. Zero is plural in English but
// singular in French; Slovak has one form for 1, another for 4 and a third for 5; Romanian puts
// "de" before the noun from 20 on, but not at 19.
TEST(AppTexts, PluralRowsInEveryLanguage) {
    const struct {
        UiLanguage language;
        std::uint32_t n;
        const char* imported;
        const char* deleted;
    } cases[] = {
        {en, 1, "1 file imported", "Delete 1 clip"},
        {en, 0, "0 files imported", "Delete 0 clips"},
        {de, 3, "3 Dateien importiert", "3 Clips löschen"},
        {fr, 0, "0 fichier importé", "Supprimer 0 clip"},
        {fr, 2, "2 fichiers importés", "Supprimer 2 clips"},
        {es, 1, "1 archivo importado", "Eliminar 1 clip"},
        {hu, 7, "7 fájl importálva", "7 klip törlése"},
        {sk, 1, "1 súbor importovaný", "Vymazať 1 klip"},
        {sk, 4, "4 súbory importované", "Vymazať 4 klipy"},
        {sk, 5, "5 súborov importovaných", "Vymazať 5 klipov"},
        {ro, 1, "1 fișier importat", "Șterge 1 clip"},
        {ro, 19, "19 fișiere importate", "Șterge 19 clipuri"},
        {ro, 20, "20 de fișiere importate", "Șterge 20 de clipuri"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app_texts.plural(AppPlurals::files_imported, c.n, c.language), c.imported);
        EXPECT_EQ(app_texts.plural(AppPlurals::delete_clips, c.n, c.language), c.deleted);
    }
    // Without a language argument the lookup uses the current language. 120 takes "de" as 20 does,
    // since Romanian goes by the last two digits.
    set_ui_language(ro);
    EXPECT_EQ(app_texts.plural(AppPlurals::cut_out_words, 120), "Taie 120 de cuvinte");
    // The language is shared by the whole process, so it must not stay Romanian for the tests that
    // follow.
    set_ui_language(en);
}

// Line breaks and placeholders are part of a message's meaning, and a translation could lose
// either without looking wrong.
TEST(AppTexts, MessagesKeepTheirShape) {
    EXPECT_EQ(app_texts.text(AppText::title_credits_text, en),
              "Made by\nYour name\n\nMusic\nArtist");
    for (std::size_t l = 0; l < language_count; ++l) {
        const std::string_view credits = app_texts.text(AppText::title_credits_text, UiLanguage(l));
        // The credits are five lines, one of them blank, which makes four line breaks: two between
        // the blocks and one inside each.
        EXPECT_EQ(std::count(credits.begin(), credits.end(), '\n'), 4) << credits;
        // The count alone would accept four breaks spread out singly; this asks for the blank line
        // between the two blocks.
        EXPECT_NE(credits.find("\n\n"), std::string_view::npos) << credits;
    }
    // The named list keeps its array of pairs alive for both calls below.
    const std::initializer_list<Placeholder> pairs{{"app", "Lumora"}, {"name", "Trip"}};
    EXPECT_EQ(fill_placeholders(app_texts.text(AppText::recovery_question, en), pairs),
              "Lumora closed before Trip was saved. Open what was kept?");
    // Values are put in as they are, with no change to the words around them. That is why the
    // Hungarian text writes "a(z)", which covers both forms of the article.
    EXPECT_EQ(fill_placeholders(app_texts.text(AppText::recovery_question, hu), pairs),
              "A(z) Lumora bezárult, mielőtt a(z) Trip mentésre került. Megnyitja a megőrzött "
              "változatot?");
}

// Compares whole rows character for character, including signs such as "×" and the curved
// apostrophe in French, so a reworded translation has to be changed here too.
TEST(AppTexts, RowsGivenInEveryLanguage) {
    const struct {
        AppText key;
        Texts texts;
    } cases[] = {
        {AppText::editing_settings,
         {"Editing", "Bearbeitung", "Montage", "Edición", "Szerkesztés", "Úpravy", "Editare"}},
        {AppText::fx_green_screen,
         {"Remove green screen", "Greenscreen entfernen", "Retirer le fond vert",
          "Quitar pantalla verde", "Zöld háttér eltávolítása", "Odstrániť zelené pozadie",
          "Elimină fundalul verde"}},
        {AppText::format_summary,
         {"{w} × {h}, {fps} frames a second", "{w} × {h}, {fps} Bilder pro Sekunde",
          "{w} × {h}, {fps} images par seconde", "{w} × {h}, {fps} fotogramas por segundo",
          "{w} × {h}, {fps} képkocka/s", "{w} × {h}, {fps} snímok za sekundu",
          "{w} × {h}, {fps} cadre pe secundă"}},
        {AppText::step_cut_words,
         {"Cut out words", "Wörter herausschneiden", "Couper des mots", "Cortar palabras",
          "Szavak kivágása", "Vystrihnutie slov", "Tăiere cuvinte"}},
        {AppText::transcribe_stale,
         {"The video changed while listening, so the captions were not added. Transcribe again "
          "to match the new cut.",
          "Das Video hat sich beim Zuhören geändert, daher wurden keine Untertitel hinzugefügt. "
          "Transkribieren Sie erneut, damit sie zum neuen Schnitt passen.",
          "La vidéo a changé pendant l’écoute, les sous-titres n’ont donc pas été ajoutés. "
          "Transcrivez à nouveau pour suivre le nouveau montage.",
          "El vídeo cambió mientras se escuchaba, así que no se añadieron los subtítulos. Vuelva "
          "a transcribir para que coincidan con el nuevo montaje.",
          "A videó a hallgatás közben megváltozott, ezért a feliratok nem kerültek be. Írja át "
          "újra, hogy illeszkedjenek az új vágáshoz.",
          "Video sa počas počúvania zmenilo, preto sa titulky nepridali. Prepíšte ho znova, aby "
          "sedeli s novým strihom.",
          "Videoclipul s-a schimbat în timpul ascultării, așa că subtitrările nu au fost "
          "adăugate. Transcrieți din nou ca să se potrivească noului montaj."}},
    };
    for (const auto& c : cases) {
        for (std::size_t l = 0; l < language_count; ++l) {
            // The language number is also the column in the expected row, so the texts above must
            // stay in the order of UiLanguage.
            EXPECT_EQ(app_texts.text(c.key, UiLanguage(l)), c.texts[l]);
        }
    }
}

// Each screen's labels and tips, as the catalogue groups them in runs of keys.
TEST(AppTexts, NoTwoMessagesOfOneScreenReadAlike) {
    using enum AppText;
    using testing::key;
    using testing::keys;
    // A run takes in every key from its first to its last by number, so the order of AppText
    // decides what is compared. A key added inside a run joins that screen by itself, while one
    // added outside has to be listed here. Moving a key that starts or ends a run changes what the
    // run covers.
    const testing::CatalogScreen screens[] = {
        {"editor window",
         {keys(workspace_edit, panel_markers), keys(panel_search, workspace_group),
          keys(panel_sequences, panel_sequences_tip), keys(captions_track, sound_tracks),
          keys(tool_select, tool_text_tip), keys(menu_edit, menu_playback)}},
        {"history", {keys(step_import, step_by_ai), key(step_transcribe), key(step_caption_look),
                     key(step_cut_words), key(step_delete_track)}},
        {"effects", {keys(category_blur, category_reveal), keys(fx_blur, fx_wipe_blocks_about),
                     keys(fx_color_basic, fx_color_lut_about)}},
        {"transitions", {keys(transition_default_badge, transition_remove),
                         key(transition_length_setting)}},
        {"animations", {keys(animation_cut, animation_typing), key(animation_length)}},
        {"blend modes", {keys(blend_tip, blend_darken), keys(blend_difference, blend_luminosity)}},
        {"adjustments", {keys(param_strength, param_rate)}},
        {"start goals", {keys(goal_short, goal_slideshow_about)}},
        {"goal checklist", {keys(checklist_import, checklist_export)}},
    };
    // One call covers the whole list, so a failure names the faults of every screen and not just
    // of the first that has any.
    EXPECT_TRUE(testing::screens_read_apart(app_texts.data(), screens));
}

// A getter takes no language and looks it up when called, so a label that holds one follows a
// change of language.
TEST(AppTexts, GettersReadTheCurrentLanguage) {
    // The same pointer is used through all three changes of language below; a text fixed when the
    // pointer was taken would fail at the second.
    const TextGetter exposure = &app_text_getter<AppText::param_exposure>;
    set_ui_language(sk);
    EXPECT_EQ(exposure(), "Expozícia");
    set_ui_language(de);
    EXPECT_EQ(exposure(), "Belichtung");
    // The common texts are a separate lookup and must follow the same setting.
    EXPECT_EQ(common_texts(CommonText::cancel), "Abbrechen");
    // Serves the last check and also leaves English set for later tests.
    set_ui_language(en);
    EXPECT_EQ(exposure(), "Exposure");
}

}  // namespace
}  // namespace ui
