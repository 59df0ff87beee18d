#pragma once
// The learn panel: the document application's guides as a searchable list by section, or the
// article of the open guide. One entity for the life of the application, shown on the start
// screen's Learn page (the page layout: tiles, the aside, the host scrolls) and in the editor's
// side panel (the list layout with its own search field). Each host sets `page_layout` before
// it draws; only the start screen writes `content_width`. Main thread.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/kit/components/text_input.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/element.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/scroll.hpp"
#include "platform/ui/subscription.hpp"
#include "platform/ui/window.hpp"
#include "shell/learn/learn_guide.hpp"
#include "shell/learn/learned_guides.hpp"

namespace shell::home::view {
class LearnPanelSeam;
}

namespace shell::learn {

class LearnPanel {
  public:
    // A panel on its list with an empty search, its learned set not read yet.
    static platform::ui::Entity<LearnPanel> create(platform::ui::Window& window,
                                                   platform::ui::App& app);

    // Marks the guide learned (saving when it is new), shows its article at the top, redraws.
    void open_guide(const std::string& id, platform::ui::Context<LearnPanel>& cx);
    // Back to the list; the learned set stays.
    void close_guide(platform::ui::Context<LearnPanel>& cx);
    bool is_learned(const std::string& id) { return learned.contains(id); }
    // The guide's picture, decoded once per id on the background executor after the render
    // that first asks for it, the panel redrawn when it is ready; none until then, and none for
    // good when it cannot be decoded.
    std::shared_ptr<const platform::ui::Image> guide_picture(const LearnGuide& guide);

    // f(panel, event, window, context) inside an update of the panel, for listeners.
    template <class E, class F>
    static platform::ui::Listener<E> listener(platform::ui::WeakEntity<LearnPanel> panel, F f) {
        return [panel = std::move(panel), f = std::move(f)](const E& e, platform::ui::Window& w,
                                                            platform::ui::App& a) {
            (void)panel.update(
                a, [&](LearnPanel& p, platform::ui::Context<LearnPanel>& cx) { f(p, e, w, cx); });
        };
    }

    platform::ui::AnyElement render(platform::ui::Window& window,
                                    platform::ui::Context<LearnPanel>& cx);

  private:
    platform::ui::AnyElement render_view(platform::ui::Window& window,
                                         platform::ui::Context<LearnPanel>& cx);
    void decode_pictures(platform::ui::Context<LearnPanel>& cx);

  public:

    std::optional<std::string> open_guide_id;
    platform::ui::Entity<platform::kit::TextInputState> search_input;
    std::unordered_map<std::string, std::shared_ptr<const platform::ui::Image>> guide_pictures;
    // The ids and bytes guide_picture met for the first time in this render.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> pictures_to_decode;
    platform::ui::ScrollHandle scroll;
    LearnedGuides learned;
    std::vector<platform::ui::Subscription> subscriptions;
    float content_width = std::numeric_limits<float>::max();
    bool page_layout = false;
};

// The document application's guides ordered by section; none without one.
std::vector<LearnGuide> panel_guides(platform::ui::App& app);

// The guides matching the query, best first, equal scores in list order: the title against
// the summary, the keywords and the expanded texts of every block.
std::vector<LearnGuide> search_guides(const std::vector<LearnGuide>& guides,
                                      std::string_view query);

// The article of `guide` from the whole ordered `list`.
platform::ui::AnyElement render_learn_article(LearnPanel& panel, const LearnGuide& guide,
                                              const std::vector<LearnGuide>& list,
                                              platform::ui::Window& window,
                                              platform::ui::Context<LearnPanel>& cx);

// The panel as the editor's side panel draws it: in the list layout, with its own search
// field and scrolling.
platform::ui::AnyElement side_panel_element(const platform::ui::Entity<LearnPanel>& panel,
                                            platform::ui::App& app);

// The panel as the start screen's Learn page shows it (in the page layout).
std::shared_ptr<home::view::LearnPanelSeam> start_screen_panel(
    platform::ui::Entity<LearnPanel> panel, platform::ui::App& app);

}  // namespace shell::learn
