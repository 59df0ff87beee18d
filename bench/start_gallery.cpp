// The start screen with a demonstration document application: seven tasks, the five sizes and
// Custom, four samples and twenty recent files with pictures.
//   start_gallery --show [--dark] [--welcome]   opens it in a window of the desktop (the
//                                               welcome sheet over it with --welcome)
//   start_gallery [benchmark flags]             times a frame with twenty recent files and a
//                                               two-word search beside a 60 Hz frame (16.7 ms),
//                                               the thumbnail decode of a 1920 × 1080 PNG beside
//                                               ImageMagick's box reduction, and the copy of a
//                                               seven-file sample project beside cp -r

#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/assets.hpp"
#include "platform/kit/components/root.hpp"
#include "platform/kit/init.hpp"
#include "platform/ui/qt_platform.hpp"
#include "platform/ui/renderer.hpp"
#include "platform/ui/test_window.hpp"
#include "platform/ui/ui.hpp"
#include "scratch_folder.hpp"
#include "shell/app.hpp"
#include "shell/app_hooks.hpp"
#include "shell/home/sample_copy.hpp"
#include "shell/home/start_screen.hpp"
#include "shell/home/thumbnails.hpp"
#include "shell/lumora_identity.hpp"
#include "shell/preference_updates.hpp"
#include "ui/theme/app_assets.hpp"
#include "ui/theme/appearance.hpp"
#include "ui/theme/overrides.hpp"

namespace pui = platform::ui;
namespace fs = std::filesystem;
using shell::home::SampleProject;
using shell::home::StartEntry;

namespace {

// A picture whose colours run from `from` towards white across it.
pui::Pixmap gradient(std::uint32_t w, std::uint32_t h, std::array<int, 3> from) {
    pui::Pixmap p{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4)};
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            const float t = float(x + y) / float(w + h);
            std::uint8_t* px = &p.bgra[(std::size_t(y) * w + x) * 4];
            for (int k = 0; k < 3; ++k) px[2 - k] = std::uint8_t(from[k] + (245 - from[k]) * t);
            px[3] = 255;
        }
    }
    return p;
}

std::vector<std::uint8_t> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<std::vector<std::uint8_t>> picture_beside(const fs::path& path) {
    auto bytes = read_bytes(path.string() + ".png");
    if (bytes.empty()) return std::nullopt;
    return bytes;
}

StartEntry entry(std::string id, std::string title, std::string description, std::string icon) {
    return {std::move(id),
            std::move(title),
            std::move(description),
            "",
            std::move(icon),
            pui::make_shared_fn<void(const pui::ClickEvent&, pui::Window&, pui::App&)>(
                [](const pui::ClickEvent&, pui::Window&, pui::App&) {})};
}

struct DemoApp final : shell::DocumentApp {
    std::vector<fs::path> recent;
    std::vector<std::vector<std::uint8_t>> pictures;
    std::vector<std::uint8_t> movie = std::vector<std::uint8_t>(1'000'000, 7);

    bool offers_welcome() const override { return true; }
    std::string icon() const override { return "icons/clapperboard.svg"; }
    pui::Hsla colour() const override { return pui::hsla(0.7107f, 1.f, 0.651f, 1.f); }
    std::string tagline() const override { return "video editing"; }
    std::vector<StartEntry> goals() const override {
        return {
            entry("short", "Make a short for social media",
                  "A vertical video with a title and captions, ready for Reels, Shorts or TikTok.",
                  "icons/smartphone.svg"),
            entry("trim", "Trim a long recording",
                  "Cut out the parts you do not need and keep the rest.", "icons/scissors.svg"),
            entry("holiday", "Cut together holiday clips",
                  "Put your clips in order with smooth crossfades and music.", "icons/film.svg"),
            entry("subtitles", "Add subtitles",
                  "Have the speech written out, import an SRT file or type them in.",
                  "icons/captions.svg"),
            entry("music-titles", "Add music and titles",
                  "Music that steps back when someone talks, and titles that fade in.",
                  "icons/music.svg"),
            entry("youtube", "Export for YouTube",
                  "A widescreen video with a colour touch-up, in YouTube’s best format.",
                  "icons/monitor-play.svg"),
            entry("slideshow", "Make a slideshow from photos",
                  "Photos with gentle zooms, crossfades and music.", "icons/images.svg")};
    }
    std::vector<StartEntry> new_project_sizes() const override {
        return {entry("hd", "Widescreen HD", "1920 × 1080, 25 frames a second",
                      "icons/monitor-play.svg"),
                entry("uhd", "Widescreen 4K", "3840 × 2160, 25 frames a second",
                      "icons/monitor-play.svg"),
                entry("vertical", "Vertical (Reels, Shorts, TikTok)",
                      "1080 × 1920, 30 frames a second", "icons/smartphone.svg"),
                entry("portrait", "Portrait 4:5 (Instagram feed)",
                      "1080 × 1350, 30 frames a second", "icons/smartphone.svg"),
                entry("square", "Square", "1080 × 1080, 30 frames a second", "icons/square.svg")};
    }
    shell::home::StartAction custom_size_action() const override {
        return entry("", "", "", "").action;
    }
    std::optional<std::string> custom_size_label() const override {
        return "Your own frame size and rate";
    }
    std::vector<SampleProject> samples() const override {
        std::vector<SampleProject> out;
        const char* ids[] = {"trip", "short", "coast", "earth"};
        for (std::size_t i = 0; i < 4; ++i) {
            SampleProject s;
            s.id = ids[i];
            s.title = std::string("Sample ") + ids[i];
            s.description = "A short clip to try things on.";
            s.details = "Video, 0:06";
            s.file_name = s.id + (i == 0 ? ".vproj" : ".mp4");
            s.data = movie;
            if (i == 0)
                for (const char* name : {"Coast.mp4", "Waterfall.mp4", "Wildlife.mp4", "Valley.mp4",
                                         "Earth.mp4", "Music.mp3"})
                    s.companions.push_back({name, movie});
            if (i < pictures.size()) s.thumbnail = pictures[i];
            out.push_back(std::move(s));
        }
        return out;
    }
    std::vector<fs::path> recent_files(pui::App&) const override { return recent; }
    shell::ThumbnailLoader thumbnail_loader() const override { return &picture_beside; }
    bool is_openable_path(const fs::path& path) const override {
        return path.extension() == ".vproj";
    }
};

struct DemoHooks final : shell::AppHooks {
    std::shared_ptr<DemoApp> demo = std::make_shared<DemoApp>();
    void quit(pui::App& app) override { app.quit(); }
    void with_editor(pui::Fn<void(pui::App&)> step, pui::App& app) override { step(app); }
    bool keeps_recent_projects() const override { return true; }
    bool has_recent_projects(pui::App&) const override { return !demo->recent.empty(); }
    void clear_recent_projects(pui::App&) override {}
    std::vector<shell::AppSettingsPage> settings_pages() const override { return {}; }
    std::shared_ptr<shell::DocumentApp> document_opener() const override { return demo; }
    std::vector<pui::AnyElement> settings_page_view(const shell::AppSettingsPageState&,
                                                    pui::Window&, pui::App&) override {
        return {};
    }
};

// Twenty recent projects with pictures in `folder`.
void fill_recent(DemoApp& demo, const fs::path& folder) {
    const std::array<std::array<int, 3>, 5> colours{
        {{40, 90, 160}, {200, 120, 40}, {30, 140, 90}, {150, 60, 140}, {90, 90, 90}}};
    for (int i = 0; i < 20; ++i) {
        const fs::path file = folder / ("Project " + std::to_string(i + 1) + ".vproj");
        std::ofstream(file) << "x";
        (void)pui::write_png(gradient(640, 400, colours[i % 5]), file.string() + ".png");
        demo.recent.push_back(file);
    }
    for (int i = 0; i < 4; ++i) {
        const fs::path png = folder / ("sample" + std::to_string(i) + ".png");
        (void)pui::write_png(
            i == 1 ? gradient(360, 640, colours[i]) : gradient(640, 400, colours[i]), png);
        demo.pictures.push_back(read_bytes(png));
    }
}

std::shared_ptr<DemoHooks> install(pui::App& app, const fs::path& folder, bool welcomed) {
    shell::set_app(shell::lumora_identity());
    platform::kit::init(app);
    (void)ui::install_program_themes(app);
    shell::install_preference_saver(
        std::make_shared<shell::PreferenceSaver>([](const std::string&) {}), app);
    auto preferences = std::make_shared<shell::ShellPreferences>();
    preferences->welcomed = welcomed;
    shell::install_preferences(preferences, app);
    auto hooks = std::make_shared<DemoHooks>();
    fill_recent(*hooks->demo, folder);
    shell::install_app_hooks(app, hooks);
    return hooks;
}

int show(int argc, char** argv) {
    bool dark = false;
    bool welcome = false;
    for (int i = 2; i < argc; ++i) {
        dark = dark || std::strcmp(argv[i], "--dark") == 0;
        welcome = welcome || std::strcmp(argv[i], "--welcome") == 0;
    }
    bench::ScratchFolder folder;
    pui::Application app(std::make_unique<pui::QtPlatform>(argc, argv, "start-gallery"),
                         std::make_unique<ui::AppAssets>(platform::kit::asset_source()));
    auto hooks = install(app, folder / "", !welcome);
    ui::set_appearance(dark ? ui::Appearance::Dark : ui::Appearance::Light, app);
    app.run([](pui::App& a) {
        pui::WindowOptions options;
        options.size = {1280, 860};
        options.origin = pui::Point{0, 0};
        options.title = "Start";
        (void)a.open_window<platform::kit::Root>(options, [](pui::Window& window, pui::App& app) {
            auto screen = shell::home::view::StartScreen::create(window, app);
            return platform::kit::Root::create(pui::AnyView(screen), app);
        });
        (void)
            a.on_window_closed([](pui::App& closed) {
                 if (closed.windows().empty()) closed.quit();
             }).detach();
    });
    return 0;
}

// A frame of the start screen with twenty recent files and a two-word search, offscreen.
void BM_SearchFrame(benchmark::State& state) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    bench::ScratchFolder folder;
    pui::TestApp test(0, std::make_unique<ui::AppAssets>(platform::kit::asset_source()));
    auto hooks = install(test.app(), folder / "", true);
    std::optional<pui::Entity<shell::home::view::StartScreen>> screen;
    pui::WindowOptions options;
    options.size = {1280, 860};
    auto window =
        pui::open_test_window<platform::kit::Root>(test, options, [&](pui::Window& w, pui::App& a) {
            screen = shell::home::view::StartScreen::create(w, a);
            return platform::kit::Root::create(pui::AnyView(*screen), a);
        });
    for (int i = 0; i < 4; ++i) {
        window.settle();
        test.run_until_parked();
    }
    const auto search_input = test.app().read(*screen).search_input;
    test.app().update(search_input, [](platform::kit::TextInputState& input,
                                       pui::Context<platform::kit::TextInputState>& cx) {
        input.set_text("project 1", cx);
    });
    window.settle();
    double seconds = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        test.app().update(*screen,
                          [](shell::home::view::StartScreen&,
                             pui::Context<shell::home::view::StartScreen>& cx) { cx.notify(); });
        window.draw();
        benchmark::DoNotOptimize(window.scene());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++frames;
    }
    // The frame against the 16.7 ms of a 60 Hz display.
    state.counters["ratio_to_60Hz_frame"] = seconds / double(frames) / (1.0 / 60);
}
BENCHMARK(BM_SearchFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

double seconds_of(const std::function<void()>& f, int repetitions) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repetitions; ++i) f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
           repetitions;
}

int run(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The thumbnail decode of a 1920 × 1080 PNG, and ImageMagick reducing the same file, in turn.
void BM_ThumbnailDecodeBesideConvert(benchmark::State& state) {
    bench::ScratchFolder folder;
    const std::string png = folder / "frame.png";
    (void)pui::write_png(gradient(1920, 1080, {40, 90, 160}), png);
    const std::vector<std::uint8_t> bytes = read_bytes(png);
    const std::string peer =
        "convert '" + png + "' -filter Box -resize 480x480 '" + (folder / "out.png") + "'";
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        ours +=
            seconds_of([&] { benchmark::DoNotOptimize(shell::home::decode_thumbnail(bytes)); }, 3);
        theirs += seconds_of([&] { (void)run(peer); }, 3);
    }
    state.counters["ratio_to_convert"] = ours / theirs;
}
BENCHMARK(BM_ThumbnailDecodeBesideConvert)->Iterations(5)->Unit(benchmark::kMillisecond);

// Copying the seven-file sample project, and cp -r copying the first copy, in turn.
void BM_SampleCopyBesideCp(benchmark::State& state) {
    DemoApp demo;
    const SampleProject trip = demo.samples()[0];
    bench::ScratchFolder folder;
    const fs::path samples = folder / "samples";
    fs::create_directories(samples);
    double ours = 0, theirs = 0;
    int copies = 0;
    for (auto _ : state) {
        fs::path made;
        ours += seconds_of(
            [&] { made = shell::home::write_sample_copy(trip, samples).value_or(fs::path()); }, 1);
        const std::string peer = "cp -r '" + made.parent_path().string() + "' '" +
                                 (folder / ("peer" + std::to_string(copies++))) + "'";
        theirs += seconds_of([&] { (void)run(peer); }, 1);
    }
    state.counters["ratio_to_cp"] = ours / theirs;
}
BENCHMARK(BM_SampleCopyBesideCp)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--show") == 0) return show(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
