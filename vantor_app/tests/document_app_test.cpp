/*
 * Tests what the editor offers to the start screen and how those offers act on an editor window:
 * goals, project sizes, recent files, guides and the learn panel. Tests of plain texts ask for
 * them directly, once per language where the words matter. The others open a test window, run an
 * action or a click, let queued work run until parked, and then read tabs, focus or the dumped
 * element tree. Goals, sizes and files open after the current update, so a check made before that
 * run sees no change. The interface language is global and has to be English again when a test
 * ends.
 */
#include "vantor_app/editor/window/document_app.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/testing/command_run.hpp"
#include "editor_files_fixture.hpp"
#include "platform/ui/div.hpp"
#include "shell/home/start_screen.hpp"
#include "shell/learn/learn_panel.hpp"
#include "shell/preference_updates.hpp"
#include "vantor_app/editor/documents/document_commands.hpp"
#include "vantor_app/editor/state/new_project.hpp"
#include "vantor_app/editor/state/open_tabs.hpp"
#include "vantor_app/learn/guide_catalogue.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;
namespace pui = platform::ui;
using testing::EditorWindow;

// Sets English again when a test ends, also when an assertion returns early. The language outlives
// a test, and other tests compare English texts.
struct LanguageScope {
    ~LanguageScope() { ui::set_ui_language(ui::UiLanguage::en); }
};

constexpr ui::UiLanguage languages[]{ui::UiLanguage::en, ui::UiLanguage::de, ui::UiLanguage::fr,
                                     ui::UiLanguage::es, ui::UiLanguage::hu, ui::UiLanguage::sk,
                                     ui::UiLanguage::ro};

// The tables hold the English words. Ids, keywords and icons are compared in each language, titles
// and size summaries in English.
TEST(EditorDocumentApp, GoalsAndSizesKeepTheirOrderIdsAndIconsInEveryLanguage) {
    const LanguageScope restore;
    const struct {
        const char* id;
        const char* title;
        const char* keywords;
        const char* icon;
    } goals[]{
        {"short", "Make a short for social media", "reels shorts tiktok vertical instagram social",
         "icons/smartphone.svg"},
        {"trim", "Trim a long recording", "cut long recording remove parts razor",
         "icons/scissors.svg"},
        {"holiday", "Cut together holiday clips", "vacation travel montage transitions family",
         "icons/film.svg"},
        {"subtitles", "Add subtitles", "captions srt vtt subtitle burn in", "icons/captions.svg"},
        {"music-titles", "Add music and titles", "soundtrack text lower third ducking",
         "icons/music.svg"},
        {"youtube", "Export for YouTube", "upload 1080p 4k export render",
         "icons/monitor-play.svg"},
        {"slideshow", "Make a slideshow from photos", "photos pictures ken burns zoom",
         "icons/images.svg"},
    };
    const struct {
        const char* id;
        const char* title;
        const char* summary;
        const char* icon;
    } sizes[]{
        {"hd", "Widescreen HD", "1920 × 1080, 25 frames a second", "icons/monitor-play.svg"},
        {"uhd", "Widescreen 4K", "3840 × 2160, 25 frames a second", "icons/monitor-play.svg"},
        {"vertical", "Vertical (Reels, Shorts, TikTok)", "1080 × 1920, 30 frames a second",
         "icons/smartphone.svg"},
        {"portrait", "Portrait 4:5 (Instagram feed)", "1080 × 1350, 30 frames a second",
         "icons/smartphone.svg"},
        {"square", "Square", "1080 × 1080, 30 frames a second", "icons/square.svg"},
    };
    const auto app = editor_document_app();
    std::set<std::string> first_titles;
    for (const ui::UiLanguage language : languages) {
        SCOPED_TRACE(std::string(ui::language_code(language)));
        ui::set_ui_language(language);
        // Asked for again on each round, because the texts are made for the language set at the
        // time of the call.
        const auto offered = app->goals();
        // The lengths must agree before one index is used for both the offers and the table.
        ASSERT_EQ(offered.size(), std::size(goals));
        for (std::size_t i = 0; i < offered.size(); ++i) {
            EXPECT_EQ(offered[i].id, goals[i].id);
            EXPECT_EQ(offered[i].keywords, goals[i].keywords);
            EXPECT_EQ(offered[i].icon, goals[i].icon);
            EXPECT_FALSE(offered[i].description.empty());
            EXPECT_TRUE(offered[i].action);
            if (language == ui::UiLanguage::en) {
                EXPECT_EQ(offered[i].title, goals[i].title);
            }
        }
        // A set drops repeats, so it reaches the 7 languages at the end only if no two of them
        // share the first goal's title.
        first_titles.insert(offered[0].title);
        const auto presets = app->new_project_sizes();
        ASSERT_EQ(presets.size(), std::size(sizes));
        for (std::size_t i = 0; i < presets.size(); ++i) {
            EXPECT_EQ(presets[i].id, sizes[i].id);
            EXPECT_EQ(presets[i].icon, sizes[i].icon);
            EXPECT_TRUE(presets[i].action);
            if (language == ui::UiLanguage::en) {
                EXPECT_EQ(presets[i].title, sizes[i].title);
                EXPECT_EQ(presets[i].description, sizes[i].summary);
            }
        }
        EXPECT_FALSE(app->tagline().empty());
        // A missing label is turned into an empty one, so it fails here too.
        EXPECT_FALSE(app->custom_size_label().value_or("").empty());
    }
    EXPECT_EQ(first_titles.size(), std::size(languages)) << "the titles follow the language";
    ui::set_ui_language(ui::UiLanguage::de);
    EXPECT_EQ(app->tagline(), "Videobearbeitung");
    EXPECT_EQ(app->new_project_sizes()[0].description, "1920 × 1080, 25 Bilder pro Sekunde");
}

TEST(EditorDocumentApp, LooksAndOffers) {
    const auto app = editor_document_app();
    // The first pointer is still held, so an equal address cannot be a new object in freed memory.
    EXPECT_EQ(app.get(), editor_document_app().get()) << "one instance";
    EXPECT_EQ(app->icon(), "icons/clapperboard.svg");
    const pui::Hsla colour = app->colour();
    // Compared without the tolerance of EXPECT_FLOAT_EQ, so the colour must consist of exactly
    // these floats.
    EXPECT_EQ(colour.h, 0.7106741f);
    EXPECT_EQ(colour.s, 1.f);
    EXPECT_EQ(colour.l, 0.6509804f);
    EXPECT_EQ(colour.a, 1.f);
    EXPECT_EQ(app->tagline(), "video editing");
    EXPECT_EQ(app->custom_size_label(), "Your own frame size and rate");
    EXPECT_TRUE(app->offers_welcome());
    EXPECT_TRUE(app->offers_reduce_motion());
}

// 30000 / 1001 is 29.9700 and 24000 / 1001 is 23.9760, which round to 29.97 and 23.98. French
// writes the second with a decimal comma.
TEST(EditorDocumentApp, SummariesOfFractionalRatesKeepTwoDecimals) {
    const LanguageScope restore;
    EXPECT_EQ(format_sequence_summary({1920, 1080}, {30000, 1001}),
              "1920 × 1080, 29.97 frames a second");
    ui::set_ui_language(ui::UiLanguage::fr);
    EXPECT_EQ(format_sequence_summary({1280, 720}, {24000, 1001}),
              "1280 × 720, 23,98 images par seconde");
}

TEST(EditorDocumentApp, AGoalOrASizeOpensItsProjectInTheMainWindow) {
    testing::ScopedDataHome data;
    EditorWindow w;
    const auto app = editor_document_app();
    const auto goals = app->goals();
    (*goals[2].action)(pui::ClickEvent{}, w.window->window(), w.app());
    EXPECT_TRUE(w.editor().tabs.empty()) << "the step waits for the current update to end";
    w.test.run_until_parked();
    ASSERT_EQ(w.editor().tabs.size(), 1u);
    // The tab keeps its goal as the place in the list, and the third entry was run.
    EXPECT_EQ(w.editor().tabs[0].goal, 2);

    // The fifth size is the square. It opens a second tab beside the first and, being no goal,
    // leaves that tab's goal empty.
    const auto sizes = app->new_project_sizes();
    (*sizes[4].action)(pui::ClickEvent{}, w.window->window(), w.app());
    w.test.run_until_parked();
    ASSERT_EQ(w.editor().tabs.size(), 2u);
    const document::Sequence& sequence = *w.editor().tabs[1].project().timeline.sequences->front();
    EXPECT_EQ(sequence.video.width, 1080u);
    EXPECT_EQ(sequence.video.height, 1080u);
    EXPECT_EQ(w.editor().tabs[1].goal, std::nullopt);
}

// Clicks the centre of the element whose id ends with `suffix`, then draws.
void click(EditorWindow& w, std::string_view suffix) {
    // Drawing first makes the dumped bounds match the current layout. They are x, y, width and
    // height, so for 100, 40, 60 and 20 the click goes to (130, 50).
    w.window->settle();
    const auto b = testing::dump_bounds(w.window->dump(), suffix);
    // A missing element leaves this function alone; the calling test goes on.
    ASSERT_TRUE(b) << suffix;
    w.window->simulate_click(
        pui::Point{float((*b)[0] + (*b)[2] / 2), float((*b)[1] + (*b)[3] / 2)});
    // Work queued by the click has to end before the draw, or the next dump would show an older
    // state.
    w.test.run_until_parked();
    w.window->settle();
}

// The start screen's "Custom" card opens the sequence sheet for a new project; a size the cards
// do not offer, picked there, is the new tab's.
TEST(EditorStartScreen, TheCustomCardMakesAProjectOfTheSizePickedInTheSequenceSheet) {
    testing::ScopedDataHome data;
    EditorWindow w;
    shell::Preferences welcomed;
    welcomed.welcomed = true;
    shell::install_preferences(std::make_shared<const shell::Preferences>(welcomed), w.app());
    w.window->resize({1440, 900});
    click(w, "/preset-custom");
    // The card opens no tab by itself; that happens with the sheet's OK button.
    ASSERT_TRUE(w.editor().tabs.empty()) << "the sheet comes first";
    ASSERT_TRUE(testing::dump_bounds(w.window->dump(), "sheet-ok")) << "no sequence sheet";
    // This entry gives 1280 x 720 at 25 frames a second, which is none of the five sizes listed
    // for the cards.
    click(w, "seq-preset-5");
    click(w, "sheet-ok");
    ASSERT_EQ(w.editor().tabs.size(), 1u);
    const document::Sequence& sequence = *w.editor().tabs[0].project().timeline.sequences->front();
    EXPECT_EQ(sequence.video.width, 1280u);
    EXPECT_EQ(sequence.video.height, 720u);
    EXPECT_EQ(sequence.video.rate, (document::FrameRate{25, 1}));
    EXPECT_EQ(w.editor().tabs[0].goal, std::nullopt);
}

// An empty view, for a window that has no editor in it.
struct Blank {
    pui::AnyElement render(pui::Window&, pui::Context<Blank>&) { return pui::div().into_element(); }
};

// The calls without an expectation pass by returning normally. The goal action and open_files may
// put work off, so the final run gives that work a chance to fail here too.
TEST(EditorDocumentApp, WithoutAnEditorWindowNothingIsListedOrOpened) {
    pui::TestApp test;
    const auto app = editor_document_app();
    EXPECT_TRUE(app->recent_files(test.app()).empty());
    app->forget_recent_file("/a/b.vproj", test.app());
    const auto goals = app->goals();
    pui::TestWindow window = pui::open_test_window<Blank>(test, {}, [](pui::Window&, pui::App& a) {
        return a.new_entity<Blank>([](pui::Context<Blank>&) { return Blank{}; });
    });
    (*goals[0].action)(pui::ClickEvent{}, window.window(), test.app());
    app->open_files({"/a/b.vproj"}, window.window(), test.app());
    test.run_until_parked();
}

// Three of the five entries name the same file, as a doubled slash and a trailing one make no
// difference. The comparison built into fs::path would still tell the trailing slash apart, since
// it adds an empty last component, so == alone is not enough for this match.
TEST(EditorDocumentApp, ForgettingARecentFileMatchesItsComponentsAndWritesTheList) {
    testing::ScopedDataHome data;
    EditorWindow w(shell::RecentFiles{{"/a//b/film.vproj", "/x/one.vproj", "/a/b/film.vproj/",
                                       "/x/two.vproj", "/a/b/film.vproj"}});
    // Makes the folder in which recent.json is looked for below.
    fs::create_directories(*shell::data_folder());
    const auto app = editor_document_app();
    app->forget_recent_file("/a/b/film.vproj", w.app());
    const std::vector<fs::path> kept{"/x/one.vproj", "/x/two.vproj"};
    EXPECT_EQ(app->recent_files(w.app()), kept);
    // Reads the file with jq, where -c prints the list on one line, so the check covers what was
    // written and not just the list in memory.
    const auto read = base::test::run_command(
        "jq -c .paths '" + (*shell::data_folder() / "recent.json").string() + "'");
    EXPECT_EQ(read.output, "[\"/x/one.vproj\",\"/x/two.vproj\"]\n");

    app->forget_recent_file("/x/three.vproj", w.app());
    EXPECT_EQ(app->recent_files(w.app()), kept) << "a path not in the list changes nothing";
}

// Records the paths the editor is asked to open.
struct RecordingCommands final : DocumentCommands {
    std::vector<fs::path> opened;
    // Notes the path and opens nothing, so the files in the test need not exist.
    void open_path(EditorCx&, const fs::path& path) override { opened.push_back(path); }
    void open_demo(EditorCx&) override {}
    // Goes on at once, as if there were nothing left to save.
    void confirm_unsaved_then(EditorCx& cx, std::vector<DocumentId>, EditorThen then) override {
        then(cx);
    }
    void close_tab_asking(EditorCx&, DocumentId) override {}
};

TEST(EditorDocumentApp, FilesOpenInTheirOrderAfterTheCurrentUpdate) {
    EditorWindow w;
    const auto commands = std::make_shared<RecordingCommands>();
    // Put in place once the window exists and before the call below, which reaches the commands
    // through this global. The test keeps its own pointer to read the paths.
    w.app().set_global(DocumentCommandsGlobal{commands});
    // Neither sorted by name nor grouped by kind, so a change of order would show.
    const std::vector<fs::path> paths{"/p/c.vproj", "/p/a.mp4", "/p/b.vproj"};
    editor_document_app()->open_files(paths, w.window->window(), w.app());
    EXPECT_TRUE(commands->opened.empty());
    w.test.run_until_parked();
    EXPECT_EQ(commands->opened, paths);
}

TEST(EditorStartScreen, ShowsWithTheFocusWhileNoTabIsInView) {
    EditorWindow w;
    w.window->settle();
    // The handle is copied, so the same one can be asked about after a tab has been opened and
    // closed.
    const pui::FocusHandle start = w.app().read(w.editor().start_screen).focus_handle;
    EXPECT_TRUE(pui::find_dump_node(w.window->dump(), "kit-root/vantor/editor-row/start-screen"));
    EXPECT_TRUE(w.window->window().contains_focused(start)) << "when the window first shows it";
    // A tab in view takes the place of the start screen, which must then give up the focus.
    w.open(testing::small_project());
    w.window->settle();
    EXPECT_FALSE(w.window->window().contains_focused(start));
    w.run([](EditorCx& cx) { close_tab(cx, 0); });
    w.window->settle();
    EXPECT_TRUE(w.window->window().contains_focused(start)) << "when it comes back";
    // contains_focused counts focus further down the tree, so the start screen and the editor's
    // root can both hold it at once.
    EXPECT_TRUE(w.window->window().contains_focused(w.editor().root_focus))
        << "the editor's keys still hold";
}

TEST(EditorDocumentApp, ThirteenLearnTopicsHaveTextsInEveryLanguage) {
    for (const ui::UiLanguage language : languages) {
        for (std::size_t i = 0; i < learn_topic_count; ++i) {
            // The cast relies on topics numbered from 0 without gaps. The language is passed as an
            // argument, so the global one stays as it is and needs no restoring.
            const auto [title, about] = learn_topic_texts(static_cast<LearnTopic>(i), language);
            EXPECT_FALSE(title.empty()) << i;
            EXPECT_FALSE(about.empty()) << i;
        }
    }
    const auto [title, about] = learn_topic_texts(LearnTopic::colour, ui::UiLanguage::en);
    EXPECT_EQ(title, "Light and colour");
    EXPECT_TRUE(about.starts_with("Fixes how bright, warm and colourful the clip looks."));
    EXPECT_EQ(learn_topic_texts(LearnTopic::track_volume, ui::UiLanguage::en).second,
              "Volume of each track, music under speech, loudness.");
}

// The id of the first element whose global id ends with `suffix`, depth first.
std::optional<std::string> dump_id(const base::JsonValue& node, std::string_view suffix) {
    // A value that is not an object has neither id nor children, which ends the search on this
    // branch.
    const base::JsonObject* o = node.as_object();
    if (!o) return std::nullopt;
    // The node is tested before its children, so an outer match wins over one inside it. The whole
    // id is returned, because callers click by it and use its beginning to tell where the element
    // lies.
    if (const base::JsonValue* id = o->find("id");
        id && id->as_string() && id->as_string()->ends_with(suffix))
        return *id->as_string();
    // A node without a matching id is still searched through, and the first child with a match
    // ends the search.
    if (const base::JsonValue* children = o->find("children"); children && children->as_array())
        for (const base::JsonValue& child : *children->as_array())
            if (auto found = dump_id(child, suffix)) return found;
    return std::nullopt;
}

TEST(EditorDocumentApp, TheGuidesAreTheLearnCataloguesThirteen) {
    const std::vector<shell::learn::LearnGuide> guides = editor_document_app()->guides();
    // The lengths must agree before the loop reads both lists with one index; the ids then have to
    // come in the catalogue's order.
    ASSERT_EQ(guides.size(), learn::kGuideRows.size());
    for (std::size_t i = 0; i < guides.size(); ++i) {
        EXPECT_EQ(guides[i].id, learn::kGuideRows[i].id);
        EXPECT_FALSE(guides[i].title.empty()) << guides[i].id;
    }
}

// One panel is shown in two places, on the start screen and in the help column. A guide opened in
// the first is therefore still open in the second, and closing it there brings the list back.
TEST(EditorLearnPanel, TheStartScreenAndTheHelpColumnShowTheOnePanel) {
    // Opening a guide writes learned.json in the data folder.
    const testing::ScopedDataHome data;
    EditorWindow w;
    shell::Preferences welcomed;
    welcomed.welcomed = true;
    shell::install_preferences(std::make_shared<const shell::Preferences>(welcomed), w.app());
    w.window->resize({1440, 900});
    w.window->settle();
    const std::string guide(learn::kGuideRows[2].id);

    // simulate_click is given the full id, so it is first looked up in the dump by its ending.
    const auto nav = dump_id(w.window->dump(), "nav-Learn");
    ASSERT_TRUE(nav) << "the start screen offers the Learn page";
    w.window->simulate_click(*nav);
    w.window->settle();
    EXPECT_TRUE(w.app().read(w.editor().start_screen).shows_learn_page(w.app()));
    // The slash makes the match begin at a step of the path, so an id that merely ends in the same
    // letters is not taken.
    const auto card = dump_id(w.window->dump(), "/" + guide);
    ASSERT_TRUE(card);
    // The beginning of the id shows which of the two places drew the card.
    EXPECT_TRUE(card->starts_with("kit-root/vantor/editor-row/start-screen/")) << *card;
    w.window->simulate_click(*card);
    w.window->settle();
    EXPECT_EQ(w.app().read(w.editor().learn_panel).open_guide_id, guide);
    EXPECT_TRUE(dump_id(w.window->dump(), "learn-article"));

    w.open(testing::small_project());
    // The flag is plain data, so notify is what tells the window that there is something new to
    // draw.
    w.run([](EditorCx& cx) {
        cx.editor.help_shown = true;
        cx.notify();
    });
    w.window->settle();
    const auto article = dump_id(w.window->dump(), "learn-article");
    ASSERT_TRUE(article);
    EXPECT_TRUE(article->starts_with("kit-root/vantor/editor-row/help-column/")) << *article;

    // Closes the guide on the panel itself and not by a click, so the list seen after the next
    // draw comes from the panel's own state.
    w.app().update(w.editor().learn_panel,
                   [](shell::learn::LearnPanel& panel, pui::Context<shell::learn::LearnPanel>& cx) {
                       panel.close_guide(cx);
                   });
    w.window->settle();
    const auto list = dump_id(w.window->dump(), "learn-list");
    ASSERT_TRUE(list) << "the side panel draws the list layout";
    EXPECT_TRUE(list->starts_with("kit-root/vantor/editor-row/help-column/")) << *list;
}

}  // namespace
}  // namespace vantor_app::editor
