/*
 * Checks the wording of the interface's text catalogues without opening a window. One group of
 * tests asks whether catalogues are complete and whether texts that appear together can be told
 * apart. The last test compares the application's start tasks and size names with literal strings,
 * so changing such a text means changing the catalogue and the table here together.
 */
#include <gtest/gtest.h>

#include "shell/ai/ai_texts.hpp"
#include "shell/home/start_texts.hpp"
#include "shell/menus/menu_texts.hpp"
#include "shell/settings/shell_texts.hpp"
#include "shell/update/update_texts.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/testing/catalog_check.hpp"

namespace shell::home {
namespace {

// Both catalogues are checked in one test with EXPECT, so a gap in the first does not hide one in
// the second.
TEST(StartCatalogs, AreComplete) {
    EXPECT_TRUE(ui::testing::catalog_is_complete(start_texts.data()));
    EXPECT_TRUE(ui::testing::catalog_is_complete(shell_texts.data()));
}

// The shell's catalogues, screen by screen: the Settings window shows its sidebar beside one
// page; the start screen, the menus, AI Connect's dialogs and the update notice each show all
// of their own texts together.
TEST(ShellCatalogs, NoTwoMessagesOfOneScreenReadAlike) {
    using enum ShellText;
    using ui::testing::CatalogScreen;
    using ui::testing::every_message;
    using ui::testing::keys;
    // The sidebar's texts are kept apart because they are on screen with every Settings page. They
    // are added to each page's own group below, so a page text that reads like a sidebar entry is
    // caught as well as two alike on the page.
    const auto sidebar = keys(settings, on_device_models);
    // Each entry is one screen: a name and the groups of texts visible on it together. Two pages
    // may use the same wording, since they are never shown at once, and so each has its own entry.
    // The start screen's entry leaves the sidebar out because the sidebar belongs to the Settings
    // window. A text outside the listed groups is not compared, so a new page needs an entry of
    // its own.
    const CatalogScreen settings_pages[] = {
        {"General", {sidebar, keys(language, show_tour)}},
        {"Appearance", {sidebar, keys(colour_scheme, reduce_motion_hint)}},
        {"About", {sidebar, keys(version, acknowledgement)}},
        {"Models", {sidebar, keys(translation_models, model_delete)}},
        {"start screen", {keys(tools, day_month_year)}},
    };
    EXPECT_TRUE(ui::testing::screens_read_apart(shell_texts.data(), settings_pages));
    // From here on a whole catalogue counts as one screen, so a message added to it takes part
    // without a change here. Each call is given a single catalogue and compares the messages
    // within that one.
    const CatalogScreen start[] = {every_message("start screen", start_texts.data())};
    EXPECT_TRUE(ui::testing::screens_read_apart(start_texts.data(), start));
    const CatalogScreen menus[] = {every_message("menu bar", menu_texts.data())};
    EXPECT_TRUE(ui::testing::screens_read_apart(menu_texts.data(), menus));
    // All the dialogs of AI Connect count as one screen, which is stricter than taking them one by
    // one: a text in one dialog must also differ from those in the others.
    const CatalogScreen connect[] = {every_message("AI Connect", ai::ai_texts.data())};
    EXPECT_TRUE(ui::testing::screens_read_apart(ai::ai_texts.data(), connect));
    const CatalogScreen update[] = {every_message("update", update::update_texts.data())};
    EXPECT_TRUE(ui::testing::screens_read_apart(update::update_texts.data(), update));
}

// The start tasks and the size names as the application's catalogue must read them.
TEST(StartCatalogs, TheApplicationsTasksAndSizes) {
    // One message with its wording in each language. The position in `texts` is the numeric value
    // of the UiLanguage, so the order of the strings matters: English, German, French, Spanish,
    // Hungarian, Slovak, Romanian. Two strings swapped in a row would be compared with the wrong
    // languages.
    struct Row {
        ui::AppText key;
        ui::Texts texts;
    };
    // The seven tasks take two rows each, first the title and then the sentence that describes it,
    // and two rows for the widescreen sizes follow. That makes 7 × 2 + 2 = 16 rows. A new task
    // needs both of its rows to be covered.
    const Row rows[] = {
        {ui::AppText::goal_short,
         {"Make a short for social media", "Ein Kurzvideo für soziale Medien",
          "Créer un format court pour les réseaux", "Hacer un vídeo corto para redes",
          "Rövid videó közösségi médiára", "Krátke video na sociálne siete",
          "Un clip scurt pentru rețele sociale"}},
        {ui::AppText::goal_short_about,
         {"A vertical video with a title and captions, ready for Reels, Shorts or TikTok.",
          "Ein Hochkantvideo mit Titel und Untertiteln, bereit für Reels, Shorts oder TikTok.",
          "Une vidéo verticale avec titre et sous-titres, prête pour Reels, Shorts ou TikTok.",
          "Un vídeo vertical con título y subtítulos, listo para Reels, Shorts o TikTok.",
          "Függőleges videó címmel és felirattal, Reelshez, Shortshoz vagy TikTokhoz.",
          "Video na výšku s titulkom a textami pre Reels, Shorts alebo TikTok.",
          "Un video vertical cu titlu și subtitrări, gata pentru Reels, Shorts sau TikTok."}},
        {ui::AppText::goal_trim,
         {"Trim a long recording", "Eine lange Aufnahme kürzen",
          "Raccourcir un long enregistrement", "Recortar una grabación larga",
          "Hosszú felvétel megvágása", "Skrátiť dlhú nahrávku", "Scurtează o înregistrare lungă"}},
        {ui::AppText::goal_trim_about,
         {"Cut out the parts you do not need and keep the rest.",
          "Schneiden Sie heraus, was Sie nicht brauchen, und behalten Sie den Rest.",
          "Coupez ce dont vous n’avez pas besoin et gardez le reste.",
          "Quite lo que no necesita y conserve el resto.",
          "Vágja ki, ami nem kell, a többit tartsa meg.",
          "Vystrihnite, čo nepotrebujete, a zvyšok si nechajte.",
          "Tăiați ce nu vă trebuie și păstrați restul."}},
        {ui::AppText::goal_holiday,
         {"Cut together holiday clips", "Urlaubsclips zusammenschneiden",
          "Monter des clips de vacances", "Montar clips de vacaciones",
          "Nyaralós klipek összevágása", "Zostrihať klipy z dovolenky",
          "Montează clipuri din vacanță"}},
        {ui::AppText::goal_holiday_about,
         {"Put your clips in order with smooth crossfades and music.",
          "Bringen Sie Ihre Clips mit weichen Übergängen und Musik in Reihenfolge.",
          "Mettez vos clips en ordre avec des fondus doux et de la musique.",
          "Ordene sus clips con fundidos suaves y música.",
          "Rendezze sorba a klipeket lágy áttűnésekkel és zenével.",
          "Zoraďte klipy s jemnými prechodmi a hudbou.",
          "Ordonați clipurile cu tranziții line și muzică."}},
        {ui::AppText::goal_subtitles,
         {"Add subtitles", "Untertitel hinzufügen", "Ajouter des sous-titres", "Añadir subtítulos",
          "Feliratok hozzáadása", "Pridať titulky", "Adaugă subtitrări"}},
        {ui::AppText::goal_subtitles_about,
         {"Have the speech written out, import an SRT file or type them in.",
          "Sprache aufschreiben lassen, eine SRT-Datei importieren oder selbst tippen.",
          "Faire écrire la parole, importer un fichier SRT ou les taper.",
          "Transcribir lo hablado, importar un archivo SRT o escribirlos.",
          "Leíratja a beszédet, SRT-fájlt importál, vagy maga gépeli be.",
          "Nechajte prepísať reč, importujte súbor SRT alebo ich napíšte.",
          "Transcrieți vorbirea, importați un fișier SRT sau tastați-le."}},
        {ui::AppText::goal_music_titles,
         {"Add music and titles", "Musik und Titel hinzufügen", "Ajouter musique et titres",
          "Añadir música y títulos", "Zene és címek hozzáadása", "Pridať hudbu a titulky",
          "Adaugă muzică și titluri"}},
        {ui::AppText::goal_music_titles_about,
         {"Music that steps back when someone talks, and titles that fade in.",
          "Musik, die leiser wird, wenn jemand spricht, und Titel, die einblenden.",
          "Une musique qui baisse quand on parle, et des titres en fondu.",
          "Música que baja cuando alguien habla y títulos que aparecen.",
          "Zene, amely halkul, ha valaki beszél, és beúszó címek.",
          "Hudba, ktorá stíchne pri reči, a titulky, ktoré sa objavia.",
          "Muzică ce scade când vorbește cineva și titluri care apar."}},
        {ui::AppText::goal_youtube,
         {"Export for YouTube", "Für YouTube exportieren", "Exporter pour YouTube",
          "Exportar para YouTube", "Exportálás YouTube-ra", "Exportovať pre YouTube",
          "Exportă pentru YouTube"}},
        {ui::AppText::goal_youtube_about,
         {"A widescreen video with a colour touch-up, in YouTube’s best format.",
          "Ein Breitbildvideo mit Farbkorrektur im besten YouTube-Format.",
          "Une vidéo grand écran avec retouche couleur, au meilleur format YouTube.",
          "Un vídeo panorámico con retoque de color, en el mejor formato para YouTube.",
          "Szélesvásznú videó színjavítással, a legjobb YouTube-formátumban.",
          "Širokouhlé video s úpravou farieb v najlepšom formáte pre YouTube.",
          "Un video pe ecran lat cu retuș de culoare, în cel mai bun format YouTube."}},
        {ui::AppText::goal_slideshow,
         {"Make a slideshow from photos", "Eine Diashow aus Fotos", "Créer un diaporama de photos",
          "Hacer una presentación de fotos", "Diavetítés fotókból", "Prezentácia z fotiek",
          "Prezentare din fotografii"}},
        {ui::AppText::goal_slideshow_about,
         {"Photos with gentle zooms, crossfades and music.",
          "Fotos mit sanften Zooms, Überblendungen und Musik.",
          "Des photos avec zooms doux, fondus et musique.",
          "Fotos con zooms suaves, fundidos y música.",
          "Fotók finom nagyításokkal, áttűnésekkel és zenével.",
          "Fotky s jemným zoomom, prechodmi a hudbou.",
          "Fotografii cu zoomuri blânde, tranziții și muzică."}},
        {ui::AppText::format_hd,
         {"Widescreen HD", "Breitbild HD", "HD grand écran", "HD panorámico", "Szélesvásznú HD",
          "Širokouhlé HD", "HD panoramic"}},
        {ui::AppText::format_4k,
         {"Widescreen 4K", "Breitbild 4K", "4K grand écran", "4K panorámico", "Szélesvásznú 4K",
          "Širokouhlé 4K", "4K panoramic"}},
    };
    for (const Row& row : rows) {
        // The loop runs over the catalogue's own number of languages, not over the length of the
        // row. A language added to the catalogue is therefore compared here too and needs its
        // string at the same position in each row.
        for (std::size_t language = 0; language < ui::language_count; ++language) {
            // The comparison is exact, down to accents and the curly apostrophe in "YouTube’s". A
            // mismatch prints the key and the language as numbers: goal_short failing in German
            // reports the number of that key and "in language 1".
            EXPECT_EQ(ui::app_texts.text(row.key, static_cast<ui::UiLanguage>(language)),
                      row.texts[language])
                << static_cast<int>(row.key) << " in language " << language;
        }
    }
    // The German names of the other sizes.
    EXPECT_EQ(ui::app_texts.text(ui::AppText::format_vertical, ui::UiLanguage::de),
              "Hochkant (Reels, Shorts, TikTok)");
    // The sizes that are not in the table are checked in German alone, each with its complete
    // label: the ratio and the bracketed use are part of the name, so shortening either fails the
    // test.
    EXPECT_EQ(ui::app_texts.text(ui::AppText::format_portrait, ui::UiLanguage::de),
              "Hochformat 4:5 (Instagram-Feed)");
    EXPECT_EQ(ui::app_texts.text(ui::AppText::format_square, ui::UiLanguage::de), "Quadrat");
}

}  // namespace
}  // namespace shell::home
