/*
 * Checks what happens when clips are picked for the people cutout, which needs a model that may
 * have to be downloaded first. A pick goes through start_people_cutout with a callback that
 * records the clips it is told to add. If the model is missing, a prompt asks once, and picks made
 * meanwhile wait for the download. The fixture serves small model files from a local server shared
 * by the suite, while each test has its own folder, prompts and recorded clips.
 */
#include "vantor_app/editor/commands/people_cutout.hpp"

#include <gtest/gtest.h>

#include "base/testing/scratch_dir.hpp"
#include "ml/models/model_store.hpp"
#include "ml/models/model_use.hpp"
#include "model_server.hpp"
#include "platform/ui/test_app.hpp"
#include "platform/ui/test_platform.hpp"
#include "platform/ui/ui.hpp"
#include "served_models.hpp"
#include "shell/app.hpp"
#include "shell/lumora_identity.hpp"
#include "shell/ml/models.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;
namespace mm = ::ml::models;
namespace pui = platform::ui;
using namespace std::chrono_literals;

struct Blank {
    pui::AnyElement render(pui::Window&, pui::Context<Blank>&) { return pui::div().size_full(); }
};

class PeopleCutout : public ::testing::Test {
  protected:
    // Made once for the suite and deleted after its last test, so the files are not prepared again
    // for each one.
    static inline shell::testing::ServedModels* suite_ = nullptr;

    static void SetUpTestSuite() {
        suite_ = new shell::testing::ServedModels([](const fs::path& served) {
            std::vector<mm::Model> models{
                shell::testing::served_model(served, "people", "people-model", 1'200'000),
                shell::testing::served_model(served, "onnx-runtime", "onnxruntime", 900'000)};
            // The order matters: index 0 is the people model and index 1 the runtime it needs, and
            // a later test changes the runtime by its index.
            models[0].needs = "onnx-runtime";
            return models;
        });
    }
    static void TearDownTestSuite() { delete suite_; }

    pui::TestApp test;
    mm::Catalogue catalogue;
    fs::path folder;
    std::vector<std::string> prompts;
    // The index of the button that answers a prompt: 0 starts the download and 1 cancels. It is
    // read when the prompt comes, so a test sets it before picking.
    std::optional<std::size_t> answer = 0;
    // Stands for the open project; resetting it is how a test closes the project.
    std::shared_ptr<int> editor = std::make_shared<int>(0);
    // One entry for each call to add clips, so both the order and the grouping of picks can be
    // checked.
    std::vector<std::vector<std::uint64_t>> added;

    void SetUp() override {
        shell::set_app(shell::lumora_identity());
        // The counter outlives each test and gives the next one a new folder, so a model installed
        // by one test is not found by another.
        static int round = 0;
        folder = suite_->scratch.path() / ("models-" + std::to_string(round++));
        catalogue.base_url = suite_->server->base("ok");
        catalogue.model = suite_->models;
        shell::ml::install_models(
            test.app(), shell::testing::served_model_services(
                            *suite_->server, [this] { return std::optional(folder); }, catalogue));
        test.platform().set_prompt_responder([this](const pui::PromptRequest& request) {
            prompts.push_back(request.message + " | " + request.detail.value_or(""));
            return answer;
        });
    }

    pui::AnyWindowHandle open_window() {
        pui::WindowOptions options;
        auto handle = test.app().open_window<Blank>(options, [](pui::Window&, pui::App& a) {
            return a.new_entity<Blank>([](pui::Context<Blank>&) { return Blank{}; });
        });
        return *handle;
    }

    void pick(pui::AnyWindowHandle window, std::vector<std::uint64_t> clips) {
        CutoutRequest request;
        request.editor = editor;
        request.clips = std::move(clips);
        request.add_effect = [this](const std::vector<std::uint64_t>& ids, std::string_view kind) {
            EXPECT_EQ(kind, "remove_bg");
            added.push_back(ids);
        };
        (void)window.update_any(test.app(), [&](pui::Window& w, pui::App& app) {
            start_people_cutout(w, app, std::move(request));
        });
    }

    // Puts files where an installed model is looked for: folder, model name, version, file name.
    // They have the listed sizes but are filled with x, which is enough to count as installed
    // here.
    void install() {
        for (const mm::Model& model : suite_->models) {
            const fs::path path = folder / model.name / model.version / model.file[0].name;
            fs::create_directories(path.parent_path());
            base::test::write_file(path, std::string(model.file[0].size, 'x'));
        }
    }
};

TEST_F(PeopleCutout, TwoPicksAskOnce) {
    answer = 1;
    const auto window = open_window();
    pick(window, {1, 2});
    // The second pick comes before the app has run, so the first question is still unanswered and
    // must serve for both.
    pick(window, {3});
    test.run_until_parked();
    ASSERT_EQ(prompts.size(), 1u);
    // the size counts the runtime the people model needs
    EXPECT_EQ(prompts[0],
              "Download the people finder? | 2 MB, once. It then works offline on "
              "this computer, and nothing you open leaves it.");
    EXPECT_TRUE(added.empty());
}

TEST_F(PeopleCutout, TwoPicksAreBothAddedInOrderOnceTheDownloadEnds) {
    const auto window = open_window();
    pick(window, {1, 2});
    pick(window, {3});
    test.run_until_parked();
    ASSERT_EQ(prompts.size(), 1u);
    // The prompt has been answered with yes, but nothing may be added before the model is there.
    EXPECT_TRUE(added.empty());
    ASSERT_TRUE(shell::testing::run_ui_until_downloads_end(test));
    // The picks stay two separate calls in the order they were made and are not merged into one
    // list.
    EXPECT_EQ(added, (std::vector<std::vector<std::uint64_t>>{{1, 2}, {3}}));
    EXPECT_TRUE(mm::is_model_installed(folder, catalogue, "people"));
}

TEST_F(PeopleCutout, ADownloadStartedFromTheSettingsAsksNothing) {
    // The download is already running when the clip is picked, so the pick only has to wait for
    // it.
    shell::ml::start_model_download("people", test.app());
    ASSERT_TRUE(shell::ml::model_download_running(test.app(), "people"));
    const auto window = open_window();
    pick(window, {4});
    test.run_until_parked();
    EXPECT_TRUE(prompts.empty());
    ASSERT_TRUE(shell::testing::run_ui_until_downloads_end(test));
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(added, (std::vector<std::vector<std::uint64_t>>{{4}}));
}

TEST_F(PeopleCutout, AProjectClosedDuringTheDownloadAddsNothing) {
    const auto window = open_window();
    pick(window, {5});
    test.run_until_parked();
    ASSERT_EQ(prompts.size(), 1u);
    // Closing the project does not stop the download: the model still ends up installed, but the
    // waiting clips are dropped.
    editor.reset();
    ASSERT_TRUE(shell::testing::run_ui_until_downloads_end(test));
    EXPECT_TRUE(mm::is_model_installed(folder, catalogue, "people"));
    EXPECT_TRUE(added.empty());
}

TEST_F(PeopleCutout, AClosedProjectAddsNothing) {
    // With the model in place a pick would add at once, so only the closed project can be what
    // prevents it.
    install();
    editor.reset();
    const auto window = open_window();
    pick(window, {7});
    EXPECT_TRUE(added.empty());
}

TEST_F(PeopleCutout, CancelAddsNothingAndAsksAgainNextTime) {
    answer = 1;
    const auto window = open_window();
    pick(window, {1});
    // Running the app here lets the cancel finish before the second pick. That is why there are
    // two prompts, where two picks in a row give one.
    test.run_until_parked();
    pick(window, {2});
    test.run_until_parked();
    EXPECT_EQ(prompts.size(), 2u);
    EXPECT_TRUE(added.empty());
    EXPECT_FALSE(fs::exists(folder / "people-model"));
}

TEST_F(PeopleCutout, NoFileForThisComputerDoesNothing) {
    // Only the runtime's file is changed to another platform. The people model needs it, so there
    // is nothing worth offering and no prompt appears.
    catalogue.model[1].file[0].platform = "windows-arm64";
    const auto window = open_window();
    pick(window, {1});
    test.run_until_parked();
    EXPECT_TRUE(prompts.empty());
    EXPECT_TRUE(added.empty());
}

TEST_F(PeopleCutout, InstalledAddsAtOnce) {
    install();
    const auto window = open_window();
    pick(window, {7});
    // Checked without running the app first: with the model installed, the clips are added before
    // the call returns.
    EXPECT_EQ(added, (std::vector<std::vector<std::uint64_t>>{{7}}));
    EXPECT_TRUE(prompts.empty());
}

}  // namespace
}  // namespace vantor_app::editor
