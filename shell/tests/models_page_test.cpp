// The Models page and the About page's acknowledgements on the test platform: the rows against
// the model list, each state's text and button, the buttons and the switch through the models
// services with a model server, and the texts in another language.

#include "shell/settings/models_page.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "base/json_parse.hpp"
#include "base/testing/scratch_dir.hpp"
#include "ml/models/model_labels.hpp"
#include "ml/models/model_store.hpp"
#include "ml/models/model_use.hpp"
#include "model_server.hpp"
#include "served_models.hpp"
#include "shell/app.hpp"
#include "shell/lumora_identity.hpp"
#include "shell/ml/models.hpp"
#include "shell/preference_updates.hpp"
#include "shell/settings/settings_rows.hpp"
#include "shell/settings/settings_window.hpp"
#include "ui/i18n/language.hpp"
#include "widget_window.hpp"

namespace shell::settings {
namespace {

namespace fs = std::filesystem;
namespace mm = ::ml::models;
namespace pui = platform::ui;
namespace wt = ui::widgets::testing;
using namespace std::chrono_literals;
using shell::testing::served_model;

std::string drawn(const pui::TestWindow& window) {
    std::string all;
    for (const std::string& text : wt::drawn_texts(window)) all += text + "\n";
    return all;
}

// Whether an element of the last frame holds exactly this text (however it wrapped).
bool holds_text(const base::JsonValue& node, std::string_view text) {
    const auto* object = node.as_object();
    if (object == nullptr) return false;
    if (const auto* own = object->find("text");
        own && own->as_string() && *own->as_string() == text)
        return true;
    const auto* children = object->find("children");
    if (children == nullptr || children->as_array() == nullptr) return false;
    return std::ranges::any_of(*children->as_array(), [&](const base::JsonValue& child) {
        return holds_text(child, text);
    });
}
bool has_text(const pui::TestWindow& window, std::string_view text) {
    return holds_text(window.dump(), text);
}

bool has_hand_cursor(const pui::TestWindow& window, std::string_view id) {
    const auto* node = wt::find_node(window.dump(), id);
    const auto* style = node ? node->find("style") : nullptr;
    const auto* cursor = style && style->as_object() ? style->as_object()->find("cursor") : nullptr;
    return cursor && cursor->as_string() && *cursor->as_string() == "pointing_hand";
}

class ModelsPage : public ::testing::Test {
  protected:
    static inline shell::testing::ServedModels* suite_ = nullptr;

    static void SetUpTestSuite() {
        suite_ = new shell::testing::ServedModels([](const fs::path& served) {
            std::vector<mm::Model> models{
                served_model(served, "speech-base", "whisper-base", 300'000),
                served_model(served, "people", "people-model", 200'000),
                served_model(served, "onnx-runtime", "onnxruntime", 100'000),
                served_model(served, "subject", "subject-model", 100'000),
                served_model(served, "speech-best", "whisper-large", 900'000),
            };
            models[1].kind = mm::ModelKind::People;
            models[1].needs = "onnx-runtime";
            models[2].kind = mm::ModelKind::Runtime;
            models[3].kind = mm::ModelKind::Subject;
            models[3].file[0].platform = "another-platform";
            return models;
        });
    }
    static void TearDownTestSuite() { delete suite_; }

    wt::WidgetApp widgets;
    mm::Catalogue catalogue;
    std::optional<fs::path> folder;

    pui::App& app() { return widgets.app(); }

    void SetUp() override {
        set_app(lumora_identity());
        install_preference_saver(std::make_shared<PreferenceSaver>([](const std::string&) {}),
                                 app());
        static int round = 0;
        folder = suite_->scratch.path() / ("models-" + std::to_string(round++));
        catalogue.base_url = suite_->server->base("slow");
        catalogue.model = suite_->models;
        shell::ml::ModelServices services = shell::testing::served_model_services(
            *suite_->server, [this] { return folder; }, catalogue);
        services.watch_every = 20ms;
        shell::ml::install_models(app(), std::move(services));
    }

    void register_models(std::initializer_list<std::string_view> ids) {
        for (std::string_view id : ids) shell::ml::register_model(app(), id);
    }

    // Puts the model's files in the models folder as a finished download leaves them.
    void install(std::string_view id) {
        const mm::Model& model = *mm::find_model(catalogue.model, id);
        for (const mm::ModelFile& file : model.file) {
            const fs::path from = suite_->scratch.path() / "served" / model.name / "1" / file.name;
            const fs::path to = mm::model_file_path(*folder, model, file);
            fs::create_directories(to.parent_path());
            fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        }
    }

    pui::TestWindow open(const SettingsPage& page = SettingsPage::models()) {
        open_settings_page(page, app());
        pui::TestWindow window(widgets.test, app().global<SettingsWindow>().handle);
        window.resize({760, 900});
        window.window().refresh();
        window.settle();
        return window;
    }
    void redraw(pui::TestWindow& window) {
        window.window().refresh();
        window.settle();
    }

    template <class Done>
    void run_until(Done done) {
        for (int i = 0; i < 100'000 && !done(); ++i) {
            widgets.test.advance_clock(20ms);
            widgets.test.run_until_parked();
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(done());
    }
    void run_downloads() {
        run_until([&] { return shell::ml::models_global(app()).cancel_handles.empty(); });
    }
};

std::string row_text(std::string_view id, std::string_view status) {
    return std::string(mm::model_display_name(id).description) + " " + std::string(status);
}

TEST_F(ModelsPage, RowsFollowTheListEachWithItsStateAndButton) {
    register_models({"speech-base", "no-such-model", "people", "subject", "speech-base"});
    install("speech-base");
    install("onnx-runtime");
    shell::ml::models_global(app()).downloads["subject"] = {
        shell::ml::DownloadState::Kind::Running, 0.996f, {}};
    auto window = open();
    ASSERT_TRUE(wt::has_node(window, "settings-nav-Models"));
    EXPECT_TRUE(has_text(window, "On-device models"));

    // The needed runtime right after the model that needs it; unknown ids and repeats skipped.
    const struct {
        const char* id;
        const char* button;  // "" for none
        std::string status;
    } rows[] = {
        {"speech-base", "model-delete-speech-base", "Downloaded, 1 MB"},
        {"people", "model-download-people", "Not downloaded, 1 MB"},
        {"onnx-runtime", "model-delete-onnx-runtime", "Downloaded, 1 MB"},
        // A download in progress wins over "not available"; 0.996 rounds to 100.
        {"subject", "model-cancel-subject", "Downloading 100%"},
    };
    float last_y = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_TRUE(has_text(window, mm::model_display_name(row.id).name));
        EXPECT_TRUE(has_text(window, row_text(row.id, row.status))) << drawn(window);
        const float y = wt::bounds_of(window, row.button)[1];
        EXPECT_GT(y, last_y);
        last_y = y;
        EXPECT_TRUE(has_hand_cursor(window, row.button));
    }
    EXPECT_TRUE(wt::has_node(window, "models-gpu"));

    // Once the download is over the other computer's model has no button.
    shell::ml::models_global(app()).downloads.clear();
    redraw(window);
    EXPECT_TRUE(has_text(window, row_text("subject", "Not available on this computer")));
    EXPECT_FALSE(wt::has_node(window, "model-download-subject"));
    EXPECT_FALSE(wt::has_node(window, "model-cancel-subject"));
}

TEST_F(ModelsPage, ARuntimeADownloadedModelNeedsCannotBeDeleted) {
    register_models({"people"});
    install("onnx-runtime");
    install("people");
    auto window = open();
    EXPECT_FALSE(has_hand_cursor(window, "model-delete-onnx-runtime"));
    wt::click(window, "model-delete-onnx-runtime");
    window.settle();
    EXPECT_TRUE(mm::is_model_installed(*folder, catalogue, "onnx-runtime"));
    // No speech model listed: no graphics-card row.
    EXPECT_FALSE(wt::has_node(window, "models-gpu"));

    wt::click(window, "model-delete-people");
    window.settle();
    EXPECT_FALSE(fs::exists(*folder / "people-model"));
    EXPECT_TRUE(wt::has_node(window, "model-download-people"));
    EXPECT_TRUE(has_hand_cursor(window, "model-delete-onnx-runtime"));
    wt::click(window, "model-delete-onnx-runtime");
    window.settle();
    EXPECT_FALSE(fs::exists(*folder / "onnxruntime"));
}

TEST_F(ModelsPage, AModelWhoseFilesAreNotHostedOffersNoDownload) {
    register_models({"speech-base", "people"});
    install("onnx-runtime");
    catalogue.base_url = "https://models.invalid/lumora";
    auto window = open();
    EXPECT_TRUE(has_text(window, row_text("speech-base", "Not available in this build")))
        << drawn(window);
    EXPECT_TRUE(has_text(window, row_text("people", "Not available in this build")));
    EXPECT_FALSE(wt::has_node(window, "model-download-speech-base"));
    EXPECT_FALSE(wt::has_node(window, "model-download-people"));
    // A downloaded model can still be deleted.
    EXPECT_TRUE(has_text(window, row_text("onnx-runtime", "Downloaded, 1 MB")));
    EXPECT_TRUE(wt::has_node(window, "model-delete-onnx-runtime"));

    // An entry with its address, size and digest is offered and downloads.
    catalogue.base_url = suite_->server->base("slow");
    redraw(window);
    wt::click(window, "model-download-speech-base");
    run_downloads();
    EXPECT_TRUE(mm::is_model_installed(*folder, catalogue, "speech-base"));
}

TEST_F(ModelsPage, WithoutAModelsFolderNothingIsAvailable) {
    register_models({"speech-base", "people"});
    folder.reset();
    shell::ml::models_global(app()).downloads["people"] = {
        shell::ml::DownloadState::Kind::Running, 0.25f, {}};
    auto window = open();
    EXPECT_TRUE(has_text(window, row_text("speech-base", "Not available on this computer")));
    EXPECT_TRUE(has_text(window, row_text("onnx-runtime", "Not available on this computer")));
    EXPECT_TRUE(has_text(window, row_text("people", "Downloading 25%")));
    EXPECT_FALSE(wt::has_node(window, "model-download-speech-base"));
    EXPECT_TRUE(wt::has_node(window, "model-cancel-people"));
}

TEST_F(ModelsPage, DownloadCancelAndDeleteRunThroughTheModelsServices) {
    register_models({"speech-best", "people"});
    auto window = open();
    wt::click(window, "model-download-people");
    window.settle();
    EXPECT_TRUE(shell::ml::model_download_running(app(), "people"));
    EXPECT_TRUE(wt::has_node(window, "model-cancel-people"));
    run_downloads();
    redraw(window);
    EXPECT_TRUE(mm::is_model_installed(*folder, catalogue, "people"));
    EXPECT_TRUE(wt::has_node(window, "model-delete-people"));
    EXPECT_FALSE(has_hand_cursor(window, "model-delete-onnx-runtime"));

    wt::click(window, "model-download-speech-best");
    run_until([&] {
        const auto progress = shell::ml::model_download_progress(app(), "speech-best");
        return progress && *progress > 0.0f;
    });
    redraw(window);
    wt::click(window, "model-cancel-speech-best");
    run_downloads();
    redraw(window);
    EXPECT_TRUE(wt::has_node(window, "model-download-speech-best"));
    EXPECT_FALSE(mm::is_model_installed(*folder, catalogue, "speech-best"));
    // Cancel with no download running does nothing.
    shell::ml::cancel_model_download("speech-best", app());

    wt::click(window, "model-delete-people");
    window.settle();
    EXPECT_TRUE(wt::has_node(window, "model-download-people"));
    EXPECT_TRUE(has_hand_cursor(window, "model-delete-onnx-runtime"));
}

TEST_F(ModelsPage, TheGraphicsCardSwitchRewritesOnlyTheGpuKey) {
    register_models({"speech-base"});
    auto window = open();
    ASSERT_TRUE(shell::ml::models_settings(app()));
    EXPECT_EQ(pui::dump_accessible_text(wt::find_node(window.dump(), "models-gpu"), "label"),
              "Use the graphics card");
    for (bool expected : {false, true, false}) {
        wt::click(window, "models-gpu");
        window.settle();
        const auto text = base::test::read_file(*folder / "settings.json");
        const auto parsed = base::parse_json_value(text, base::DuplicateKeys::Refuse);
        ASSERT_TRUE(parsed) << text;
        const auto* object = parsed->as_object();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->size(), 1u);
        const auto* gpu = object->find("gpu");
        ASSERT_TRUE(gpu && gpu->as_bool());
        EXPECT_EQ(*gpu->as_bool(), expected);
        EXPECT_EQ(shell::ml::models_settings(app()), expected);
        EXPECT_EQ(pui::dump_accessible_flag(wt::find_node(window.dump(), "models-gpu"), "checked"),
                  expected);
    }
}

TEST_F(ModelsPage, ListedOnlyWhileTheGlobalListsAModel) {
    auto window = open(SettingsPage::general());
    EXPECT_FALSE(wt::has_node(window, "settings-nav-Models"));
    register_models({"no-such-model"});
    redraw(window);
    EXPECT_FALSE(wt::has_node(window, "settings-nav-Models"));
    register_models({"subject"});
    redraw(window);
    EXPECT_TRUE(wt::has_node(window, "settings-nav-Models"));
    pui::TestApp bare;
    EXPECT_FALSE(model_store_has_models(bare.app()));
}

TEST_F(ModelsPage, TextsFollowTheInterfaceLanguage) {
    register_models({"speech-base"});
    change_shell_preferences(app(), [](ShellPreferences& p) { p.language = ui::UiLanguage::de; });
    auto window = open();
    EXPECT_TRUE(has_text(window, "Lokale Modelle"));
    EXPECT_TRUE(has_text(window, row_text("speech-base", "Nicht geladen, 1 MB"))) << drawn(window);
    EXPECT_TRUE(has_text(window, "Grafikkarte verwenden"));
    ui::set_ui_language(ui::UiLanguage::en);
}

mm::Model listed(std::string id, mm::ModelKind kind, std::string project, std::string licence) {
    mm::Model model;
    model.id = std::move(id);
    model.kind = kind;
    model.project = std::move(project);
    model.weights_licence = std::move(licence);
    return model;
}

TEST(Acknowledgements, OneRowPerProjectWithItsLicences) {
    using K = mm::ModelKind;
    const std::vector<mm::Model> models{
        listed("speech-base", K::Speech, "https://github.com/ggerganov/whisper.cpp", "MIT"),
        listed("translate-hu-de", K::Translate, "https://huggingface.co/Helsinki-NLP", "CC-BY-4.0"),
        listed("speech-best", K::Speech, "https://github.com/ggerganov/whisper.cpp", "Apache-2.0"),
        listed("speech-small", K::Speech, "https://github.com/ggerganov/whisper.cpp", "MIT"),
        listed("translate-de-hu", K::Translate, "https://huggingface.co/Helsinki-NLP", "CC-BY-4.0"),
        listed("onnx-runtime", K::Runtime, "https://onnxruntime.ai/", "MIT"),
    };
    std::vector<const mm::Model*> list;
    for (const auto& model : models) list.push_back(&model);
    const std::vector<Acknowledgement> expected{
        {"speech-base", std::string(mm::model_display_name("speech-base").name),
         "https://github.com/ggerganov/whisper.cpp", "ggerganov/whisper.cpp", "MIT, Apache-2.0"},
        {"translate-hu-de", "Translation models", "https://huggingface.co/Helsinki-NLP",
         "Helsinki-NLP", "CC-BY-4.0"},
        {"onnx-runtime", std::string(mm::model_display_name("onnx-runtime").name),
         "https://onnxruntime.ai/", "https://onnxruntime.ai/", "MIT"},
    };
    EXPECT_EQ(acknowledgements(list), expected);
    EXPECT_TRUE(acknowledgements({}).empty());
}

TEST(Acknowledgements, PrefixesLeaveTheAddressInTurnAsOftenAsTheyLead) {
    const struct {
        const char* address;
        const char* prefix;
        const char* left;
    } rows[] = {
        {"https://github.com/a/b", "https://github.com/", "a/b"},
        {"https://github.com/https://github.com/a", "https://github.com/", "a"},
        {"https://github.com/", "https://github.com/", ""},
        {"http://github.com/a", "https://github.com/", "http://github.com/a"},
        {"x/https://github.com/a", "https://github.com/", "x/https://github.com/a"},
        {"abab", "", "abab"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(strip_leading(row.address, row.prefix), row.left) << row.address;
    }
}

TEST_F(ModelsPage, AboutThanksEachProjectAndOpensItsAddress) {
    catalogue.model[0].project = "https://github.com/ggerganov/whisper.cpp";
    catalogue.model[4].project = "https://github.com/ggerganov/whisper.cpp";
    catalogue.model[4].weights_licence = "Apache-2.0";
    register_models({"speech-base", "speech-best", "people"});
    auto window = open(SettingsPage::about());
    EXPECT_TRUE(has_text(window, "Acknowledgements"));
    EXPECT_TRUE(has_text(window, "ggerganov/whisper.cpp, MIT, Apache-2.0 licence"))
        << drawn(window);
    EXPECT_TRUE(has_text(window, "https://example.org, MIT licence"));
    EXPECT_TRUE(wt::has_node(window, "ack-speech-base"));
    EXPECT_FALSE(wt::has_node(window, "ack-speech-best"));
    EXPECT_FALSE(wt::has_node(window, "ack-onnx-runtime"));
    EXPECT_TRUE(has_hand_cursor(window, "ack-people"));
    wt::click(window, "ack-speech-base");
    window.settle();
    EXPECT_EQ(widgets.test.platform().opened_urls(),
              std::vector<std::string>{"https://github.com/ggerganov/whisper.cpp"});
}

TEST(AboutPage, NoModelsNoAcknowledgements) {
    wt::WidgetApp widgets;
    set_app(lumora_identity());
    open_settings_page(SettingsPage::about(), widgets.app());
    pui::TestWindow window(widgets.test, widgets.app().global<SettingsWindow>().handle);
    window.settle();
    EXPECT_FALSE(has_text(window, "Acknowledgements"));
}

}  // namespace
}  // namespace shell::settings
