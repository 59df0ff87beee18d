/*
 * Pins the contents of the learning guides: their order, sections, block layout, keywords,
 * translated texts and demos. learn_guides() takes its texts from the current interface language,
 * so tests set that language before they ask for the list. The translation and demo tests name the
 * language in each lookup instead and do not depend on the setting. The setting outlives the call
 * that makes it, which is why the fixture puts it back to English after each test. The guide and
 * demo tables are compared by position, so a guide that is added or moved needs the same change in
 * both.
 */
#include <gtest/gtest.h>

#include "shell/learn/learn_guide.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/i18n/language.hpp"
#include "vantor_app/learn/guide_catalogue.hpp"

namespace vantor_app::learn {
namespace {

using ui::AppText;

// Holds no data; its one job is to clean up after a test. The whole suite uses it, including the
// tests that leave the language alone, so a language change added to one of them later is undone
// as well.
class LearnCatalogue : public ::testing::Test {
  protected:
    // Runs even when an ASSERT has ended the test early, so a failure while German is set does not
    // leave German behind for later tests in the same program.
    void TearDown() override { ui::set_ui_language(ui::UiLanguage::en); }
};

// Four guides come first without a section, then three on titles and captions, four on picture and
// colour and two on sound: 4 + 3 + 4 + 2 = 13. Each one is a paragraph, a list of steps and a tip,
// in that order.
TEST_F(LearnCatalogue, ThirteenGuidesInOrderWithTheirBlocks) {
    // The section names expected below are the English ones, so the language is fixed before the
    // list is built.
    ui::set_ui_language(ui::UiLanguage::en);
    const auto guides = learn_guides();
    struct Row {
        std::string_view id;
        // nullopt stands for a guide outside the sections. It equals only another empty optional,
        // so a guide with an empty string as its section would fail the comparison.
        std::optional<std::string_view> section;
        // Counts the entries inside the Steps block, not the blocks of the guide, which are three
        // for each row.
        std::size_t steps;
    };
    const std::vector<Row> rows{
        {"start", std::nullopt, 5},
        {"play", std::nullopt, 5},
        {"cut", std::nullopt, 5},
        {"export", std::nullopt, 4},
        {"titles", "Titles and captions", 5},
        {"captions", "Titles and captions", 5},
        {"words", "Titles and captions", 5},
        {"colour", "Picture and colour", 5},
        {"vertical", "Picture and colour", 5},
        {"effects", "Picture and colour", 4},
        {"speed", "Picture and colour", 4},
        {"music", "Sound", 5},
        {"volume", "Sound", 5},
    };
    // Ends the test when the counts differ, because the loop indexes guides by the number of rows.
    ASSERT_EQ(guides.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& guide = guides[i];
        EXPECT_EQ(guide.id, rows[i].id);
        EXPECT_EQ(guide.section, rows[i].section) << guide.id;
        // Has to end the test on a mismatch, since the next lines index blocks 0 to 2.
        ASSERT_EQ(guide.blocks.size(), 3u) << guide.id;
        EXPECT_TRUE(std::holds_alternative<shell::learn::Paragraph>(guide.blocks[0]));
        // An ASSERT, unlike the checks on either side of it: std::get below would throw
        // std::bad_variant_access if this block held another kind.
        ASSERT_TRUE(std::holds_alternative<shell::learn::Steps>(guide.blocks[1]));
        EXPECT_TRUE(std::holds_alternative<shell::learn::Tip>(guide.blocks[2]));
        const auto& steps = std::get<shell::learn::Steps>(guide.blocks[1]).steps;
        EXPECT_EQ(steps.size(), rows[i].steps) << guide.id;
        // No step is the one before it again.
        for (std::size_t s = 1; s < steps.size(); ++s) EXPECT_NE(steps[s], steps[s - 1]);
        EXPECT_FALSE(guide.keywords.empty());
    }
    // Index 7, counted from 0, is the colour guide. Its keywords carry both spellings, color and
    // colour.
    EXPECT_EQ(guides[7].keywords, "color colour grading correction look lut exposure");
    // The braces and square brackets belong to the stored text: the catalogue hands out {app} and
    // [Media] as they are, with nothing put in their place.
    EXPECT_EQ(std::get<shell::learn::Paragraph>(guides[0].blocks[0]).text,
              "{app} works in projects. Your clips wait in the [Media] panel on the left, and the "
              "timeline at the bottom says what plays when. Your video files themselves are never "
              "changed.");
    // The catalogue's sections already come in the list's order.
    std::vector<std::string> ordered;
    // Grouping by section must leave the sequence as it is. A catalogue with a Sound guide between
    // two guides on titles could not pass, because grouping has to bring those two together and
    // the ids compared below would shift.
    for (const auto& g : shell::learn::guides_by_section(guides)) ordered.push_back(g.id);
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(ordered[i], rows[i].id);
}

// The language is read when learn_guides() is called, so one list is built in German and one in
// English. Titles and sections change with it, while ids and keywords must be equal guide for
// guide.
TEST_F(LearnCatalogue, TextsFollowTheLanguageAndKeywordsStayEnglish) {
    ui::set_ui_language(ui::UiLanguage::de);
    const auto german = learn_guides();
    EXPECT_EQ(german[0].title, "Ein Video beginnen");
    EXPECT_EQ(german[0].keywords, "begin first video import media timeline project");
    // Index 4 is the titles guide, the first one with a section; the four before it have none to
    // translate.
    EXPECT_EQ(german[4].section, "Titel und Untertitel");
    // The switch has to come before the second call. The German list is already built by then and
    // serves as the other side of the comparison.
    ui::set_ui_language(ui::UiLanguage::en);
    const auto english = learn_guides();
    // Comparing ids by position also shows that the order of the guides does not depend on the
    // language.
    for (std::size_t i = 0; i < english.size(); ++i) {
        EXPECT_EQ(english[i].id, german[i].id);
        EXPECT_EQ(english[i].keywords, german[i].keywords);
    }
    EXPECT_EQ(english[0].title, "Start a video");
}

// The titles, sections and sample texts in the seven languages.
TEST_F(LearnCatalogue, TheTitlesSectionsAndSampleTexts) {
    // Pairs a text key with its expected wording in each language. The position in texts stands
    // for the language: English, German, French, Spanish, Hungarian, Slovak, Romanian. That order
    // has to agree with the values of UiLanguage, because the loop below casts the index to it.
    struct Row {
        AppText key;
        ui::Texts texts;
    };
    // The three section names come first, then the thirteen guide titles, then six samples with a
    // name, a description and a kind each: 3 + 13 + 18 = 34 rows. Rows are looked up by key, so
    // their order does not affect the result. Durations such as 0:25 are written into each
    // translation, so a new length has to be entered in all seven.
    const std::vector<Row> rows{
        {AppText::learn_group_titles,
         {"Titles and captions", "Titel und Untertitel", "Titres et sous-titres",
          "Títulos y subtítulos", "Címek és feliratok", "Titulky a texty",
          "Titluri și subtitrări"}},
        {AppText::learn_group_picture,
         {"Picture and colour", "Bild und Farbe", "Image et couleur", "Imagen y color",
          "Kép és szín", "Obraz a farba", "Imagine și culoare"}},
        {AppText::learn_group_sound, {"Sound", "Ton", "Son", "Sonido", "Hang", "Zvuk", "Sunet"}},
        {AppText::learn_start_title,
         {"Start a video", "Ein Video beginnen", "Commencer une vidéo", "Empezar un vídeo",
          "Videó kezdése", "Začať video", "Începeți un video"}},
        {AppText::learn_play_title,
         {"Play and find your way", "Abspielen und navigieren", "Lire et se repérer",
          "Reproducir y moverse", "Lejátszás és tájékozódás", "Prehrávanie a orientácia",
          "Redare și orientare"}},
        {AppText::learn_cut_title,
         {"Cut and trim clips", "Clips schneiden und kürzen", "Couper et raccourcir des clips",
          "Cortar y recortar clips", "Klipek vágása és rövidítése", "Strihať a skracovať klipy",
          "Tăiați și scurtați clipuri"}},
        {AppText::learn_export_title,
         {"Export your video", "Ihr Video exportieren", "Exporter votre vidéo", "Exportar su vídeo",
          "Videó exportálása", "Exportovať video", "Exportați videoclipul"}},
        {AppText::learn_title_title,
         {"Add a title", "Einen Titel hinzufügen", "Ajouter un titre", "Añadir un título",
          "Cím hozzáadása", "Pridať titulok", "Adăugați un titlu"}},
        {AppText::learn_captions_title,
         {"Add captions", "Untertitel hinzufügen", "Ajouter des sous-titres", "Añadir subtítulos",
          "Feliratok hozzáadása", "Pridať titulky", "Adăugați subtitrări"}},
        {AppText::learn_words_title,
         {"Edit a talk by its words", "Ein Gespräch über die Wörter schneiden",
          "Monter une prise de parole par ses mots", "Editar una charla por sus palabras",
          "Beszéd vágása a szavai alapján", "Strihať reč podľa slov",
          "Editați o vorbire după cuvinte"}},
        {AppText::learn_colour_title,
         {"Fix the colour of a clip", "Die Farbe eines Clips korrigieren",
          "Corriger la couleur d’un clip", "Corregir el color de un clip", "Klip színének javítása",
          "Upraviť farbu klipu", "Corectați culoarea unui clip"}},
        {AppText::learn_vertical_title,
         {"Make a vertical video", "Ein Hochkantvideo machen", "Faire une vidéo verticale",
          "Hacer un vídeo vertical", "Függőleges videó készítése", "Vytvoriť video na výšku",
          "Faceți un video vertical"}},
        {AppText::learn_effects_title,
         {"Add effects and transitions", "Effekte und Übergänge hinzufügen",
          "Ajouter effets et transitions", "Añadir efectos y transiciones",
          "Effektek és áttűnések hozzáadása", "Pridať efekty a prechody",
          "Adăugați efecte și tranziții"}},
        {AppText::learn_speed_title,
         {"Speed up, slow down or freeze", "Beschleunigen, verlangsamen, anhalten",
          "Accélérer, ralentir ou figer", "Acelerar, ralentizar o congelar",
          "Gyorsítás, lassítás, kimerevítés", "Zrýchliť, spomaliť alebo zmraziť",
          "Accelerați, încetiniți sau înghețați"}},
        {AppText::learn_music_title,
         {"Add music under speech", "Musik unter Sprache legen",
          "Mettre de la musique sous la voix", "Poner música bajo la voz", "Zene a beszéd alá",
          "Hudba pod reč", "Puneți muzică sub voce"}},
        {AppText::learn_volume_title,
         {"Set the volume and fades", "Lautstärke und Blenden einstellen",
          "Régler volume et fondus", "Ajustar el volumen y los fundidos",
          "Hangerő és úsztatás beállítása", "Nastaviť hlasitosť a prechody",
          "Setați volumul și estompările"}},
        {AppText::sample_outdoors,
         {"A day outdoors", "Ein Tag im Freien", "Une journée dehors", "Un día al aire libre",
          "Egy nap a szabadban", "Deň v prírode", "O zi în natură"}},
        {AppText::sample_outdoors_about,
         {"A short edit of five clips with a title, crossfades and music.",
          "Ein kurzer Schnitt aus fünf Clips mit Titel, Überblendungen und Musik.",
          "Un court montage de cinq clips avec titre, fondus enchaînés et musique.",
          "Una edición corta de cinco clips con título, fundidos y música.",
          "Rövid vágás öt klipből, címmel, áttűnésekkel és zenével.",
          "Krátky strih z piatich klipov s titulkom, prelínaním a hudbou.",
          "Un montaj scurt din cinci clipuri, cu titlu, tranziții și muzică."}},
        {AppText::sample_outdoors_kind,
         {"Project, 0:25", "Projekt, 0:25", "Projet, 0:25", "Proyecto, 0:25", "Projekt, 0:25",
          "Projekt, 0:25", "Proiect, 0:25"}},
        {AppText::sample_vertical,
         {"Vertical short", "Hochkant-Clip", "Vidéo verticale", "Vídeo vertical",
          "Függőleges rövid videó", "Krátke video na výšku", "Clip vertical"}},
        {AppText::sample_vertical_about,
         {"A 9:16 video with a waterfall, a wide shot to reframe and a title.",
          "Ein 9:16-Video mit Wasserfall, einer breiten Aufnahme zum Zuschneiden und Titel.",
          "Une vidéo 9:16 avec une cascade, un plan large à recadrer et un titre.",
          "Un vídeo 9:16 con una cascada, un plano ancho que reencuadrar y un título.",
          "9:16-os videó vízeséssel, egy újrakeretezendő széles snittel és címmel.",
          "Video 9:16 s vodopádom, širokým záberom na orezanie a titulkom.",
          "Un video 9:16 cu o cascadă, un cadru lat de reîncadrat și un titlu."}},
        {AppText::sample_vertical_kind,
         {"Project, 9:16, 0:13", "Projekt, 9:16, 0:13", "Projet, 9:16, 0:13",
          "Proyecto, 9:16, 0:13", "Projekt, 9:16, 0:13", "Projekt, 9:16, 0:13",
          "Proiect, 9:16, 0:13"}},
        {AppText::sample_interview,
         {"Short interview", "Kurzes Interview", "Courte interview", "Entrevista corta",
          "Rövid interjú", "Krátky rozhovor", "Interviu scurt"}},
        {AppText::sample_interview_about,
         {"A park superintendent speaking two sentences, for captions.",
          "Ein Parkleiter spricht zwei Sätze, zum Untertiteln.",
          "Un directeur de parc dit deux phrases, pour les sous-titres.",
          "Un director de parque dice dos frases, para subtítulos.",
          "Egy parkigazgató két mondata, feliratozáshoz.",
          "Riaditeľ parku hovorí dve vety, na titulkovanie.",
          "Un director de parc spune două fraze, pentru subtitrări."}},
        {AppText::sample_interview_kind,
         {"Video with speech, 0:08", "Video mit Sprache, 0:08", "Vidéo avec parole, 0:08",
          "Vídeo con voz, 0:08", "Videó beszéddel, 0:08", "Video s rečou, 0:08",
          "Video cu vorbire, 0:08"}},
        {AppText::sample_waves,
         {"Waves on a rocky coast", "Wellen an der Felsküste", "Vagues sur une côte rocheuse",
          "Olas en una costa rocosa", "Hullámok sziklás parton", "Vlny na skalnatom pobreží",
          "Valuri pe o coastă stâncoasă"}},
        {AppText::sample_waves_about,
         {"Surf with its own sound, for trimming and fades.",
          "Brandung mit Originalton, zum Kürzen und Blenden.",
          "Le ressac avec son propre son, pour couper et faire des fondus.",
          "Oleaje con su sonido, para recortar y fundir.",
          "Hullámverés eredeti hanggal, vágáshoz és úsztatáshoz.",
          "Príboj s pôvodným zvukom, na skracovanie a prechody.",
          "Valuri cu sunetul lor, pentru tăiere și estompări."}},
        {AppText::sample_waves_kind,
         {"Video, 0:06", "Video, 0:06", "Vidéo, 0:06", "Vídeo, 0:06", "Videó, 0:06", "Video, 0:06",
          "Video, 0:06"}},
        {AppText::sample_waterfall,
         {"Waterfall in a forest", "Wasserfall im Wald", "Cascade en forêt", "Cascada en el bosque",
          "Vízesés az erdőben", "Vodopád v lese", "Cascadă în pădure"}},
        {AppText::sample_waterfall_about,
         {"Rushing water in summer light, good for colour and speed.",
          "Rauschendes Wasser im Sommerlicht, gut für Farbe und Tempo.",
          "Une eau vive dans la lumière d’été, idéale pour la couleur et la vitesse.",
          "Agua rápida con luz de verano, ideal para color y velocidad.",
          "Zúgó víz nyári fényben, színhez és sebességhez.",
          "Bystrá voda v letnom svetle, vhodná na farbu a rýchlosť.",
          "Apă repede în lumină de vară, bună pentru culoare și viteză."}},
        {AppText::sample_waterfall_kind,
         {"Video, 0:06", "Video, 0:06", "Vidéo, 0:06", "Vídeo, 0:06", "Videó, 0:06", "Video, 0:06",
          "Video, 0:06"}},
        {AppText::sample_orbit,
         {"Earth from orbit", "Die Erde aus dem All", "La Terre vue de l’espace",
          "La Tierra desde el espacio", "A Föld az űrből", "Zem z obežnej dráhy",
          "Pământul din orbită"}},
        {AppText::sample_orbit_about,
         {"Clouds passing below the space station, for slow motion and looks.",
          "Wolken ziehen unter der Raumstation vorbei, für Zeitlupe und Looks.",
          "Des nuages sous la station spatiale, pour le ralenti et les styles.",
          "Nubes bajo la estación espacial, para cámara lenta y estilos.",
          "Felhők az űrállomás alatt, lassításhoz és hangulatokhoz.",
          "Oblaky pod vesmírnou stanicou, na spomalenie a vzhľady.",
          "Nori sub stația spațială, pentru încetinire și aspecte."}},
        {AppText::sample_orbit_kind,
         {"Video, 0:10", "Video, 0:10", "Vidéo, 0:10", "Vídeo, 0:10", "Videó, 0:10", "Video, 0:10",
          "Video, 0:10"}},
    };
    // Failures do not stop the loop, so one run lists every wrong text. The message gives the
    // English wording and the language number, which together find the entry in the table.
    for (const Row& row : rows) {
        // The first row at l = 1 expects Titel und Untertitel, for example. The bound is
        // language_count and not the width of the table, so a further language needs a further
        // text in each row above.
        for (std::size_t l = 0; l < ui::language_count; ++l)
            EXPECT_EQ(ui::app_texts.text(row.key, ui::UiLanguage(l)), row.texts[l])
                << row.texts[0] << " in language " << l;
    }
}

// A demo names a sample, a preparation, a target and two hint texts. The expected rows carry no
// guide id, so their position in kGuideRows is the only link between a row and its guide.
TEST_F(LearnCatalogue, TheDemos) {
    struct Row {
        // Three samples serve the thirteen demos: trip is used by ten, talk by the two with the
        // captions lesson, and short by the one with the framing lesson.
        std::string_view sample;
        editor::GuidePreparation prepare;
        // Targets repeat: inspector appears in seven rows and media in three, so a target alone
        // does not tell which demo a row describes.
        std::string_view target;
        // This and the next field hold the English wording, whereas the demo itself stores keys
        // that are resolved in the loop.
        std::string_view title;
        std::string_view text;
    };
    using P = editor::GuidePreparation;
    // Rows can agree in sample, preparation and target and differ only in their hint. Both
    // captions_lesson rows do so, and both audio_workspace rows, so swapping such a pair shows up
    // in the hint checks alone.
    const std::vector<Row> rows{
        {"trip", P::edit_workspace, "media", "Media", "Your videos, photos and music."},
        {"trip", P::edit_workspace, "viewer", "Timeline",
         "Space plays and pauses. J, K and L shuttle back, stop and forward; press again to go "
         "faster."},
        {"trip", P::edit_workspace, "split", "Split at Playhead",
         "Cuts the selected clips, or every track, where the playhead is."},
        {"trip", P::edit_workspace, "export", "Export",
         "Save a copy of the video for sharing, the web or further editing."},
        {"trip", P::titles_panel, "media", "Titles",
         "Ready-made text: big titles, name captions, credits."},
        {"talk", P::captions_lesson, "inspector", "Captions",
         "Captions from a file or typed in, shown in the picture or exported."},
        {"talk", P::captions_lesson, "inspector", "Words",
         "Click a word to jump to it; shift-click to select several. Cutting words out removes "
         "that part of the video and closes the gap."},
        {"trip", P::colour_lesson, "inspector", "Light and colour",
         "Fix how bright, warm and colourful the clip looks."},
        {"short", P::framing_lesson, "inspector", "Size and position",
         "How big the picture is and where it sits in the frame. Drag in the picture to move it."},
        {"trip", P::effects_panel, "media", "Effects",
         "Click an effect to add it to the selected clips."},
        {"trip", P::speed_lesson, "inspector", "Speed",
         "Faster or slower, backwards, with the voice kept natural or not."},
        {"trip", P::audio_workspace, "inspector", "Music gets quieter when someone talks",
         "How far the music goes down while a speech track plays."},
        {"trip", P::audio_workspace, "inspector", "Track volume",
         "Volume of each track, music under speech, loudness."},
    };
    // Reads the table directly, without going through learn_guides(). The sizes must match first,
    // because the loop uses one index for both sides.
    ASSERT_EQ(kGuideRows.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const GuideDemo& demo = kGuideRows[i].demo;
        // The guide's id is added to the message because the same values occur in many rows and
        // would not show which one failed.
        EXPECT_EQ(demo.sample, rows[i].sample) << kGuideRows[i].id;
        EXPECT_EQ(demo.prepare, rows[i].prepare) << kGuideRows[i].id;
        EXPECT_EQ(demo.target, rows[i].target) << kGuideRows[i].id;
        // hint_title and hint_text are keys into app_texts. Resolving them and comparing the
        // wording catches a key that exists but belongs to another guide's hint, and passing
        // English explicitly keeps the result independent of the current language.
        EXPECT_EQ(ui::app_texts.text(demo.hint_title, ui::UiLanguage::en), rows[i].title);
        EXPECT_EQ(ui::app_texts.text(demo.hint_text, ui::UiLanguage::en), rows[i].text);
    }
}

}  // namespace
}  // namespace vantor_app::learn
