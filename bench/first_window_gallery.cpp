// Pictures of the windowed program's first window as the run step opens it, offscreen: the
// editor without a project in light and dark, the menu open, a submenu open, and the same in German.
//   first_window_gallery <folder>
// The program's data folder is a temporary one, removed at the end.

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>

#include "base/json_value.hpp"
#include "platform/kit/assets.hpp"
#include "platform/ui/test_app.hpp"
#include "platform/ui/test_window.hpp"
#include "shell/app.hpp"
#include "shell/lumora_identity.hpp"
#include "shell/windowed/shell_run.hpp"
#include "ui/i18n/language.hpp"
#include "ui/theme/app_assets.hpp"
#include "vantor_app/editor/window/editor_application.hpp"

namespace {

namespace fs = std::filesystem;
namespace pui = platform::ui;

// The centre of the first element whose global id ends with `suffix`, depth first.
std::optional<pui::Point> find_centre(const base::JsonValue& node, std::string_view suffix) {
    const base::JsonObject* o = node.as_object();
    if (!o) return std::nullopt;
    const base::JsonValue* id = o->find("id");
    const base::JsonValue* bounds = o->find("bounds");
    if (id && id->as_string() && id->as_string()->ends_with(suffix) && bounds && bounds->as_array()) {
        const auto& b = *bounds->as_array();
        auto at = [&](std::size_t i) { return static_cast<float>(*b[i].as_double()); };
        return pui::Point{at(0) + at(2) / 2, at(1) + at(3) / 2};
    }
    if (const base::JsonValue* children = o->find("children"); children && children->as_array())
        for (const base::JsonValue& child : *children->as_array())
            if (auto found = find_centre(child, suffix)) return found;
    return std::nullopt;
}

struct Shot {
    const char* name;
    ui::Appearance appearance;
    ui::UiLanguage language;
    const char* keys;  // after the menu button was pressed; null: the menu stays closed
};

int draw(const Shot& shot, const fs::path& folder) {
    using namespace std::chrono_literals;
    pui::TestApp test{0, std::make_unique<ui::AppAssets>(platform::kit::asset_source())};
    shell::StartupSettings settings;
    settings.preferences.appearance = shot.appearance;
    settings.preferences.language = shot.language;
    std::promise<shell::StartupSettings> loader;
    loader.set_value(std::move(settings));
    auto [quit_tx, quit_rx] = pui::unbounded<shell::QuitRequest>();
    auto [files_tx, files_rx] = pui::unbounded<shell::OpenedFiles>();
    shell::QuitRequestCell cell;
    test.app().update([&](pui::App& app) {
        shell::run({.paths = {},
                    .settings = loader.get_future(),
                    .quit_sender = std::move(quit_tx),
                    .quit_receiver = std::move(quit_rx),
                    .opened_files = std::move(files_rx),
                    .editor = std::make_shared<vantor_app::editor::EditorApplication>(),
                    .quit_cell = &cell},
                   app);
    });
    if (test.app().windows().empty()) {
        std::fprintf(stderr, "%s: no window opened\n", shot.name);
        return 1;
    }
    pui::TestWindow window(test, test.app().windows()[0]);
    window.settle();
    if (shot.keys) {
        const auto button = find_centre(window.dump(), "app-menu");
        if (!button) {
            std::fprintf(stderr, "%s: no menu button\n", shot.name);
            return 1;
        }
        window.simulate_click(*button);
        window.settle();
        if (*shot.keys) (void)window.simulate_keystrokes(shot.keys);
        window.settle();
    }
    test.advance_clock(300ms);
    test.run_until_parked();
    window.settle();
    const fs::path path = folder / (std::string(shot.name) + ".png");
    if (auto written = pui::render_png(window.window(), path, 1); !written) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), written.error().c_str());
        return 1;
    }
    std::printf("%s\n", path.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: first_window_gallery <folder>\n");
        return 2;
    }
    const fs::path folder = argv[1];
    fs::create_directories(folder);
    std::string scratch = (fs::temp_directory_path() / "lumora-first-window-XXXXXX").string();
    if (!::mkdtemp(scratch.data())) return 1;
    ::setenv("XDG_DATA_HOME", scratch.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    shell::set_app(shell::lumora_identity());
    const Shot shots[] = {
        {"first-window-light", ui::Appearance::Light, ui::UiLanguage::en, nullptr},
        {"first-window-dark", ui::Appearance::Dark, ui::UiLanguage::en, nullptr},
        {"menu-open-light", ui::Appearance::Light, ui::UiLanguage::en, ""},
        {"menu-application-light", ui::Appearance::Light, ui::UiLanguage::en, "down right"},
        {"menu-view-dark", ui::Appearance::Dark, ui::UiLanguage::en, "down down down right"},
        {"menu-german-dark", ui::Appearance::Dark, ui::UiLanguage::de, "down right"},
    };
    int status = 0;
    for (const Shot& shot : shots) status |= draw(shot, folder);
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    return status;
}
