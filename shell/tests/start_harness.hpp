/*
 * Builds a start screen that runs against a made-up application. FakeDocumentApp returns whatever
 * the test put in its fields and records what the screen asks of it; StartHooks hands that object
 * to the shell; StartHarness installs both and opens the window. A test fills `doc` first, then
 * calls open(), acts on the window, and reads the records afterwards. The helpers beside them make
 * pictures and redirect the home and data folders for one test.
 */
#pragma once
// The start screen's tests: a document application whose offers the test sets and whose
// requests it records, hooks around it, and a window whose kit Root holds the screen.

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/testing/scratch_dir.hpp"
#include "platform/kit/components/root.hpp"
#include "platform/ui/renderer.hpp"
#include "shell/app.hpp"
#include "shell/app_hooks.hpp"
#include "shell/home/start_screen.hpp"
#include "shell/lumora_identity.hpp"
#include "shell/preference_updates.hpp"
#include "widget_window.hpp"

namespace shell::home::testing {

namespace pui = platform::ui;
namespace fs = std::filesystem;

// A StartEntry whose action counts its runs in `runs`.
inline StartEntry counted_entry(std::string id, std::string title, std::string description,
                                std::string keywords,
                                std::shared_ptr<std::vector<std::string>> runs) {
    // The action holds its own copies of the id and of the shared list, so it can still run after
    // the entry itself has gone. Each run appends the id, which records the order as well as the
    // count.
    auto action = pui::make_shared_fn<void(const pui::ClickEvent&, pui::Window&, pui::App&)>(
        [runs, id](const pui::ClickEvent&, pui::Window&, pui::App&) { runs->push_back(id); });
    return {id,    std::move(title), std::move(description), std::move(keywords), "icons/film.svg",
            action};
}

// The upper fields are the offers, which the overrides return as they are at the time of the call;
// the lower ones are the requests received. All lists start empty, so a test sees only what it
// added itself.
struct FakeDocumentApp final : DocumentApp {
    bool welcome = false;
    std::vector<StartEntry> tasks;
    std::vector<StartEntry> sizes;
    std::vector<StartEntry> template_list;
    StartAction custom;
    std::optional<std::string> custom_label;
    std::vector<SampleProject> sample_list;
    std::vector<learn::LearnGuide> guide_list;
    std::vector<fs::path> recent;
    std::vector<ToolGroup> tools;
    ThumbnailLoader loader = nullptr;
    // Extensions without the dot and in lower case, as is_openable_path compares them exactly.
    std::vector<std::string> openable{"mp4", "vproj"};
    // What the screen asked for.
    std::vector<std::vector<fs::path>> opened;
    std::vector<fs::path> forgotten;
    // Shared with every counting action, so all of them write to one list, whichever entry was
    // clicked.
    std::shared_ptr<std::vector<std::string>> runs = std::make_shared<std::vector<std::string>>();

    bool offers_welcome() const override { return welcome; }
    std::string icon() const override { return "icons/clapperboard.svg"; }
    pui::Hsla colour() const override { return pui::hsla(0.7107f, 1.f, 0.651f, 1.f); }
    std::string tagline() const override { return "video editing"; }
    std::vector<StartEntry> goals() const override { return tasks; }
    std::vector<StartEntry> new_project_sizes() const override { return sizes; }
    StartAction custom_size_action() const override { return custom; }
    std::optional<std::string> custom_size_label() const override { return custom_label; }
    std::vector<StartEntry> templates() const override { return template_list; }
    std::vector<SampleProject> samples() const override { return sample_list; }
    std::vector<learn::LearnGuide> guides() const override { return guide_list; }
    std::vector<fs::path> recent_files(pui::App&) const override { return recent; }
    void forget_recent_file(const fs::path& path, pui::App&) override { forgotten.push_back(path); }
    void open_files(std::vector<fs::path> paths, pui::Window&, pui::App&) override {
        // One element per request: two files opened together are one entry of two paths, not two
        // entries.
        opened.push_back(std::move(paths));
    }
    ThumbnailLoader thumbnail_loader() const override { return loader; }
    bool is_openable_path(const fs::path& path) const override {
        const std::string extension = path.extension().string();
        // The extension includes its dot, so "clip.mp4" gives ".mp4" and is compared as "mp4". A
        // name without an extension gives an empty string and "clip." just a dot; both are refused
        // before substr(1).
        if (extension.size() < 2) return false;
        for (const auto& e : openable)
            if (extension.substr(1) == e) return true;
        return false;
    }
    std::vector<ToolGroup> tool_groups() const override { return tools; }

    // Seven tasks, the five sizes and a custom handler, all counting their runs.
    void offer_everything() {
        // Appends to the lists instead of replacing them, so a second call would offer everything
        // twice.
        for (const char* id :
             {"short", "trim", "holiday", "subtitles", "music-titles", "youtube", "slideshow"})
            tasks.push_back(counted_entry(id, std::string("Task ") + id,
                                          "Does " + std::string(id) + ".", "", runs));
        sizes.push_back(counted_entry("hd", "Widescreen HD", "1920 × 1080, 25 frames a second",
                                      "new project", runs));
        sizes.push_back(counted_entry("uhd", "Widescreen 4K", "3840 × 2160, 25 frames a second",
                                      "new project", runs));
        sizes.push_back(counted_entry("vertical", "Vertical (Reels, Shorts, TikTok)",
                                      "1080 × 1920, 30 frames a second", "new project", runs));
        sizes.push_back(counted_entry("portrait", "Portrait 4:5 (Instagram feed)",
                                      "1080 × 1350, 30 frames a second", "new project", runs));
        sizes.push_back(counted_entry("square", "Square", "1080 × 1080, 30 frames a second",
                                      "new project", runs));
        // The custom size is a bare action, not an entry, so it records itself under the fixed
        // name "custom".
        custom = pui::make_shared_fn<void(const pui::ClickEvent&, pui::Window&, pui::App&)>(
            [r = runs](const pui::ClickEvent&, pui::Window&, pui::App&) {
                r->push_back("custom");
            });
        custom_label = "Your own frame size and rate";
    }
};

// has_recent is set on its own and does not follow doc->recent, so a test can have the one without
// the other.
struct StartHooks final : AppHooks {
    std::shared_ptr<FakeDocumentApp> doc;
    bool has_recent = true;
    int cleared = 0;
    void quit(pui::App&) override {}
    void with_editor(pui::Fn<void(pui::App&)> step, pui::App& app) override { step(app); }
    bool keeps_recent_projects() const override { return true; }
    bool has_recent_projects(pui::App&) const override { return has_recent; }
    void clear_recent_projects(pui::App&) override { ++cleared; }
    std::vector<AppSettingsPage> settings_pages() const override { return {}; }
    std::shared_ptr<DocumentApp> document_opener() const override { return doc; }
    std::vector<pui::AnyElement> settings_page_view(const AppSettingsPageState&, pui::Window&,
                                                    pui::App&) override {
        return {};
    }
};

// A picture of `w` × `h` whose colours run from `from` to `to` across it.
inline pui::Pixmap gradient(std::uint32_t w, std::uint32_t h, std::array<int, 3> from,
                            std::array<int, 3> to) {
    // Four bytes a pixel: 640 × 400 needs 1,024,000. Widening `w` first keeps the product out of
    // 32-bit arithmetic.
    pui::Pixmap p{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4)};
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            // Runs along the diagonal from 0 at the top left to just under 1 at the bottom right.
            // In a 640 × 400 picture, pixel (320, 200) gives 520 / 1040 = 0.5, so a channel going
            // from 40 to 240 is 140 there.
            const float t = float(x + y) / float(w + h);
            std::uint8_t* px = &p.bgra[(std::size_t(y) * w + x) * 4];
            // The colours are given as red, green, blue but stored as blue, green, red, so channel
            // k goes to byte 2 - k.
            for (int k = 0; k < 3; ++k) px[2 - k] = std::uint8_t(from[k] + (to[k] - from[k]) * t);
            // Fully opaque.
            px[3] = 255;
        }
    }
    return p;
}

// The PNG file of `picture`, written through `scratch`.
inline std::vector<std::uint8_t> png_bytes(const pui::Pixmap& picture, const fs::path& scratch) {
    // write_png writes to a path, so the bytes are read back from a file. That file stays at
    // `scratch` afterwards.
    EXPECT_TRUE(pui::write_png(picture, scratch));
    const std::string text = base::test::read_file(scratch);
    return {text.begin(), text.end()};
}

// A scratch home and data folder for one test.
class ScratchHome {
  public:
    // The members are initialised before this body runs, so the old values are already saved when
    // the variables are overwritten.
    ScratchHome() {
        set("HOME", dir_.path());
        set("XDG_DATA_HOME", dir_.path() / "data");
    }
    // Runs before dir_ is destroyed, so the variables point away from the folder before it goes.
    ~ScratchHome() {
        restore("HOME", home_);
        restore("XDG_DATA_HOME", data_);
    }
    const fs::path& path() const { return dir_.path(); }

  private:
    // nullopt means that the variable was not set, which differs from set but empty; restore()
    // relies on this to unset the one and write back the other.
    static std::optional<std::string> get(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void set(const char* name, const fs::path& value) { ::setenv(name, value.c_str(), 1); }
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    // The initialisers of home_ and data_ read the environment as it was before the constructor
    // changed it. They must stay member initialisers, or be read ahead of the set() calls.
    std::optional<std::string> home_ = get("HOME");
    std::optional<std::string> data_ = get("XDG_DATA_HOME");
    base::test::ScratchDir dir_;
};

// Members are destroyed in reverse order, so the handle to the screen is released while the
// application in `widgets` still exists.
struct StartHarness {
    ui::widgets::testing::WidgetApp widgets;
    std::shared_ptr<FakeDocumentApp> doc = std::make_shared<FakeDocumentApp>();
    std::shared_ptr<StartHooks> hooks = std::make_shared<StartHooks>();
    // Empty until open() has run, and state() and search() dereference it, so they may only be
    // called after that. A second open() replaces it with the newer screen.
    std::optional<pui::Entity<view::StartScreen>> screen;

    explicit StartHarness(bool dark = false) : widgets(dark) {
        set_app(lumora_identity());
        install_preference_saver(std::make_shared<PreferenceSaver>([](const std::string&) {}),
                                 app());
        // The hooks get the same object the test holds, so later changes to `doc` reach the
        // application too.
        hooks->doc = doc;
        install_app_hooks(app(), hooks);
    }
    pui::App& app() { return widgets.app(); }
    pui::TestPlatform& platform() { return widgets.test.platform(); }

    // A window of that size whose kit Root holds a new start screen, drawn until settled with
    // the background work done.
    pui::TestWindow open(pui::Size size = {1200, 800}) {
        pui::WindowOptions options;
        options.size = size;
        options.transparent_title_bar = false;
        pui::TestWindow window = pui::open_test_window<platform::kit::Root>(
            widgets.test, options, [&](pui::Window& w, pui::App& a) {
                // The screen is created inside the callback because it needs the window, and is
                // kept so that tests can reach its state directly.
                screen = view::StartScreen::create(w, a);
                return platform::kit::Root::create(pui::AnyView(*screen), a);
            });
        settle(window);
        return window;
    }
    // Draws and runs the queues until nothing changes.
    void settle(pui::TestWindow& window) {
        // Drawing can queue work and finished work can call for another frame, so the two
        // alternate for six rounds. The draw after the loop shows what the last round of work
        // changed.
        for (int i = 0; i < 6; ++i) {
            window.settle();
            widgets.test.run_until_parked();
        }
        window.settle();
    }
    view::StartScreen& state() { return const_cast<view::StartScreen&>(app().read(*screen)); }
    // Types `text` into the search field.
    void search(pui::TestWindow& window, std::string_view text) {
        // Sets the field's whole text in one step, without key presses, so a second search
        // replaces the first. It then settles, so the results are on screen when it returns.
        app().update(state().search_input, [&](platform::kit::TextInputState& input,
                                               pui::Context<platform::kit::TextInputState>& cx) {
            input.set_text(text, cx);
            cx.notify();
        });
        settle(window);
    }
    // Installs preferences whose `welcomed` is `welcomed`.
    void install_welcomed(bool welcomed) {
        // A new record, so every preference other than `welcomed` has its default value.
        auto record = std::make_shared<ShellPreferences>();
        record->welcomed = welcomed;
        install_preferences(record, app());
    }
};

}  // namespace shell::home::testing
