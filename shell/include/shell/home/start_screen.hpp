#pragma once
// The start screen, shown while no project is in view: a navigation column (Home, Templates,
// Samples, Learn, Settings) beside the main column with its header, the search field and the
// page, or the search results while a query is typed. It keeps the recent files' states and
// thumbnails, opens dropped files, has its own keys (Ctrl+F or Ctrl+K to the search, Ctrl+O
// for the Open dialog, Escape), shows the welcome sheet until it has been answered and draws
// the first-run tour over everything.
//
// The editor creates it once (StartScreen::create), hands it the learn panel, renders it as
// its content and focuses `focus_handle` when it comes back to it. Main thread.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/kit/components/text_input.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/element.hpp"
#include "platform/ui/fn.hpp"
#include "platform/ui/scroll.hpp"
#include "platform/ui/subscription.hpp"
#include "platform/ui/window.hpp"
#include "shell/home/file_states.hpp"
#include "shell/home/start_texts.hpp"
#include "shell/home/thumbnails.hpp"
#include "ui/widgets/tour.hpp"

namespace shell::home::view {

enum class StartPage : std::uint8_t { Home = 0, Templates = 1, Samples = 2, Learn = 3 };

// The learn panel as the Learn page shows it (shell::learn::start_screen_panel); without one
// the Learn page and its navigation item stay away.
class LearnPanelSeam {
  public:
    virtual ~LearnPanelSeam() = default;
    // Whether there are guides (the Learn item shows only then).
    virtual bool has_guides(platform::ui::App& app) const = 0;
    // Whether the panel shows a guide's article (the page has no header then).
    virtual bool shows_article(platform::ui::App& app) const = 0;
    // The id of the guide the panel has open.
    virtual std::optional<std::string> open_guide(platform::ui::App& app) const = 0;
    // Runs `changed` after each notify of the panel, while the subscription lives.
    virtual platform::ui::Subscription observe(platform::ui::Fn<void(platform::ui::App&)> changed,
                                               platform::ui::App& app) = 0;
    // The panel's search input, shown in the Learn header.
    virtual platform::ui::Entity<platform::kit::TextInputState> search_input() const = 0;
    // The width the panel lays its list out in, told without notifying it.
    virtual void set_available_width(float width, platform::ui::App& app) = 0;
    virtual platform::ui::AnyElement render(platform::ui::Window& window,
                                            platform::ui::App& app) = 0;
};

class StartScreen {
  public:
    // The screen for `window`, on Home; its search placeholder is the short one when the
    // document application offers neither sizes nor templates.
    static platform::ui::Entity<StartScreen> create(platform::ui::Window& window,
                                                    platform::ui::App& app);

    // Shows `panel` on the Learn page, redrawing with it and scrolling to the top when the
    // guide it has open changes.
    void set_learn_panel(std::shared_ptr<LearnPanelSeam> panel,
                         platform::ui::Context<StartScreen>& cx);
    // Whether the Learn page is in view (the editor's side panel then stays away).
    bool shows_learn_page(platform::ui::App& app) const;

    // The search field's text without the white space at its ends.
    std::string query(platform::ui::App& app) const;

    // The stored state of a recent file; the first look-up stores Pending and reads it.
    FileState file_state(const std::filesystem::path& path, platform::ui::App& app);
    // Reads the state again (once more after a read under way); nothing without an entry.
    void request_file_state(const std::filesystem::path& path, platform::ui::App& app);
    // The recent file's picture when it is ready; starts the read for a new modification time.
    std::shared_ptr<const platform::ui::Image> thumbnail_for(
        const std::filesystem::path& path, FileState state, platform::ui::Context<StartScreen>& cx);

    // The screen's own keys, after the focused element had its turn.
    void on_key_down(const platform::ui::KeyDownEvent& event, platform::ui::Window& window,
                     platform::ui::Context<StartScreen>& cx);
    // Shows `page` with an empty search field, scrolled to the top when it changed.
    void set_page(StartPage next, platform::ui::Window& window,
                  platform::ui::Context<StartScreen>& cx);
    // Ends the welcome: Start (true) or Skip.
    void finish_welcome(bool started, platform::ui::Window& window,
                        platform::ui::Context<StartScreen>& cx);

    // f(screen, event, window, context) inside an update of the screen, for listeners.
    template <class E, class F>
    static platform::ui::Listener<E> listener(platform::ui::WeakEntity<StartScreen> screen, F f) {
        return [screen = std::move(screen), f = std::move(f)](const E& e, platform::ui::Window& w,
                                                              platform::ui::App& a) {
            (void)screen.update(
                a, [&](StartScreen& s, platform::ui::Context<StartScreen>& cx) { f(s, e, w, cx); });
        };
    }

    platform::ui::AnyElement render(platform::ui::Window& window,
                                    platform::ui::Context<StartScreen>& cx);

    platform::ui::FocusHandle focus_handle;
    platform::ui::Entity<platform::kit::TextInputState> search_input;
    // The long placeholder, or the short one without sizes and templates.
    StartText search_placeholder = StartText::search_placeholder;
    platform::ui::ScrollHandle scroll;
    StartPage page = StartPage::Home;
    bool tasks_expanded = false;
    bool recent_expanded = false;
    std::uint8_t welcome_choice = 0;
    // The width measured at the last layout.
    std::shared_ptr<float> width = std::make_shared<float>(0.f);
    // When the recent files' states were last asked for as a whole, on the monotonic clock.
    std::optional<platform::ui::Instant> file_states_stamp;
    platform::ui::Entity<FileStates> file_states;
    std::map<std::filesystem::path, RecentThumbnail> thumbnail_images;
    std::map<std::string, std::shared_ptr<const platform::ui::Image>> sample_pictures;
    std::shared_ptr<LearnPanelSeam> learn_panel;
    // The panel's open guide as last seen, and the subscription that watches it.
    std::optional<std::string> learn_open_guide;
    std::optional<platform::ui::Subscription> learn_subscription;
    platform::ui::Entity<ui::components::tour::Tour> tour;
    std::vector<platform::ui::Subscription> subscriptions;

  private:
    void start_thumbnail(const std::filesystem::path& path, FileState stamp,
                         platform::ui::Context<StartScreen>& cx);
    // Prunes the caches to the recent list and refreshes the states at most every 2 s;
    // the recent files left once the missing ones are out.
    std::vector<std::filesystem::path> upkeep(const std::vector<std::filesystem::path>& recent,
                                              platform::ui::Context<StartScreen>& cx);
    bool welcome_was_due_ = false;
};

// The content width the grids choose their columns from: the window width less the 248 px
// navigation column, kept between 320 and 1080, less 80.
float content_width(float window_width);
// The columns of a grid for a content width: wide from 760, middle from 520, else narrow.
int grid_columns(float content_width, int wide, int middle, int narrow);

}  // namespace shell::home::view
