#pragma once
// The UI gallery's Settings pages: every page, wide and narrow, light and dark, at 1x and 2x.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "ml/models/catalogue.hpp"
#include "ml/models/model_store.hpp"
#include "platform/kit/assets.hpp"
#include "platform/kit/init.hpp"
#include "platform/ui/test_app.hpp"
#include "platform/ui/test_window.hpp"
#include "shell/ai/approval.hpp"
#include "shell/ai/session.hpp"
#include "shell/app.hpp"
#include "shell/app_hooks.hpp"
#include "shell/lumora_identity.hpp"
#include "shell/ml/models.hpp"
#include "shell/preference_updates.hpp"
#include "shell/settings/about_dialog.hpp"
#include "shell/settings/editing_page.hpp"
#include "shell/settings/settings_window.hpp"
#include "ui/theme/app_assets.hpp"
#include "ui/theme/appearance.hpp"
#include "ui/theme/overrides.hpp"

namespace settings_gallery {

namespace pui = platform::ui;
namespace settings = shell::settings;

// An application that keeps recent documents, offers the welcome and adds the editor's rows and
// page, so every row shows.
struct GalleryDocuments final : shell::DocumentApp {
    bool offers_welcome() const override { return true; }
};
struct GalleryHooks final : shell::AppHooks {
    void quit(pui::App&) override {}
    // The step runs at once on the application passed in, so it has finished when this returns.
    void with_editor(pui::Fn<void(pui::App&)> step, pui::App& app) override { step(app); }
    bool keeps_recent_projects() const override { return true; }
    bool has_recent_projects(pui::App&) const override { return true; }
    void clear_recent_projects(pui::App&) override {}
    std::vector<shell::AppSettingsPage> settings_pages() const override {
        return {settings::editing_settings_page()};
    }
    std::shared_ptr<shell::DocumentApp> document_opener() const override {
        return std::make_shared<GalleryDocuments>();
    }
    // The requested page is not looked at, which is enough while settings_pages offers a single
    // entry; a second entry would need a choice here.
    std::vector<pui::AnyElement> settings_page_view(const shell::AppSettingsPageState& page,
                                                    pui::Window&, pui::App& app) override {
        return settings::render_editing_page(page, app);
    }
};

// The program's models in a models folder of sparse files: the quick speech model, the people
// finder and its runtime downloaded (so the runtime cannot be deleted), the small speech model
// downloading, the best one not downloaded.
inline std::filesystem::path gallery_models_folder() {
    // The process id keeps two galleries running at once out of each other's files, since each
    // removes its folder at the end.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("lumora-gallery-models-" + std::to_string(::getpid()));
    const auto& catalogue = ml::models::model_catalogue();
    // A model counts as downloaded here by having its files on disk, so speech-small and
    // speech-best are left out of this list.
    for (const char* id : {"speech-base", "people", "onnx-runtime"}) {
        // The result is dereferenced directly, so each id in the list must exist in the catalogue.
        const ml::models::Model& model = *ml::models::find_model(catalogue.model, id);
        for (const ml::models::ModelFile* file : ml::models::model_files_here(model)) {
            const auto path = ml::models::model_file_path(folder, model, *file);
            std::filesystem::create_directories(path.parent_path());
            // resize_file needs an existing file, so an empty one is made and closed first.
            std::FILE* made = std::fopen(path.c_str(), "wb");
            if (made) std::fclose(made);
            // Growing the file sets the catalogue's size without writing data, so large models
            // take little disk space where the file system supports sparse files.
            std::filesystem::resize_file(path, file->size);
        }
    }
    return folder;
}

inline void install_gallery_models(const std::filesystem::path& folder, pui::App& app) {
    shell::ml::ModelServices services = shell::ml::ModelServices::program();
    // The path is captured by value, so the callback does not depend on the caller's reference
    // staying alive.
    services.folder = [folder] { return std::optional(folder); };
    shell::ml::install_models(app, std::move(services));
    // The models must be installed before they are registered. The runtime has files on disk but
    // is not registered here.
    for (const char* id : {"speech-base", "speech-small", "speech-best", "people"})
        shell::ml::register_model(app, id);
    // The state is written straight into the map and no transfer is started, so the 0.42 is the
    // same in each run's pictures.
    shell::ml::models_global(app).downloads["speech-small"] = {
        shell::ml::DownloadState::Kind::Running, 0.42f, {}};
}

// Returns 0 after 2 appearances x 8 entries x 2 widths x 2 scales = 64 pictures, or 1 at the first
// picture that cannot be written.
inline int settings_shots(const std::filesystem::path& folder) {
    const std::filesystem::path models = gallery_models_folder();
    std::filesystem::create_directories(folder);
    shell::set_app(shell::lumora_identity());
    // The About page is shown also with the About dialog open over it.
    const std::pair<const char*, settings::SettingsPage> pages[] = {
        {"general", settings::SettingsPage::general()},
        {"appearance", settings::SettingsPage::appearance()},
        {"editing", settings::SettingsPage::application(settings::kEditingPage)},
        {"models", settings::SettingsPage::models()},
        {"about", settings::SettingsPage::about()},
        {"about-dialog", settings::SettingsPage::about()},
        {"ai-connect", settings::SettingsPage::ai_connect()},
        {"ai-approval", settings::SettingsPage::ai_connect()},
    };
    for (ui::Appearance appearance : {ui::Appearance::Light, ui::Appearance::Dark}) {
        const std::string theme = appearance == ui::Appearance::Dark ? "dark" : "light";
        for (const auto& [name, page] : pages) {
            // The two widths must fall on opposite sides of kNarrowWindow: the file name holds
            // "narrow" or "wide", not the width, so otherwise the second would overwrite the
            // first.
            for (float width : {760.f, 560.f}) {
                // A new application for each combination keeps an open dialog or a changed page
                // from showing up in the next picture.
                pui::TestApp test{0,
                                  std::make_unique<ui::AppAssets>(platform::kit::asset_source())};
                platform::kit::init(test.app());
                if (auto installed = ui::install_program_themes(test.app()); !installed)
                    std::fprintf(stderr, "themes: %s\n", installed.error().c_str());
                ui::set_appearance(appearance, test.app());
                shell::install_app_hooks(test.app(), std::make_shared<GalleryHooks>());
                install_gallery_models(models, test.app());
                // The callback drops the text it is given, so nothing the pages save reaches a
                // preferences file.
                shell::install_preference_saver(
                    std::make_shared<shell::PreferenceSaver>([](const std::string&) {}),
                    test.app());
                shell::ShellPreferences p;
                // The preferences carry the appearance being drawn, so the Appearance page's
                // choice agrees with the colours around it.
                p.appearance = appearance;
                shell::install_preferences(std::make_shared<const shell::ShellPreferences>(p),
                                           test.app());
                shell::ai::SessionSettings ai;
                // Nothing here creates these two folders, so the result does not depend on the
                // assistants set up on the machine.
                ai.assistant_folders = [folder = folder] {
                    return std::optional(shell::ai::AssistantFolders{folder / "no-config", folder / "no-codex"});
                };
                ai.server = [] {
                    return std::optional(shell::ai::AssistantServerEntry{"corvale-vantor", "/usr/bin/lumora"});
                };
                shell::ai::Session::create(test.app(), nullptr, std::move(ai));
                settings::open_settings_page(page, test.app());
                // The handle comes from the SettingsWindow global, so the page has to be opened
                // before this line.
                pui::TestWindow w(test, test.app().global<settings::SettingsWindow>().handle);
                w.resize({width, 540});
                w.window().refresh();
                w.settle();
                // name is a const char*, so it is wrapped in a string to compare the text and not
                // the pointers.
                if (std::string(name) == "about-dialog") {
                    settings::open_about_dialog(w.window(), test.app());
                    w.settle();
                }
                if (std::string(name) == "ai-approval") {
                    shell::ai::approval::ApprovalContent content;
                    content.summary = "Add the marker “Intro” at 0:04";
                    content.details = {"On the sequence “Trip”", "Between the first two clips"};
                    // Gives thirteen lines, from "Marker 1 at 0:11" to "Marker 13 at 0:23".
                    for (int i = 1; i <= 13; ++i)
                        content.preview.push_back("Marker " + std::to_string(i) + " at 0:" +
                                                  std::to_string(10 + i));
                    content.document = "Trip";
                    content.undoable = true;
                    content.client = "Claude";
                    // Nothing reads answers: the picture needs the dialog open, not a decision.
                    auto [answer, answers] = pui::bounded<shell::ai::ApprovalAnswer>(1);
                    shell::ai::approval::open_approval_dialog(w.window(), test.app(),
                                                              std::move(content), answer);
                    w.settle();
                }
                test.run_until_parked();
                const std::string size = width < settings::kNarrowWindow ? "narrow" : "wide";
                for (float scale : {1.f, 2.f}) {
                    // The window is redrawn at the new scale before the picture is taken, and
                    // render_png gets the same scale.
                    w.set_scale(scale);
                    w.window().refresh();
                    w.settle();
                    const auto path = folder / ("settings-" + std::string(name) + "-" + size + "-" +
                                                theme + (scale == 2 ? "@2x" : "") + ".png");
                    if (auto written = pui::render_png(w.window(), path, scale); !written) {
                        std::fprintf(stderr, "%s: %s\n", path.c_str(), written.error().c_str());
                        // No guard object owns the model folder, so an early return has to remove
                        // it itself.
                        std::filesystem::remove_all(models);
                        return 1;
                    }
                    std::printf("%s\n", path.c_str());
                }
            }
        }
    }
    std::filesystem::remove_all(models);
    return 0;
}

}  // namespace settings_gallery
