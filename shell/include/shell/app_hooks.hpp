#pragma once
// The one way from the shell to the document application (the editor): `AppHooks`, kept as an
// application global, with a do-nothing stand-in while none is installed; and the process-wide
// mark that quitting was confirmed.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/element.hpp"
#include "platform/ui/fn.hpp"

namespace platform::ui {
class App;
class Window;
}  // namespace platform::ui

namespace shell {

// What the document application tells the start screen, the learn panel, the settings window
// and the open-files path; the editor supplies it.
class DocumentApp {
  public:
    virtual ~DocumentApp() = default;
    // Whether it offers the welcome with the mode choice, the guides and the tour.
    virtual bool offers_welcome() const { return false; }
    // Whether it offers the reduce-motion setting, which the start-up then applies.
    virtual bool offers_reduce_motion() const { return false; }
};

// One extra page of the settings window.
struct AppSettingsPage {
    std::string_view key;                // "Editing"
    std::function<std::string()> title;  // in the current interface language
    std::string_view icon;               // "icons/scissors.svg"
};

// The page being shown, as the settings window hands it to the application.
struct AppSettingsPageState {
    std::string_view key;
};

class AppHooks {
  public:
    virtual ~AppHooks() = default;
    // Confirms what must be confirmed, then quits.
    virtual void quit(platform::ui::App& app) = 0;
    // Runs `step` once with the editor settled (its unsaved work asked about).
    virtual void with_editor(platform::ui::Fn<void(platform::ui::App&)> step,
                             platform::ui::App& app) = 0;
    virtual bool keeps_recent_projects() const = 0;
    virtual bool has_recent_projects(platform::ui::App& app) const = 0;
    virtual void clear_recent_projects(platform::ui::App& app) = 0;
    virtual std::vector<AppSettingsPage> settings_pages() const = 0;
    virtual std::shared_ptr<DocumentApp> document_opener() const = 0;
    virtual std::vector<platform::ui::AnyElement> settings_page_view(
        const AppSettingsPageState& page, platform::ui::Window& window, platform::ui::App& app) = 0;
};

// The stand-in: quit sets the quit mark and asks the platform to quit at once; with_editor runs
// its step at once; no recent projects, pages, document application or rows.
class NoAppHooks final : public AppHooks {
  public:
    void quit(platform::ui::App& app) override;
    void with_editor(platform::ui::Fn<void(platform::ui::App&)> step,
                     platform::ui::App& app) override;
    bool keeps_recent_projects() const override { return false; }
    bool has_recent_projects(platform::ui::App&) const override { return false; }
    void clear_recent_projects(platform::ui::App&) override {}
    std::vector<AppSettingsPage> settings_pages() const override { return {}; }
    std::shared_ptr<DocumentApp> document_opener() const override { return nullptr; }
    std::vector<platform::ui::AnyElement> settings_page_view(const AppSettingsPageState&,
                                                             platform::ui::Window&,
                                                             platform::ui::App&) override {
        return {};
    }
};

// Stores `hooks` as the application global, replacing earlier ones.
void install_app_hooks(platform::ui::App& app, std::shared_ptr<AppHooks> hooks);

// The installed hooks, or a fresh stand-in (nothing is stored, so a later installation counts
// from the next call).
std::shared_ptr<AppHooks> app_hooks(platform::ui::App& app);

// Whether a quit path finished its checks; set just before the platform is asked to quit, never
// reset. Any thread.
bool quit_confirmed();
void set_quit_confirmed();

}  // namespace shell
