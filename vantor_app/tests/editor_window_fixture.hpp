#pragma once
// The editor in a test window, as the shell's bootstrap opens it: the kit's window root around
// the editor entity, the window's close question, the application hooks, the main window and
// editor window globals.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/testing/scratch_dir.hpp"
#include "document/history/history.hpp"
#include "document/project.hpp"
#include "platform/kit/assets.hpp"
#include "platform/kit/components/root.hpp"
#include "platform/ui/test_app.hpp"
#include "platform/ui/test_window.hpp"
#include "shell/app.hpp"
#include "shell/lumora_identity.hpp"
#include "shell/main_window.hpp"
#include "shell/window_close_request.hpp"
#include "ui/theme/app_assets.hpp"
#include "ui/theme/toast.hpp"
#include "vantor_app/editor/state/continuations.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/state/tabs.hpp"
#include "vantor_app/editor/window/editor_application.hpp"

namespace vantor_app::editor::testing {

// A project of one 1920 x 1080, 30 fps sequence with the default tracks.
inline document::Project small_project(std::string name = "Film") {
    return document::Project::with_sequence(std::move(name),
                                            document::VideoFormat{1920, 1080, {30, 1}});
}

// [x, y, w, h] of the first element whose global id ends with `suffix`, depth first.
inline std::optional<std::vector<double>> dump_bounds(const base::JsonValue& node,
                                                      std::string_view suffix) {
    const base::JsonObject* o = node.as_object();
    if (!o) return std::nullopt;
    const base::JsonValue* id = o->find("id");
    const base::JsonValue* bounds = o->find("bounds");
    if (id && id->as_string() && id->as_string()->ends_with(suffix) && bounds &&
        bounds->as_array()) {
        std::vector<double> b;
        for (const auto& v : *bounds->as_array()) b.push_back(*v.as_double());
        return b;
    }
    if (const base::JsonValue* children = o->find("children"); children && children->as_array())
        for (const base::JsonValue& child : *children->as_array())
            if (auto found = dump_bounds(child, suffix)) return found;
    return std::nullopt;
}

// XDG_DATA_HOME in a scratch folder for one test, so that recent.json, preferences.json,
// learned.json and the demo land there and never in the user's folder.
class ScopedDataHome {
  public:
    ScopedDataHome() {
        ++active_;
        const char* old = ::getenv("XDG_DATA_HOME");
        if (old) old_ = old;
        ::setenv("XDG_DATA_HOME", (scratch_ / "data").c_str(), 1);
    }
    ~ScopedDataHome() {
        --active_;
        if (old_)
            ::setenv("XDG_DATA_HOME", old_->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }
    ScopedDataHome(const ScopedDataHome&) = delete;
    ScopedDataHome& operator=(const ScopedDataHome&) = delete;

    const std::filesystem::path& scratch() const { return scratch_.path(); }
    // Whether a test already keeps its data in a scratch folder.
    static bool active() { return active_ > 0; }

  private:
    base::test::ScratchDir scratch_;
    std::optional<std::string> old_;
    static inline int active_ = 0;
};

struct EditorWindow {
    // With the program's icons and the kit's assets when `assets` is set; `seed` draws the order
    // in which background jobs run.
    explicit EditorWindow(shell::RecentFiles recent = {}, bool assets = false,
                          std::uint64_t seed = 0)
        : test(seed, assets ? std::unique_ptr<platform::ui::AssetSource>(
                                  std::make_unique<ui::AppAssets>(platform::kit::asset_source()))
                            : std::make_unique<platform::ui::MemoryAssets>()) {
        shell::set_app(shell::lumora_identity());
        shell::install_app_hooks(app(), application->hooks());
        window.emplace(platform::ui::open_test_window<platform::kit::Root>(
            test, platform::ui::WindowOptions{},
            [&](platform::ui::Window& w, platform::ui::App& a) {
                w.on_should_close(
                    [app = application](platform::ui::Window& win, platform::ui::App& b) {
                        return shell::window_close_request(&b, &win, *app);
                    });
                return platform::kit::Root::create(application->open_root(w, a, recent), a);
            }));
        app().set_global(shell::MainWindow{window->handle()});
    }

    platform::ui::App& app() { return test.app(); }
    EditorWindowGlobal global() { return *editor_window_global(app()); }
    const Editor& editor() { return app().read(*global().editor.upgrade()); }

    // Runs f(EditorCx&) on the editor now; false when it did not run.
    template <class F>
    bool run(F&& f) {
        return EditorContinuation("test step", std::nullopt, [&](EditorCx& cx) { f(cx); })(app());
    }
    // Adds a saved tab holding the project; returns its id. The projects of most tests name
    // media without files: the toast that says so is let go, so that a test sees only what its
    // own steps show.
    DocumentId open(document::Project project, std::string name = "Film") {
        DocumentId id = 0;
        run([&](EditorCx& cx) {
            id = add_tab(cx, std::move(name), std::nullopt,
                         document::history::History(std::move(project), true), {});
            ui::dismiss_toast(cx.app());
        });
        return id;
    }

    // A scratch data folder unless the test keeps one around several windows.
    std::optional<ScopedDataHome> data_home =
        ScopedDataHome::active() ? std::nullopt : std::make_optional<ScopedDataHome>();
    platform::ui::TestApp test;
    std::shared_ptr<EditorApplication> application = std::make_shared<EditorApplication>();
    std::optional<platform::ui::TestWindow> window;
};

}  // namespace vantor_app::editor::testing
