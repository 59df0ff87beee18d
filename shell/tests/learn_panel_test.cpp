/*
 * Opens the learn panel alone in a column or on the start screen's page, and checks what was drawn
 * by its texts, element bounds and sprites. The harness settles the window after it opens a guide,
 * closes one or searches, so the checks that follow see the finished frame. Search order, word
 * counts and reading minutes are compared with Python scripts, which get their cases as
 * hexadecimal fields in a scratch file and answer in the same order. Expected texts are the
 * English ones, so a test that changes the language has to put it back.
 */
#include "shell/learn/learn_panel.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <sstream>

#include "base/testing/command_run.hpp"
#include "learn_harness.hpp"
#include "shell/learn/learn_cards.hpp"
#include "shell/learn/learn_text.hpp"
#include "shell/learn/search.hpp"

namespace shell::learn::testing {
namespace {

// The bytes in hexadecimal for the python references; "-" for none.
std::string hex_field(std::string_view text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    // The unsigned type matters: as a negative char, a UTF-8 byte such as 0xC3 would give a
    // negative index. Here it gives 12 and 3, written as c3.
    for (unsigned char c : text) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    // Fields are separated by spaces, so an empty one would vanish and the next field would be
    // taken for it.
    return out.empty() ? std::string("-") : out;
}

// The 20 px icons (the picture box's book) drawn inside the element `id`.
std::size_t book_icons_in(const pui::TestWindow& window, std::string_view id) {
    const auto [x, y, w, h] = wt::bounds_of(window, id);
    std::size_t icons = 0;
    for (const pui::MonoSprite* sprite : window.scene().all<pui::MonoSprite>()) {
        const pui::Bounds& b = sprite->bounds;
        // The whole condition is one bool added as 0 or 1. The exact size keeps icons of other
        // sizes out of the count, and a sprite that sticks out of the element is not counted.
        icons += b.size.width == 20 && b.size.height == 20 && b.origin.x >= x &&
                 b.origin.y >= y && b.origin.x + b.size.width <= x + w &&
                 b.origin.y + b.size.height <= y + h;
    }
    return icons;
}

// The pictures drawn inside the element `id`.
std::size_t pictures_in(const pui::TestWindow& window, std::string_view id) {
    const auto [x, y, w, h] = wt::bounds_of(window, id);
    std::size_t pictures = 0;
    for (const pui::ImageQuad* quad : window.scene().all<pui::ImageQuad>()) {
        const pui::Bounds& b = quad->dest;
        // Touching edges count as inside, so a picture that fills its element exactly is still
        // found.
        pictures += b.origin.x >= x && b.origin.y >= y && b.origin.x + b.size.width <= x + w &&
                    b.origin.y + b.size.height <= y + h;
    }
    return pictures;
}

// The drawn texts that are a header, a read count or a guide's title, in paint order.
std::vector<std::string> outline(const pui::TestWindow& window,
                                 const std::vector<LearnGuide>& guides) {
    std::vector<std::string> out;
    for (const std::string& text : wt::drawn_texts(window)) {
        // Titles are compared whole, so a sentence that merely mentions a guide's title does not
        // enter the outline.
        const bool title = std::any_of(guides.begin(), guides.end(),
                                       [&](const LearnGuide& g) { return g.title == text; });
        // Matching the ending accepts whatever number of guides has been read, while a card's "1
        // min read" and its "Read" mark stay out.
        const bool header = text == "Start here" || text.ends_with(" of 4 read") ||
                            text == "Titles and captions" || text == "Picture and colour" ||
                            text == "Sound";
        if (title || header) out.push_back(text);
    }
    return out;
}

TEST(LearnPanelList, SectionsAndTheReadCount) {
    LearnHarness h;
    auto window = h.open(348, 2400);  // tall enough to draw the whole list
    const auto& g = *h.guides;
    using V = std::vector<std::string>;
    // The thirteen guides fall into groups of 4, 3, 4 and 2. The four without a section stand
    // under "Start here", the one header followed by a read count.
    EXPECT_EQ(
        outline(window, g),
        (V{"Start here", "0 of 4 read", g[0].title, g[1].title, g[2].title, g[3].title,
           "Titles and captions", g[4].title, g[5].title, g[6].title, "Picture and colour",
           g[7].title, g[8].title, g[9].title, g[10].title, "Sound", g[11].title, g[12].title}));
    EXPECT_TRUE(wt::has_node(window, "learn-list"));

    // Two of the first four, then one of another section, opened and closed again.
    for (const char* id : {"play", "export", "music"}) {
        h.open_guide(window, id);
        EXPECT_TRUE(wt::has_node(window, "learn-article"));
        h.close_guide(window);
    }
    const auto texts = wt::drawn_texts(window);
    // Play and export are among the four start guides and music is not, so the count says 2 while
    // three cards carry the mark.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "2 of 4 read"), texts.end());
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Read"), 3);
    // On a read card the mark follows the reading time and the steps, before the next card.
    const auto title = std::find(texts.begin(), texts.end(), g[1].title);
    // The search starts at play's title, so the range up to cut's title holds just the texts of
    // play's card.
    const auto next = std::find(title, texts.end(), g[2].title);
    // Without this stop, a missing title would make the lines below compare the last texts of the
    // window instead of the card's.
    ASSERT_NE(next, texts.end());
    EXPECT_EQ((std::vector<std::string>(next - 3, next)),
              (std::vector<std::string>{"1 min read", "5 steps", "Read"}));
    // The mark found above must also be the card's single one, not a second copy drawn elsewhere
    // in it.
    EXPECT_EQ(std::count(title, next, "Read"), 1);
}

TEST(LearnPanelList, SearchAndItsEmptyState) {
    LearnHarness h;
    auto window = h.open(348);
    // A query of blanks counts as no search, so the sections stay and the empty state does not
    // appear.
    h.search(window, "   ");
    EXPECT_FALSE(wt::has_node(window, "learn-empty"));
    EXPECT_EQ(outline(window, *h.guides).front(), "Start here");

    h.search(window, "xyzzy");
    EXPECT_TRUE(wt::has_node(window, "learn-empty"));
    const auto texts = wt::drawn_texts(window);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "No guide matches that word."), texts.end());

    // Hits have no headers and come best first.
    h.search(window, "captions");
    const auto hits = outline(window, *h.guides);
    ASSERT_FALSE(hits.empty());
    // The query is a word of this guide's own title, which puts it ahead of guides that have the
    // word elsewhere.
    EXPECT_EQ(hits.front(), "Add captions");
    // This text is a section header and no guide's title, so finding it among the hits would mean
    // that headers were still drawn.
    EXPECT_EQ(std::count(hits.begin(), hits.end(), "Titles and captions"), 0);

    // Clearing the field has to bring back the sectioned list, not leave the last hits standing.
    h.search(window, "");
    EXPECT_EQ(outline(window, *h.guides).front(), "Start here");
}

TEST(LearnPanelList, NoDocumentApplicationAndAnUnknownGuide) {
    LearnHarness h;
    auto window = h.open(348);
    // An id that no guide has leaves the list in place; the card named start shows that it is
    // still drawn.
    h.open_guide(window, "gone");
    EXPECT_FALSE(wt::has_node(window, "learn-article"));
    EXPECT_TRUE(wt::has_node(window, "start"));
    // Changing this pointer notifies nobody, so the window is refreshed by hand. With no document
    // application there are no guides, and the panel shows the same empty state as a search
    // without hits.
    h.start.hooks->doc = nullptr;
    window.window().refresh();
    h.start.settle(window);
    EXPECT_TRUE(wt::has_node(window, "learn-empty"));
}

// The search's order against the matcher's reference over the panel's texts.
TEST(LearnPanelList, HitsFollowTheReferenceMatcher) {
    set_app(lumora_identity());
    // The catalogue's order within the sections also settles ties between equal scores, so the
    // reference has to be ranked over this same list.
    const auto guides = guides_by_section(catalogue_guides());
    const std::vector<std::string> queries{"captions",    "clip",   "play",         "video export",
                                           "colour look", "speed",  "ton",          "the",
                                           "Ctrl+S",      "Lumora", "music speech", "c"};
    std::ostringstream input;
    std::vector<std::pair<std::string, std::vector<std::string>>> expected_order;
    // One line goes out per pair of query and guide, 12 times 13 or 156 in all, with the guides as
    // the inner loop. The answers carry no names, so the reading loop below must run in the same
    // order.
    for (const std::string& query : queries) {
        for (const LearnGuide& guide : guides) {
            // The title is a field of its own, apart from the summary, keywords and block texts.
            // Block texts are expanded first, so the reference gets the text of a template and not
            // its markup.
            std::string other = guide.summary + " " + guide.keywords;
            for (const LearnBlock& block : guide.blocks)
                for (std::string_view stored : block_texts(block))
                    other += " " + expand_learn_template(stored).text;
            input << hex_field(query) << ' ' << hex_field(guide.title) << ' ' << hex_field(other)
                  << '\n';
        }
    }
    base::test::ScratchDir dir;
    base::test::write_file(dir / "cases", input.str());
    const auto run =
        base::test::run_command(std::string(LUMORA_PYTHON) + " '" + LUMORA_TEST_DATA +
                                "/search_matcher.py' < '" + (dir / "cases").string() + "'");
    // If the script failed, its output is an error text and not scores, so the test stops here and
    // shows it.
    ASSERT_EQ(run.status, 0) << run.output;
    std::istringstream answers(run.output);
    for (const std::string& query : queries) {
        std::vector<std::pair<int, std::size_t>> scored;
        for (std::size_t i = 0; i < guides.size(); ++i) {
            std::string answer;
            ASSERT_TRUE(answers >> answer);
            // A guide that does not match is left out altogether, not ranked last. The score is
            // negated so that an ascending sort puts the best first.
            if (answer != "none") scored.push_back({-std::stoi(answer), i});
        }
        // Stable sorting on the score alone keeps equal guides in list order: scores 5, none, 9
        // and 5 become the pairs (-5,0), (-9,2) and (-5,3), which sort to guides 2, 0 and 3.
        std::stable_sort(scored.begin(), scored.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::string> expected;
        for (const auto& [score, i] : scored) expected.push_back(guides[i].id);
        std::vector<std::string> got;
        for (const LearnGuide& hit : search_guides(guides, query)) got.push_back(hit.id);
        EXPECT_EQ(got, expected) << query;
    }
}

TEST(LearnCards, MinutesAndSteps) {
    const auto with_words = [](std::size_t n) {
        LearnGuide guide;
        std::string words;
        // Every third word stands in brackets and is followed by an em space, the others by a tab.
        // The counts come out right only if brackets add no words, both kinds of space separate
        // them and the trailing one starts no new word.
        for (std::size_t i = 0; i < n; ++i) words += (i % 3 == 0 ? "[word]\u2003" : "word\t");
        guide.blocks = {Paragraph{words}};
        return guide;
    };
    struct Row {
        std::size_t words;
        std::uint32_t minutes;
    };
    // The time is words divided by 160, rounded up and at least one minute: 160 words give 1, 161
    // give 2 and 321 give 3, while an empty guide still gives 1.
    for (const Row row : {Row{0, 1}, Row{1, 1}, Row{160, 1}, Row{161, 2}, Row{320, 2}, Row{321, 3}})
        EXPECT_EQ(guide_minutes(with_words(row.words)), row.minutes) << row.words;

    set_app(lumora_identity());
    const auto guides = catalogue_guides();
    EXPECT_EQ(guide_step_count(guides[0]), 5u);
    EXPECT_EQ(guide_step_count(guides[3]), 4u);
    // The export guide has four steps. The reading time comes first with its clock icon, and the
    // step count follows it.
    const auto meta = guide_meta(guides[3]);
    ASSERT_EQ(meta.size(), 2u);
    EXPECT_EQ(meta[0].icon, "icons/clock.svg");
    EXPECT_EQ(meta[1].text, "4 steps");
    // With no steps block the step entry is dropped, not shown as zero, and the reading time
    // remains even with no words.
    LearnGuide bare;
    EXPECT_EQ(guide_meta(bare).size(), 1u);
    EXPECT_EQ(guide_meta(bare)[0].text, "1 min read");
}

TEST(LearnCards, AnUndecodablePictureIsTriedOnce) {
    LearnHarness h;
    static constexpr std::uint8_t kNotAPicture[] = {0xFF, 0xD8, 0xFF, 0x00, 1, 2, 3};
    (*h.guides)[0].picture = kNotAPicture;
    auto window = h.open(348);
    // A failed decode is kept as an entry with a null picture. The size of 1 also shows that the
    // twelve guides without bytes got no entry.
    EXPECT_EQ(h.state().guide_pictures.size(), 1u);
    EXPECT_EQ(h.state().guide_pictures.at("start"), nullptr);
    // The same cached failure on the next frames; a guide without bytes stores nothing.
    window.window().refresh();
    h.start.settle(window);
    // The count alone would not show a failed entry being replaced by a picture, so the card's
    // drawing is checked as well.
    EXPECT_EQ(h.state().guide_pictures.size(), 1u);
    // The card shows the book icon, as a guide without a picture does.
    EXPECT_EQ(book_icons_in(window, "start"), 1u);
    EXPECT_EQ(pictures_in(window, "start"), 0u);
    EXPECT_EQ(book_icons_in(window, "play"), 1u);
}

// A picture is decoded on the background executor after the frame that first shows its guide,
// and the panel then draws it.
TEST(LearnCards, APictureComesInAfterTheFirstFrame) {
    LearnHarness h;
    auto window = h.open(348);
    EXPECT_TRUE(h.state().guide_pictures.empty());
    // Taken before the guide gets its bytes, so the checks below measure the change and do not
    // depend on what else the window draws.
    const std::size_t pictures = window.scene().all<pui::ImageQuad>().size();
    const base::test::ScratchDir dir;
    const auto bytes = home::testing::png_bytes(
        home::testing::gradient(640, 400, {60, 120, 70}, {245, 240, 230}), dir.path() / "a.png");
    (*h.guides)[0].picture = bytes;
    window.window().refresh();
    // A single draw, not a settle: settling would also run the background decode, and the state
    // between asking and receiving could not be seen.
    window.draw();
    ASSERT_EQ(h.state().guide_pictures.size(), 1u);
    // The null entry is stored as soon as the decode is asked for, so null stands for a picture
    // still on its way as well as for one that failed.
    EXPECT_EQ(h.state().guide_pictures.at("start"), nullptr);
    EXPECT_EQ(window.scene().all<pui::ImageQuad>().size(), pictures);
    // Settling lets the background job finish and the panel draw again with its result.
    h.start.settle(window);
    const auto picture = h.state().guide_pictures.at("start");
    ASSERT_NE(picture, nullptr);
    // The source is 640 wide, so the panel keeps a reduced picture and not the full-size one.
    EXPECT_EQ(picture->width(), 480u);
    EXPECT_EQ(window.scene().all<pui::ImageQuad>().size(), pictures + 1);
}

TEST(LearnArticle, PositionSectionAndNeighbours) {
    LearnHarness h;
    auto window = h.open(348);
    h.open_guide(window, "titles");
    auto texts = wt::drawn_texts(window);
    // The lambda holds texts by reference, so assigning the new frame's texts to that variable is
    // enough for later calls to look at them.
    const auto has = [&](std::string_view t) {
        return std::find(texts.begin(), texts.end(), t) != texts.end();
    };
    // Titles has index 4 in the catalogue, shown as 5. Its neighbours are export before it, from
    // another section, and captions after it.
    EXPECT_TRUE(has("Guide 5 of 13"));
    EXPECT_TRUE(has("Titles and captions"));
    EXPECT_TRUE(wt::has_node(window, "learn-previous"));
    EXPECT_TRUE(wt::has_node(window, "learn-next"));
    EXPECT_TRUE(has("Export your video"));
    EXPECT_TRUE(has("Add captions"));
    // The mark belongs to the list's cards; the article does not show it for the guide just
    // opened.
    EXPECT_FALSE(has("Read"));

    // A search does not move the article's place in the list.
    h.search(window, "sound");
    texts = wt::drawn_texts(window);
    // Position and neighbours come from the full list, not from the hits, so they must match the
    // values seen before the search.
    EXPECT_TRUE(has("Guide 5 of 13"));
    EXPECT_TRUE(has("Export your video"));
    EXPECT_TRUE(has("Add captions"));

    h.open_guide(window, "start");
    texts = wt::drawn_texts(window);
    EXPECT_TRUE(has("Guide 1 of 13"));
    // A guide without a section shows the start group's header in the place of a section name.
    EXPECT_TRUE(has("Start here"));
    // The first guide has nothing before it, so the previous control is left out while the next
    // one stays.
    EXPECT_FALSE(wt::has_node(window, "learn-previous"));
    EXPECT_TRUE(wt::has_node(window, "learn-next"));

    wt::click(window, "learn-next");
    h.start.settle(window);
    texts = wt::drawn_texts(window);
    EXPECT_TRUE(has("Guide 2 of 13"));
}

TEST(LearnArticle, TheFooterFollowsTheContentWidth) {
    LearnHarness h;
    auto window = h.open(348);
    h.open_guide(window, "titles");
    // The pair of widths sits on both sides of the limit: at 420 the two controls share a row, at
    // 419 they stack.
    for (const auto& [width, side_by_side] : {std::pair{420.f, true}, std::pair{419.f, false}}) {
        // The width is set on the panel itself while the window keeps its size, so the notify is
        // what makes the footer lay itself out again.
        h.app().update(*h.panel, [width](LearnPanel& p, pui::Context<LearnPanel>& cx) {
            p.content_width = width;
            cx.notify();
        });
        h.start.settle(window);
        const auto previous = wt::bounds_of(window, "learn-previous");
        const auto next = wt::bounds_of(window, "learn-next");
        // Element 1 of the bounds is the top edge, so equal values mean that the two controls
        // stand in one row.
        EXPECT_EQ(previous[1] == next[1], side_by_side) << width;
    }
}

TEST(LearnArticle, ShowMeRunsTheDemoAndTheArticleStays) {
    LearnHarness h;
    // The counter is shared with the demo's function, which the guide keeps, so both sides see the
    // same number.
    auto runs = std::make_shared<int>(0);
    (*h.guides)[2].try_it = std::make_shared<const std::function<void(pui::Window&, pui::App&)>>(
        [runs](pui::Window&, pui::App&) { ++*runs; });
    auto window = h.open(348);
    h.open_guide(window, "cut");
    ASSERT_TRUE(wt::has_node(window, "learn-show-me"));
    // The button draws its play icon before the label.
    const auto [x, y, w, height] = wt::bounds_of(window, "learn-show-me");
    std::size_t icons = 0;
    for (const pui::MonoSprite* sprite : window.scene().all<pui::MonoSprite>()) {
        const pui::Bounds& b = sprite->bounds;
        icons += b.origin.x >= x && b.origin.y >= y && b.origin.x + b.size.width <= x + w &&
                 b.origin.y + b.size.height <= y + height;
    }
    EXPECT_EQ(icons, 1u);
    wt::click(window, "learn-show-me");
    h.start.settle(window);
    // One click gives one run, and settling the window afterwards must not start the demo again.
    EXPECT_EQ(*runs, 1);
    EXPECT_TRUE(wt::has_node(window, "learn-article"));
    h.open_guide(window, "play");
    // Play has no demo, so changing straight from one article to another has to drop the button.
    EXPECT_FALSE(wt::has_node(window, "learn-show-me"));
}

TEST(LearnArticle, TheBackControlClosesOnEnterAlone) {
    LearnHarness h;
    auto window = h.open(348);
    h.open_guide(window, "cut");
    // The catalogue guides carry no demo, so there is no such button here to take the focus.
    EXPECT_FALSE(wt::has_node(window, "learn-show-me"));
    // The back control is the article's first stop.
    ASSERT_TRUE(window.simulate_keystrokes("tab"));
    h.start.settle(window);
    (void)window.simulate_keystrokes("shift-enter");
    h.start.settle(window);
    // Enter with a modifier is not the control's key, so the article must still be open before the
    // plain key is tried.
    EXPECT_TRUE(wt::has_node(window, "learn-article"));
    (void)window.simulate_keystrokes("enter");
    h.start.settle(window);
    EXPECT_FALSE(wt::has_node(window, "learn-article"));
    EXPECT_TRUE(wt::has_node(window, "learn-list"));
}

// The article shows its picture in a box; with no picture, or one that cannot be decoded, and no
// illustration there is no box at all (no book icon either).
TEST(LearnArticle, APictureBoxOnlyForAPicture) {
    const base::test::ScratchDir dir;
    // The rows below hold views of these bytes, so the vector is made outside the loop and
    // outlives the harnesses that draw from it.
    const auto png = home::testing::png_bytes(
        home::testing::gradient(640, 400, {60, 120, 70}, {245, 240, 230}), dir.path() / "a.png");
    static constexpr std::uint8_t kNotAPicture[] = {0xFF, 0xD8, 0xFF, 0x00, 1, 2, 3};
    struct Row {
        std::span<const std::uint8_t> picture;
        std::size_t pictures;
    };
    // No bytes and undecodable bytes must look alike in the article, unlike the list's cards,
    // which fall back to the book icon. A harness per row keeps one row's decoded or failed entry
    // from the next.
    for (const Row& row : {Row{{}, 0}, Row{kNotAPicture, 0}, Row{png, 1}}) {
        LearnHarness h;
        (*h.guides)[2].picture = row.picture;
        auto window = h.open(348);
        h.open_guide(window, "cut");
        EXPECT_EQ(pictures_in(window, "learn-article"), row.pictures) << row.picture.size();
        EXPECT_EQ(book_icons_in(window, "learn-article"), 0u) << row.picture.size();
    }
}

// The minutes and the words they come from, for every guide in every language, against the
// reference.
TEST(LearnCards, EveryGuidesMinutesFollowTheReference) {
    std::ostringstream input;
    std::vector<LearnGuide> all;
    // The texts are read in the language set at that moment, so the guides are built anew inside
    // the loop. English is set again afterwards because other tests compare English texts.
    for (std::size_t l = 0; l < ::ui::language_count; ++l) {
        ::ui::set_ui_language(::ui::UiLanguage(l));
        for (LearnGuide& guide : catalogue_guides()) {
            // The summary and the block texts make up a line, one field per text; the title is not
            // sent. Block texts go as they are stored, without expanding their templates.
            input << hex_field(guide.summary);
            for (const LearnBlock& block : guide.blocks)
                for (std::string_view text : block_texts(block)) input << ' ' << hex_field(text);
            input << '\n';
            // Moved only after its line is written. The list then has the order of the lines,
            // which is how answers and guides are paired below.
            all.push_back(std::move(guide));
        }
    }
    ::ui::set_ui_language(::ui::UiLanguage::en);
    base::test::ScratchDir dir;
    base::test::write_file(dir / "cases", input.str());
    const auto run =
        base::test::run_command(std::string(LUMORA_PYTHON) + " '" + LUMORA_TEST_DATA +
                                "/learn_minutes.py' < '" + (dir / "cases").string() + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    std::istringstream answers(run.output);
    for (const LearnGuide& guide : all) {
        std::size_t words = 0;
        std::uint32_t minutes = 0;
        ASSERT_TRUE(answers >> words >> minutes) << guide.title;
        // The word count is checked apart from the minutes because rounding hides differences: 161
        // and 300 words both give 2 minutes.
        EXPECT_EQ(guide_word_count(guide), words) << guide.title;
        EXPECT_EQ(guide_minutes(guide), minutes) << guide.title;
    }
}

// The window width whose content width is `w` (between 240 and 1000).
float window_for(float w) {
    // The window is 328 wider than the content, so a content width of 612 needs a window of 940.
    return w + 248 + 80;
}

TEST(LearnPage, ColumnsFollowTheContentWidth) {
    struct Row {
        float width;
        bool sections_side_by_side;
        int start_columns;
        bool aside;
    };
    // Neighbouring rows stand on both sides of a limit: sections go side by side from 612, and the
    // article's aside appears from 760. The start tiles go from one column at 240 to four at 1000.
    for (const Row row :
         {Row{611, false, 2, false}, Row{612, true, 2, false}, Row{759, true, 3, false},
          Row{760, true, 3, true}, Row{1000, true, 4, true}, Row{240, false, 1, false}}) {
        LearnHarness h;
        auto window = h.open_page(window_for(row.width));
        // The other checks in this row mean something only if the window really gave the content
        // width that was asked for.
        EXPECT_EQ(h.state().content_width, row.width);
        EXPECT_TRUE(h.state().page_layout);
        EXPECT_EQ(wt::bounds_of(window, "titles")[1] == wt::bounds_of(window, "captions")[1],
                  row.sections_side_by_side)
            << row.width;
        // The start guides in a row of tiles: how many share the first one's top.
        int same_row = 0;
        // The first guide is compared with itself too, so a single column counts as 1.
        for (const char* id : {"start", "play", "cut", "export"})
            same_row += wt::bounds_of(window, id)[1] == wt::bounds_of(window, "start")[1];
        EXPECT_EQ(same_row, row.start_columns) << row.width;
        // One search field, in the page's header.
        const auto texts = wt::drawn_texts(window);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "Search the guides"), 1) << row.width;
        // The aside belongs to the article, so a guide is opened after the list's layout has been
        // measured.
        h.open_guide(window, "titles");
        EXPECT_EQ(wt::has_node(window, "aside-titles"), row.aside) << row.width;
        EXPECT_FALSE(wt::has_node(window, "learn-list"));
    }
}

TEST(LearnPage, AGuideChangeScrollsTheScreenToTheTop) {
    LearnHarness h;
    auto window = h.open_page(1000, 600);
    auto& screen = h.start.state();
    // The offset is read back to make sure that the screen was really scrolled; otherwise the
    // later checks for 0 would prove nothing.
    const auto scroll_down = [&] {
        screen.scroll.set_offset({0, 200});
        EXPECT_EQ(screen.scroll.offset().y, 200);
    };
    scroll_down();
    // A plain redraw of the panel must leave the reader's place alone; just a change of guide
    // moves the screen.
    h.app().update(*h.panel, [](LearnPanel&, pui::Context<LearnPanel>& cx) { cx.notify(); });
    h.start.settle(window);
    EXPECT_EQ(screen.scroll.offset().y, 200);
    h.open_guide(window, "cut");
    EXPECT_EQ(screen.scroll.offset().y, 0);
    // The article has no page header; the list has it again.
    EXPECT_FALSE(wt::has_node(window, "search-field"));
    // Opening the guide reset the offset, so the screen is scrolled again before closing is
    // tested.
    scroll_down();
    h.close_guide(window);
    EXPECT_EQ(screen.scroll.offset().y, 0);
    EXPECT_TRUE(wt::has_node(window, "search-field"));
}

}  // namespace
}  // namespace shell::learn::testing
