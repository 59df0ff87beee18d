/*
 * Checks the start screen's layout, pages, search, file states, accessibility data and file drops
 * by rendering it in a test window and looking up nodes by id. Most tests fill the fake document
 * application first, open the window through StartHarness, act, settle, and then compare drawn
 * nodes or recorded calls. Card ids such as recent-0 and hit-0 are positions in what is shown, so
 * they shift when entries drop out. The interface language is shared by the whole process, so a
 * test that changes it sets it back to English.
 */
#include "shell/home/start_screen.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include "shell/home/recent_cards.hpp"
#include "shell/home/start_texts.hpp"
#include "start_harness.hpp"
#include "ui/theme/toast.hpp"

namespace shell::home::testing {
namespace {

namespace wt = ui::widgets::testing;
using view::StartPage;

// How many of the cards named `prefix` + ids sit on the first card's row.
int columns_of(const pui::TestWindow& window, const std::vector<std::string>& ids) {
    // Bounds hold the top edge at index 1 and the width at index 2. The first id must exist and be
    // drawn, since its top is what the others are compared with; ids that are not drawn are
    // skipped before their bounds are asked for.
    const float top = wt::bounds_of(window, ids.front())[1];
    int n = 0;
    for (const auto& id : ids)
        if (wt::has_node(window, id) && wt::bounds_of(window, id)[1] == top) ++n;
    return n;
}

std::vector<std::string> task_ids(const FakeDocumentApp& doc) {
    std::vector<std::string> ids;
    for (const auto& t : doc.tasks) ids.push_back("task-" + t.id);
    return ids;
}

TEST(StartScreen, ContentWidthAndColumnsFollowTheWindow) {
    // The content is 328 narrower than the window, up to a limit of 1000: 568 gives 240, while
    // 1500 would give 1172 and is held at 1000.
    EXPECT_FLOAT_EQ(view::content_width(568), 240);
    EXPECT_FLOAT_EQ(view::content_width(1500), 1000);
    struct Row {
        float window;
        float width;
        int task_columns;
    };
    // The middle rows sit on both sides of the two column changes: a content width of 519 still
    // has two columns and 520 has three, 759 has three and 760 has four.
    for (const Row row : {Row{568, 240, 2}, Row{847, 519, 2}, Row{848, 520, 3}, Row{1087, 759, 3},
                          Row{1088, 760, 4}, Row{1500, 1000, 4}}) {
        SCOPED_TRACE(row.window);
        EXPECT_FLOAT_EQ(view::content_width(row.window), row.width);
        StartHarness h;
        h.doc->offer_everything();
        auto window = h.open({row.window, 800});
        const auto ids = task_ids(*h.doc);
        const int columns = columns_of(window, ids);
        EXPECT_EQ(columns, row.task_columns);
        const float card = wt::bounds_of(window, ids[0])[2];
        // The cards and the gaps of 16 between them must fill the content width exactly. With
        // three columns at 520, each card is (520 - 32) / 3, about 162.67 wide, so a small
        // tolerance covers the division.
        EXPECT_NEAR(card * float(columns) + 16.f * float(columns - 1), row.width, 0.01);
    }
}

TEST(StartScreen, EightTasksShowWholeAndNineOfferSeeAll) {
    // Ids count from 0, so task-t7 is the eighth card and task-t8 the ninth. Eight is the most
    // shown at first: a ninth task stays hidden behind the button until it is clicked, and with
    // exactly eight there is nothing to expand and no button.
    for (const int count : {8, 9}) {
        SCOPED_TRACE(count);
        StartHarness h;
        for (int i = 0; i < count; ++i)
            h.doc->tasks.push_back(
                counted_entry("t" + std::to_string(i), "Task", "", "", h.doc->runs));
        auto window = h.open();
        EXPECT_EQ(wt::has_node(window, "see-all"), count == 9);
        EXPECT_TRUE(wt::has_node(window, "task-t7"));
        EXPECT_FALSE(wt::has_node(window, "task-t8"));
        if (count == 9) {
            wt::click(window, "see-all");
            h.settle(window);
            EXPECT_TRUE(wt::has_node(window, "task-t8"));
            EXPECT_TRUE(h.state().tasks_expanded);
        }
    }
}

TEST(StartScreen, RecentRowsAndTheirControls) {
    base::test::ScratchDir dir;
    struct Row {
        std::size_t files;
        bool see_all;
    };
    // Three columns give two full rows of three at six files. The seventh file, recent-6, is held
    // back and brings the button that reveals it.
    for (const Row row : {Row{6, false}, Row{7, true}}) {
        SCOPED_TRACE(row.files);
        StartHarness h;
        for (std::size_t i = 0; i < row.files; ++i) {
            const fs::path file = dir / ("f" + std::to_string(i) + ".vproj");
            // The files have to exist on disk, because a recent path found missing loses its card
            // and would upset the counts below.
            base::test::write_file(file, "x");
            h.doc->recent.push_back(file);
        }
        auto window = h.open({1000, 900});  // w 672: three columns
        EXPECT_EQ(wt::has_node(window, "recent-all"), row.see_all);
        EXPECT_TRUE(wt::has_node(window, "recent-5"));
        EXPECT_FALSE(wt::has_node(window, "recent-6"));
        EXPECT_TRUE(wt::has_node(window, "clear-recent"));
        EXPECT_TRUE(wt::has_node(window, "open-file"));
        if (row.see_all) {
            wt::click(window, "recent-all");
            h.settle(window);
            EXPECT_TRUE(wt::has_node(window, "recent-6"));
        }
    }
}

TEST(StartScreen, AnEmptyRecentListAndNoSizes) {
    StartHarness h;
    // A single task keeps the page from being wholly empty, so what is absent below comes from the
    // missing sizes and recent files.
    h.doc->tasks.push_back(counted_entry("short", "Short", "", "", h.doc->runs));
    auto window = h.open();
    EXPECT_TRUE(wt::has_node(window, "recent-empty"));
    EXPECT_TRUE(wt::has_node(window, "open-file"));
    EXPECT_FALSE(wt::has_node(window, "clear-recent"));
    // No sizes and no custom handler: no New section, so no preset cards.
    EXPECT_FALSE(wt::has_node(window, "preset-custom"));
    const auto texts = wt::drawn_texts(window);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "New"), 0);
    // With only a task on offer the field uses the shorter placeholder. The next test offers
    // everything and expects the full one.
    EXPECT_EQ(h.state().search_placeholder, StartText::search_placeholder_short);
}

TEST(StartScreen, TheCustomCardAndTheSizesRunTheirActions) {
    StartHarness h;
    h.doc->offer_everything();
    auto window = h.open();
    EXPECT_EQ(h.state().search_placeholder, StartText::search_placeholder);
    wt::click(window, "preset-custom");
    wt::click(window, "preset-hd");
    wt::click(window, "task-trim");
    // The entries share one log of runs, so this checks the order of the clicks as well as that
    // each action ran once.
    EXPECT_EQ(*h.doc->runs, (std::vector<std::string>{"custom", "hd", "trim"}));
}

TEST(StartScreen, NoDocumentApplicationRendersNothing) {
    StartHarness h;
    // The hook is cleared before the window opens, so the first render already has no application
    // to ask. The outer node must still be drawn, just without its main content.
    h.hooks->doc = nullptr;
    auto window = h.open();
    EXPECT_TRUE(wt::has_node(window, "start-screen"));
    EXPECT_FALSE(wt::has_node(window, "start-main"));
}

TEST(StartScreen, NavigationSamplesBadgeAndPages) {
    StartHarness h;
    h.doc->offer_everything();
    // Two samples make the badge in the navigation read "2", and give two entries in the picture
    // cache even though neither has a picture.
    for (const char* id : {"coast", "earth"}) {
        SampleProject sample;
        sample.id = id;
        sample.title = id;
        sample.details = "Video, 0:06";
        sample.file_name = std::string(id) + ".mp4";
        h.doc->sample_list.push_back(sample);
    }
    auto window = h.open();
    EXPECT_TRUE(wt::has_node(window, "nav-Home"));
    EXPECT_FALSE(wt::has_node(window, "nav-Templates"));  // no templates
    EXPECT_FALSE(wt::has_node(window, "nav-Learn"));      // no learn panel yet
    const auto texts = wt::drawn_texts(window);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "2"), texts.end());  // the badge
    wt::click(window, "nav-Samples");
    h.settle(window);
    EXPECT_EQ(h.state().page, StartPage::Samples);
    EXPECT_TRUE(wt::has_node(window, "sample-coast"));
    // Without a picture the card shows the package tile; each sample is looked at once.
    EXPECT_EQ(h.state().sample_pictures.size(), 2u);
    // Ctrl+K goes Home and focuses the search field.
    ASSERT_TRUE(window.simulate_keystrokes("ctrl-k"));
    h.settle(window);
    EXPECT_EQ(h.state().page, StartPage::Home);
    EXPECT_TRUE(window.window().is_focused(h.app().read(h.state().search_input).focus_handle()));
}

TEST(StartScreen, WhileSearchingNoItemIsSelectedAndChoosingOneEmptiesTheSearch) {
    StartHarness h;
    h.doc->offer_everything();
    auto window = h.open();
    // Takes a new dump on each call, so it can be asked again after a change. A node without the
    // flag counts as not selected.
    const auto selected = [&](std::string_view id) {
        return pui::dump_accessible_flag(wt::find_node(window.dump(), id), "selected")
            .value_or(false);
    };
    EXPECT_TRUE(selected("nav-Home"));
    h.search(window, "trim");
    EXPECT_FALSE(selected("nav-Home"));
    // Home is already the page underneath the search results, so the click has to clear the query
    // and not merely set the page.
    wt::click(window, "nav-Home");
    h.settle(window);
    EXPECT_EQ(h.state().query(h.app()), "");
    EXPECT_TRUE(selected("nav-Home"));
}

// A screen reader finds each task, size, recent-file and sample card as a button named by its
// title (a recent file's name) and described by its text (a recent file's folder); the
// navigation's pages are tabs (the one shown selected) and Settings a button, each named by
// its label.
TEST(StartScreen, TheCardsAndPagesAreNamedByTheirTitles) {
    base::test::ScratchDir dir;
    StartHarness h;
    h.doc->offer_everything();
    const fs::path folder = dir / "Trips";
    fs::create_directories(folder);
    const fs::path coast = folder / "coast.vproj";
    base::test::write_file(coast, "x");
    h.doc->recent = {coast};
    SampleProject sample;
    sample.id = "earth";
    sample.title = "Earth from orbit";
    sample.description = "Clouds passing below.";
    sample.details = "Video, 0:10";
    sample.file_name = "earth.mp4";
    h.doc->sample_list.push_back(sample);
    auto window = h.open();
    h.settle(window);
    // The expected line is built from the file's real modification time and the app's own clock,
    // as the date changes with each run. The string must outlive the table below, which keeps only
    // a pointer to its characters.
    const std::string coast_line =
        "Trips, " + recent_date_text(read_file_state(coast), h.app().wall_now()).value();
    const struct {
        const char* id;
        const char* role;
        const char* label;
        const char* description;
        // An empty value means that the node carries no selected flag at all, which is not the
        // same as false: buttons have none, while the tab for the page shown has true.
        std::optional<bool> selected;
    } items[] = {
        {"task-trim", "button", "Task trim", "Does trim. Opens a short guide.", std::nullopt},
        {"preset-square", "button", "Square", "1080 × 1080, 30 frames a second", std::nullopt},
        {"preset-custom", "button", "Custom", "Your own frame size and rate", std::nullopt},
        {"nav-Home", "tab", "Home", "", true},
        {"nav-settings", "button", "Settings", "", std::nullopt},
        {"recent-0", "button", "coast.vproj", coast_line.c_str(), std::nullopt},
        {"sample-earth", "button", "Earth from orbit", "Clouds passing below. Video, 0:10",
         std::nullopt},
    };
    for (const auto& item : items) {
        // Sample cards are drawn on the Samples page, so the page is changed just before the
        // lookup. The sample has to stay last in the table, because after this click nav-Home is
        // no longer the selected tab.
        if (std::string_view(item.id).starts_with("sample-")) {
            wt::click(window, "nav-Samples");
            h.settle(window);
        }
        SCOPED_TRACE(item.id);
        const auto* node = wt::find_node(window.dump(), item.id);
        ASSERT_TRUE(node);
        // A missing text reads as empty, so the items with an empty description also pass when the
        // node has none.
        const auto text = [&](const char* key) {
            return pui::dump_accessible_text(node, key).value_or("");
        };
        EXPECT_EQ(text("role"), item.role);
        EXPECT_EQ(text("label"), item.label);
        EXPECT_EQ(text("description"), item.description);
        EXPECT_EQ(pui::dump_accessible_flag(node, "selected"), item.selected);
    }
}

TEST(StartScreen, SearchGroupsNumbersAndNothingFound) {
    base::test::ScratchDir dir;
    StartHarness h;
    h.doc->offer_everything();
    const fs::path trip = dir / "trip to the coast.vproj";
    base::test::write_file(trip, "x");
    h.doc->recent = {trip};
    auto window = h.open();

    // Only a file matches: one heading, "Your files".
    h.search(window, "coast");
    auto texts = wt::drawn_texts(window);
    // Headings are counted rather than just found, so a heading repeated for each hit would fail,
    // as would one drawn for a group without hits.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Your files"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Start with a task"), 0);
    EXPECT_TRUE(wt::has_node(window, "hit-0"));
    wt::click(window, "hit-0");
    ASSERT_EQ(h.doc->opened.size(), 1u);
    EXPECT_EQ(h.doc->opened[0], std::vector<fs::path>{trip});

    // The rows are numbered across the groups.
    const fs::path notes = dir / "short notes.vproj";
    base::test::write_file(notes, "x");
    // The new file comes second in the list, but "trip to the coast" does not match "short", so
    // notes is the only file hit.
    h.doc->recent = {trip, notes};
    h.search(window, "short");
    // "short" also begins a word of the vertical size's title: task, size, file.
    texts = wt::drawn_texts(window);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Start with a task"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Templates"), 1);
    // Three hits in three groups take the numbers 0 to 2: the task, the size, then the file.
    // Clicking hit-2 must therefore open the notes, and hit-0 must run the task; numbering that
    // began again in each group would break this.
    EXPECT_FALSE(wt::has_node(window, "hit-3"));
    wt::click(window, "hit-2");
    ASSERT_EQ(h.doc->opened.size(), 2u);
    EXPECT_EQ(h.doc->opened[1], std::vector<fs::path>{notes});
    wt::click(window, "hit-0");
    EXPECT_EQ(*h.doc->runs, std::vector<std::string>{"short"});

    h.search(window, "xyzzy");
    EXPECT_TRUE(wt::has_node(window, "search-none"));
}

TEST(StartScreen, FileStatesOfTheRecentFiles) {
    base::test::ScratchDir dir;
    StartHarness h;
    // The four paths cover the outcomes of a read: a real file, a name never created, a link whose
    // target does not exist, and a path that goes through a regular file as if it were a folder.
    // The last cannot be looked up but is not reported as missing, so its card stays.
    const fs::path kept = dir / "kept.vproj";
    base::test::write_file(kept, "x");
    const fs::path gone = dir / "gone.vproj";
    const fs::path dangling = dir / "dangling.vproj";
    ASSERT_EQ(::symlink((dir / "nowhere").c_str(), dangling.c_str()), 0);
    const fs::path under_file = kept / "x";
    h.doc->recent = {kept, gone, dangling, under_file};
    pui::WindowOptions options;
    options.size = {1200, 800};
    // The window is opened by hand because the frame before the reads matters here, and the
    // harness's own open already lets them finish. The screen is stored in the harness so that
    // h.state() can reach it.
    auto window = pui::open_test_window<platform::kit::Root>(
        h.widgets.test, options, [&](pui::Window& w, pui::App& a) {
            h.screen = view::StartScreen::create(w, a);
            return platform::kit::Root::create(pui::AnyView(*h.screen), a);
        });
    window.settle();
    // Before any read: every card shows.
    EXPECT_TRUE(wt::has_node(window, "recent-3"));
    h.settle(window);
    // After the reads: the missing path and the dangling link are gone; "kept.vproj/x" is unknown.
    EXPECT_TRUE(wt::has_node(window, "recent-1"));
    // Two of the four cards are gone and the rest close up, so the unknown path moves from
    // recent-3 to recent-1.
    EXPECT_FALSE(wt::has_node(window, "recent-2"));
    const auto* states = &h.app().read(h.state().file_states);
    // Entries for the hidden files stay in the table; losing the card does not drop the state.
    EXPECT_EQ(states->find(gone)->state.kind(), FileState::Kind::Missing);
    EXPECT_EQ(states->find(dangling)->state.kind(), FileState::Kind::Missing);
    EXPECT_EQ(states->find(under_file)->state.kind(), FileState::Kind::Unknown);
    EXPECT_EQ(states->find(kept)->state.kind(), FileState::Kind::Modified);
}

// Counts the reads of one path.
struct CountingReads {
    std::shared_ptr<int> reads = std::make_shared<int>(0);
};

TEST(StartScreen, TheRefreshRunsAtMostEveryTwoSecondsOnTheMonotonicClock) {
    base::test::ScratchDir dir;
    StartHarness h;
    const fs::path file = dir / "a.vproj";
    base::test::write_file(file, "x");
    h.doc->recent = {file};
    auto window = h.open();
    // The counter is shared with the reader by value, so it stays alive for as long as the
    // screen's table holds that reader.
    auto reads = std::make_shared<int>(0);
    h.app().update(h.state().file_states, [&](FileStates& states, pui::Context<FileStates>&) {
        states = FileStates([reads](const fs::path& p) {
            ++*reads;
            return read_file_state(p);
        });
    });
    // Marks the screen as changed to force a render, then settles so that a read started by the
    // render has finished before the count is checked.
    const auto render = [&] {
        h.app().update(*h.screen, [](view::StartScreen&, pui::Context<view::StartScreen>& cx) {
            cx.notify();
        });
        h.settle(window);
    };
    // The entries were replaced: the next render looks the path up anew (one read); the stamp
    // is recent, so it asks nothing else.
    render();
    EXPECT_EQ(*reads, 1);
    // The wait adds up over two steps: 1500 ms is under the two seconds and reads nothing, while
    // the 600 ms below brings it to 2100 ms and allows the second read.
    h.widgets.test.advance_clock(std::chrono::milliseconds(1500));
    render();
    EXPECT_EQ(*reads, 1);
    // The wall clock set back an hour does not hold the refresh back.
    h.platform().set_wall_clock(h.app().wall_now() - std::chrono::hours(1));
    h.widgets.test.advance_clock(std::chrono::milliseconds(600));
    render();
    EXPECT_EQ(*reads, 2);
    // The refresh just done starts a new two-second wait, so rendering again at the same moment
    // reads nothing.
    render();
    EXPECT_EQ(*reads, 2);
}

TEST(StartScreen, ThreeRequestsDuringAReadGiveOneMoreRead) {
    base::test::ScratchDir dir;
    StartHarness h;
    const fs::path file = dir / "a.vproj";
    base::test::write_file(file, "x");
    // Opening creates the screen whose state is used below. The recent list is empty, so the
    // screen asks for nothing itself and the count covers only the test's own requests.
    auto window = h.open();
    (void)window;
    auto reads = std::make_shared<int>(0);
    h.app().update(h.state().file_states, [&](FileStates& states, pui::Context<FileStates>&) {
        states = FileStates([reads](const fs::path& p) {
            ++*reads;
            return read_file_state(p);
        });
    });
    // The first lookup starts a read and reports Pending until it is done. The three requests that
    // follow arrive before the queue runs, so they fold into one repeat: 1 + 1 = 2 reads, where
    // one read each would make 4 and ignoring them would leave 1.
    EXPECT_EQ(h.state().file_state(file, h.app()).kind(), FileState::Kind::Pending);
    for (int i = 0; i < 3; ++i) h.state().request_file_state(file, h.app());
    h.widgets.test.run_until_parked();
    EXPECT_EQ(*reads, 2);
    EXPECT_EQ(h.state().file_state(file, h.app()).kind(), FileState::Kind::Modified);
}

// The painted lines of `text` in the window's last frame, wherever it is painted.
std::vector<std::string> shown_lines(const pui::TestWindow& window, const std::string& text) {
    // The tree must stay in scope until the lines are copied, since the list below holds pointers
    // into it. Window texts are searched before those of the nodes and the first match wins; a
    // text that is not painted gives an empty list.
    const auto tree = window.window().accessibility_tree();
    std::vector<const pui::AccessibleText*> texts;
    for (const pui::AccessibleText& t : tree->window_texts()) texts.push_back(&t);
    for (const pui::AccessibilityNode& node : tree->nodes())
        for (const pui::AccessibleText& t : node.texts) texts.push_back(&t);
    for (const pui::AccessibleText* t : texts) {
        if (t->text != text) continue;
        std::vector<std::string> lines;
        // Takes what was painted on the line, which can be shorter than the text itself when it
        // was cut to fit.
        for (const pui::AccessibleTextLine& line : t->lines) lines.push_back(line.shown);
        return lines;
    }
    return {};
}

TEST(StartScreen, TheSearchPlaceholderShowsWholeInEveryLanguage) {
    for (int language = 0; language < 7; ++language) {
        SCOPED_TRACE(language);
        // The language is set before the harness is built, so the first frame already uses it and
        // the expected placeholder is looked up in the same language.
        ui::set_ui_language(static_cast<ui::UiLanguage>(language));
        StartHarness h;
        h.doc->offer_everything();
        auto window = h.open({1440, 900});
        const std::string placeholder(start_texts(StartText::search_placeholder));
        // One line equal to the full text is required, so a placeholder that wraps, is cut short
        // or is not painted fails here.
        EXPECT_EQ(shown_lines(window, placeholder), std::vector<std::string>{placeholder});
    }
    ui::set_ui_language(ui::UiLanguage::en);
}

TEST(StartScreen, DroppedFilesOpenTheOpenableOnes) {
    base::test::ScratchDir dir;
    StartHarness h;
    auto window = h.open();
    const fs::path movie = dir / "clip.mp4";
    base::test::write_file(movie, "x");
    const pui::Point at = wt::centre_of(window, "start-main");
    // A folder and a movie are dropped together; the folder is left out and the movie still opens,
    // in a call of its own.
    window.simulate_drop(at, {dir.path(), movie});
    h.settle(window);
    ASSERT_EQ(h.doc->opened.size(), 1u);
    EXPECT_EQ(h.doc->opened[0], std::vector<fs::path>{movie});

    ui::set_ui_language(ui::UiLanguage::de);
    window.simulate_drop(at, {dir / "notes.txt", dir / "picture.xcf"});
    h.settle(window);
    // English is restored before the checks, because a failed ASSERT leaves the test at once and
    // would leave German set for later tests. The toast keeps the text it was given while German
    // was active.
    ui::set_ui_language(ui::UiLanguage::en);
    EXPECT_EQ(h.doc->opened.size(), 1u);
    const auto* toast = h.app().try_global<ui::ToastHost>();
    ASSERT_TRUE(toast && toast->current);
    EXPECT_EQ(toast->current->message, "Diese App kann diese Art von Datei nicht öffnen.");
    // Two refused files in one drop share a single toast, and the folder skipped in the first drop
    // raised none.
    EXPECT_EQ(toast->next_id, 1u);
}

TEST(StartScreen, ADragOverTheScreenDrawsItsBorder) {
    StartHarness h;
    auto window = h.open({900, 600});
    const auto edge_pixel = [&] {
        const pui::Pixmap pixels = window.render(1);
        // Samples the left edge halfway down a window 600 high, where only a border around the
        // screen would change the colour.
        return pixels.pixel(0, 300);
    };
    const auto before = edge_pixel();
    window.simulate_file_drag(wt::centre_of(window, "start-main"), {"/tmp/x.mp4"});
    // The files are still held over the window and not dropped, so this frame is the one that
    // shows the drag's border.
    window.settle();
    EXPECT_NE(edge_pixel(), before);
}

}  // namespace
}  // namespace shell::home::testing
