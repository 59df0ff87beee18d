/*
 * Holds the Learn panel's state and draws either the open article or the list of guides, narrowed
 * by the search text. Each render fetches the guides afresh, and the cards it builds ask for their
 * pictures; pictures not seen before are queued and decoded in the background once the view is
 * built, and each one that arrives triggers another render. The same panel can be drawn as a side
 * panel or inside the start screen. The two hosts differ through a layout flag, which each sets on
 * the panel just before handing it over.
 */
#include "shell/learn/learn_panel.hpp"

#include <algorithm>
#include <cmath>

#include "base/utf8.hpp"
#include "platform/ui/async_app.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/media_elements.hpp"
#include "platform/ui/task.hpp"
#include "shell/app_hooks.hpp"
#include "shell/home/start_screen.hpp"
#include "shell/home/start_texts.hpp"
#include "shell/home/thumbnails.hpp"
#include "shell/learn/learn_cards.hpp"
#include "shell/learn/learn_text.hpp"
#include "shell/learn/search.hpp"
#include "shell/search_field.hpp"
#include "ui/i18n/catalog.hpp"
#include "ui/theme/type_style.hpp"
#include "ui/widgets/empty_state.hpp"

namespace shell::learn {

namespace pui = platform::ui;
namespace kit = platform::kit;
using home::start_texts;
using home::StartText;

namespace {

constexpr ui::TypeStyle kCount{12, 16, 400, false};

std::string text(StartText key) {
    return std::string(start_texts(key));
}

pui::Div grid(int columns, float gap) {
    return pui::div().grid_cols(columns).gap(gap);
}

// How the guides are laid out: the side panel's single column of compact row cards, or the
// Learn page's columns and tiles.
struct ListLayout {
    int columns = 1;
    bool compact = true;
    int start_columns = 1;
};

// Works out the page's columns from the width; the side panel keeps the defaults. The clamps keep
// at least one column, even at width 0 or with no start guides.
ListLayout list_layout(bool page, float width, std::size_t start_guides) {
    if (!page) return {};
    ListLayout layout;
    // A column is at least 300 wide with gaps of 12; adding one gap to the width makes n columns
    // need n * 312. So 611 gives 1 column and 612 gives 2.
    layout.columns = std::clamp(static_cast<int>(std::floor((width + 12) / 312)), 1, 2);
    // Judged by the width of one column, not of the page: 612 gives two columns of 300, which are
    // compact, while 700 gives two of 344, which are not.
    layout.compact = (width - float(layout.columns - 1) * 12) / float(layout.columns) < 340;
    // A single start guide may still have two columns. With one, render_view would choose a row
    // card over a tile. Otherwise there are no more columns than guides, and at most 4.
    const int most = start_guides == 1 ? 2 : std::min<int>(int(start_guides), 4);
    // The same sum with tiles of 200 and gaps of 16: a width of 700 gives 716 / 216, so 3 columns.
    layout.start_columns =
        std::clamp(static_cast<int>(std::floor((width + 16) / 216)), 1, std::max(most, 1));
    return layout;
}

}  // namespace

pui::Entity<LearnPanel> LearnPanel::create(pui::Window& window, pui::App& app) {
    return app.new_entity<LearnPanel>([&](pui::Context<LearnPanel>& cx) {
        LearnPanel panel;
        panel.search_input = kit::TextInputState::create(window, cx);
        // Typing changes the input and not the panel, so the panel must pass the change on to be
        // drawn again with the new query. The subscription is stored in the panel to last as long
        // as it does.
        panel.subscriptions.push_back(
            cx.observe(panel.search_input,
                       [](LearnPanel&, auto, pui::Context<LearnPanel>& c) { c.notify(); }));
        return panel;
    });
}

// Opening alone marks the guide as learned; nothing checks that it was read to the end. The id
// isn't checked either: render_view shows the list if no guide has it.
void LearnPanel::open_guide(const std::string& id, pui::Context<LearnPanel>& cx) {
    learned.learn(id);
    open_guide_id = id;
    scroll.set_offset({0, 0});
    cx.notify();
}

void LearnPanel::close_guide(pui::Context<LearnPanel>& cx) {
    open_guide_id.reset();
    cx.notify();
}

// Returns what is known now, which is null until decoding has finished. The first request for an
// id adds a null entry and queues the bytes; later requests find the entry and queue nothing, so
// each picture is decoded once, and one that fails to decode stays null. The bytes are copied
// because the guide is a temporary clone that is gone before the background job ends.
std::shared_ptr<const pui::Image> LearnPanel::guide_picture(const LearnGuide& guide) {
    if (guide.picture.empty()) return nullptr;
    auto [entry, added] = guide_pictures.try_emplace(guide.id);
    if (added)
        pictures_to_decode.emplace_back(
            guide.id, std::vector<std::uint8_t>(guide.picture.begin(), guide.picture.end()));
    return entry->second;
}

// Thirteen pictures take several frames to decode, so they come in after the first list.
void LearnPanel::decode_pictures(pui::Context<LearnPanel>& cx) {
    // Each picture gets a background job for the decoding and a task that waits for it and then
    // updates the panel. The task holds the panel weakly, and the update's result is ignored, so a
    // panel closed in the meantime is simply not updated.
    for (auto& [id, bytes] : pictures_to_decode) {
        auto job = cx.background_executor().spawn(
            [bytes = std::move(bytes)] { return home::decode_thumbnail(bytes); });
        cx.spawn([job = std::move(job), id = std::move(id)](pui::WeakEntity<LearnPanel> self,
                                                           pui::AsyncApp app) mutable
                 -> pui::Task<> {
              std::shared_ptr<const pui::Image> picture = co_await std::move(job);
              if (!picture) co_return;
              (void)app.update_entity(self, [&](LearnPanel& panel, pui::Context<LearnPanel>& c) {
                  panel.guide_pictures[id] = std::move(picture);
                  c.notify();
              });
          }).detach();
    }
    // The entries have been moved from, so they must go before the next render adds new ones.
    pictures_to_decode.clear();
}

// Returns cloned guides in display order, or none when the app has no document opener.
std::vector<LearnGuide> panel_guides(pui::App& app) {
    const auto opener = app_hooks(app)->document_opener();
    if (!opener) return {};
    return guides_by_section(opener->guides());
}

// Ranks the matching guides by falling score. The title is handed to search_match apart from the
// other text, which joins the summary, the keywords and the blocks. Blocks are expanded first, so
// a query is compared with the words a reader sees and not with template marks.
std::vector<LearnGuide> search_guides(const std::vector<LearnGuide>& guides,
                                      std::string_view query) {
    struct Hit {
        std::size_t position;
        std::uint32_t score;
    };
    std::vector<Hit> hits;
    for (std::size_t i = 0; i < guides.size(); ++i) {
        const LearnGuide& guide = guides[i];
        std::string other = guide.summary + " " + guide.keywords;
        for (const LearnBlock& block : guide.blocks)
            for (std::string_view stored : block_texts(block))
                other += " " + expand_learn_template(stored).text;
        if (const auto score = search_match(query, guide.title, other)) hits.push_back({i, *score});
    }
    // Sorting must be stable so that equal scores keep their display order: scores 5, 9, 5 at
    // positions 0, 1, 2 give 1, 0, 2.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const Hit& a, const Hit& b) { return a.score > b.score; });
    std::vector<LearnGuide> found;
    for (const Hit& hit : hits) found.push_back(guides[hit.position].clone());
    return found;
}

// The order matters: building the view fills the queue through guide_picture, and decode_pictures
// then empties it. The other way round, new pictures would wait for a later render.
pui::AnyElement LearnPanel::render(pui::Window& window, pui::Context<LearnPanel>& cx) {
    pui::AnyElement view = render_view(window, cx);
    decode_pictures(cx);
    return view;
}

pui::AnyElement LearnPanel::render_view(pui::Window& window, pui::Context<LearnPanel>& cx) {
    const ui::ThemeColours& c = ui::theme_colours(cx);
    const std::vector<LearnGuide> guides = panel_guides(cx);
    if (open_guide_id) {
        // If the open guide is no longer among the guides, control falls through to the list,
        // while the id stays set. The seam's shows_article makes the same check and must agree
        // with this.
        const auto open = std::find_if(guides.begin(), guides.end(),
                                       [&](const LearnGuide& g) { return g.id == *open_guide_id; });
        if (open != guides.end()) return render_learn_article(*this, *open, guides, window, cx);
    }

    // Trimmed, so a query of spaces alone shows the full list and not a search result.
    const std::string_view query = base::trim_white_space(cx.read(search_input).text());
    const std::vector<LearnGuide> visible = query.empty() ? guides : search_guides(guides, query);
    const auto weak = cx.weak_entity();

    pui::Div column = pui::div().flex_col().w_full();
    // On the page the field isn't drawn here; the start screen can get the same input through the
    // seam's search_input.
    if (!page_layout) {
        column = std::move(column).child(pui::div().mb(16).child(
            search_field(search_input, text(StartText::learn_search_placeholder),
                         cx.read(search_input).text().empty(), std::nullopt, window, cx)));
    }

    const std::size_t start_count = static_cast<std::size_t>(std::count_if(
        visible.begin(), visible.end(), [](const LearnGuide& g) { return !g.section; }));
    const ListLayout layout = list_layout(page_layout, content_width, start_count);
    const auto row_card = [&](const LearnGuide& guide) {
        return guide_row_card(guide, guide_picture(guide), is_learned(guide.id), layout.compact,
                              weak, window, cx);
    };

    if (visible.empty()) {
        column = std::move(column).child(ui::components::empty::EmptyState(
            "learn-empty", "icons/book-open.svg", text(StartText::learn_no_match),
            text(StartText::learn_no_match_hint)));
    } else if (!query.empty()) {
        // Search results form one flat grid in order of rank, without section headers, since
        // grouping would break the ranking.
        pui::Div hits = grid(layout.columns, 12);
        for (const LearnGuide& guide : visible) hits = std::move(hits).child(row_card(guide));
        column = std::move(column).child(std::move(hits));
    } else {
        bool first_header = true;
        if (start_count > 0) {
            std::size_t done = 0;
            // Each condition adds 0 or 1, so this counts the learned guides among those without a
            // section, matching the total in `start_count`.
            for (const LearnGuide& guide : visible) done += !guide.section && is_learned(guide.id);
            column = std::move(column).child(learn_section_header(
                text(StartText::learn_start_here),
                ui::apply_type_style(pui::div(), kCount)
                    .whitespace_nowrap()
                    .text_color(c.text_secondary)
                    .child(ui::fill_placeholders(
                        start_texts(StartText::learn_read_count),
                        {{"done", std::to_string(done)}, {"all", std::to_string(start_count)}})),
                true, c));
            pui::Div start = grid(layout.start_columns, 16);
            std::size_t number = 0;
            for (const LearnGuide& guide : visible) {
                if (guide.section) continue;
                // Counts learned guides too, although their tiles show a check mark, so the others
                // keep their numbers: with the second one learned, the tiles show 1, a check and
                // 3.
                ++number;
                // Tiles need at least two columns; in a single column a picture across the full
                // width would push the list far down, so row cards without numbers are used.
                start = std::move(start).child(layout.start_columns >= 2
                                                   ? guide_tile(guide, guide_picture(guide),
                                                                is_learned(guide.id), number, weak,
                                                                window, cx)
                                                   : row_card(guide));
            }
            column = std::move(column).child(std::move(start));
            first_header = false;
        }
        // Collects each section name once in order of appearance, which keeps the order set by
        // guides_by_section.
        std::vector<std::string> sections;
        for (const LearnGuide& guide : visible) {
            if (guide.section &&
                std::find(sections.begin(), sections.end(), *guide.section) == sections.end())
                sections.push_back(*guide.section);
        }
        for (const std::string& section : sections) {
            column = std::move(column).child(
                learn_section_header(section, std::nullopt, first_header, c));
            first_header = false;
            pui::Div cards = grid(layout.columns, 12);
            // A guide without a section never equals a name, so the start guides aren't shown a
            // second time.
            for (const LearnGuide& guide : visible)
                if (guide.section == section) cards = std::move(cards).child(row_card(guide));
            column = std::move(column).child(std::move(cards));
        }
    }

    // The page gets the bare column, without a scroll area of its own; the side panel wraps it in
    // one tied to `scroll`, which open_guide sets back to the top.
    if (page_layout) return column;
    return pui::div()
        .id("learn-list")
        .size_full()
        .overflow_y_scroll()
        .track_scroll(scroll)
        .child(std::move(column));
}

// The flag is part of the panel's state, so whichever host set it last decides the next layout.
pui::AnyElement side_panel_element(const pui::Entity<LearnPanel>& panel, pui::App& app) {
    app.update(panel, [](LearnPanel& p, pui::Context<LearnPanel>&) { p.page_layout = false; });
    return pui::AnyElement(panel);
}

namespace {

// Lets the start screen use the panel through an interface of its own, without knowing LearnPanel.
class StartScreenPanel final : public home::view::LearnPanelSeam {
  public:
    StartScreenPanel(pui::Entity<LearnPanel> panel, pui::Entity<kit::TextInputState> input)
        : panel_(std::move(panel)), input_(std::move(input)) {}

    bool has_guides(pui::App& app) const override {
        const auto opener = app_hooks(app)->document_opener();
        return opener && !opener->guides().empty();
    }
    // True just when render_view would draw an article: an id whose guide is gone counts as no
    // article. By contrast, open_guide below returns the stored id unchecked.
    bool shows_article(pui::App& app) const override {
        const auto& open = app.read(panel_).open_guide_id;
        if (!open) return false;
        const auto guides = panel_guides(app);
        return std::any_of(guides.begin(), guides.end(),
                           [&](const LearnGuide& g) { return g.id == *open; });
    }
    std::optional<std::string> open_guide(pui::App& app) const override {
        return app.read(panel_).open_guide_id;
    }
    pui::Subscription observe(pui::Fn<void(pui::App&)> changed, pui::App& app) override {
        return app.observe(panel_,
                           [changed = std::move(changed)](pui::Entity<LearnPanel>, pui::App& a) {
                               changed(a);
                               return true;
                           });
    }
    pui::Entity<kit::TextInputState> search_input() const override { return input_; }
    // Stores the width without asking for a redraw, so it should be set before the panel renders;
    // list_layout reads it then.
    void set_available_width(float width, pui::App& app) override {
        app.update(panel_,
                   [width](LearnPanel& p, pui::Context<LearnPanel>&) { p.content_width = width; });
    }
    pui::AnyElement render(pui::Window&, pui::App& app) override {
        app.update(panel_, [](LearnPanel& p, pui::Context<LearnPanel>&) { p.page_layout = true; });
        return pui::AnyElement(panel_);
    }

  private:
    pui::Entity<LearnPanel> panel_;
    pui::Entity<kit::TextInputState> input_;
};

}  // namespace

std::shared_ptr<home::view::LearnPanelSeam> start_screen_panel(pui::Entity<LearnPanel> panel,
                                                               pui::App& app) {
    // Taken before `panel` is moved away, and kept beside it because search_input has no App to
    // read the panel with.
    auto input = app.read(panel).search_input;
    return std::make_shared<StartScreenPanel>(std::move(panel), std::move(input));
}

}  // namespace shell::learn
