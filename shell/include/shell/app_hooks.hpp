#pragma once
// The one way from the shell to the document application (the editor): `AppHooks`, kept as an
// application global, with a do-nothing stand-in while none is installed; and the process-wide
// mark that quitting was confirmed.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/color.hpp"
#include "platform/ui/element.hpp"
#include "platform/ui/fn.hpp"
#include "platform/ui/image.hpp"
#include "shell/home/start_entries.hpp"
#include "shell/learn/learn_guide.hpp"

namespace platform::ui {
class App;
class Window;
}  // namespace platform::ui

namespace shell {

// A recent file's own preview, in place of its thumbnail: a picture, a locked mark or the plain
// placeholder.
struct FilePreview {
    enum class Mark : std::uint8_t { Picture, Locked, Placeholder };
    Mark mark = Mark::Placeholder;
    std::shared_ptr<const platform::ui::Image> picture;
};

// Reads the picture bytes kept in a file (a project's thumbnail); none when there are none.
using ThumbnailLoader = std::optional<std::vector<std::uint8_t>> (*)(const std::filesystem::path&);

// What the document application tells the start screen, the learn panel, the settings window
// and the open-files path; the editor supplies it. Main thread; every answer is cheap enough
// for every render. The defaults offer nothing.
class DocumentApp {
  public:
    virtual ~DocumentApp() = default;
    // Whether it offers the welcome with the mode choice, the guides and the tour.
    virtual bool offers_welcome() const { return false; }
    // Whether it offers the reduce-motion setting, which the start-up then applies.
    virtual bool offers_reduce_motion() const { return false; }

    // The asset path of its icon, drawn in the logo tiles.
    virtual std::string icon() const { return {}; }
    // The fill of the logo tile and the task cards' icon tiles.
    virtual platform::ui::Hsla colour() const { return platform::ui::hsla(0, 0, 0.5f, 1); }
    // The name of its craft in the interface language ("video editing").
    virtual std::string tagline() const { return {}; }
    // The start tasks, in order.
    virtual std::vector<home::StartEntry> goals() const { return {}; }
    // The sizes of the "New" row.
    virtual std::vector<home::StartEntry> new_project_sizes() const { return {}; }
    // What the "Custom" card does; none leaves the card out.
    virtual home::StartAction custom_size_action() const { return nullptr; }
    // The second line of the "Custom" card.
    virtual std::optional<std::string> custom_size_label() const { return std::nullopt; }
    virtual std::vector<home::StartEntry> templates() const { return {}; }
    virtual std::vector<home::SampleProject> samples() const { return {}; }
    // The learn guides in catalogue order, their texts in the interface language.
    virtual std::vector<learn::LearnGuide> guides() const { return {}; }
    // What the article shows in place of the guide's picture; none keeps the picture.
    virtual std::optional<platform::ui::AnyElement> guide_illustration(std::string_view,
                                                                       platform::ui::Window&,
                                                                       platform::ui::App&) {
        return std::nullopt;
    }
    // The file extensions it opens, without dots.
    virtual std::vector<std::string> openable_extensions() const { return {}; }
    // The recent files, most recent first.
    virtual std::vector<std::filesystem::path> recent_files(platform::ui::App&) const { return {}; }
    virtual void forget_recent_file(const std::filesystem::path&, platform::ui::App&) {}
    // Opens the files on a later turn of the event loop.
    virtual void open_files(std::vector<std::filesystem::path>, platform::ui::Window&,
                            platform::ui::App&) {}
    virtual ThumbnailLoader thumbnail_loader() const { return nullptr; }
    virtual std::optional<FilePreview> file_preview(const std::filesystem::path&) const {
        return std::nullopt;
    }
    virtual bool is_openable_path(const std::filesystem::path&) const { return false; }
    // The Home header's subtitle in place of the start screen's own.
    virtual std::optional<std::string> home_subtitle() const { return std::nullopt; }
    // Whether the navigation column shows the product logo instead of the icon tile.
    virtual bool uses_brand_logo() const { return false; }
    virtual std::vector<home::ToolGroup> tool_groups() const { return {}; }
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
