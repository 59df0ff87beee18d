// The models global on the test platform: the download question, downloads from the model
// server script with their toasts and waiting windows, the progress watcher, deletion and the
// notice about a damaged model.

#include "shell/ml/models.hpp"

#include <gtest/gtest.h>

#include <functional>

#include <thread>

#include "base/testing/command_run.hpp"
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
#include "ui/theme/toast.hpp"

namespace shell::ml {
namespace {

namespace fs = std::filesystem;
namespace mm = ::ml::models;
namespace pui = platform::ui;
using namespace std::chrono_literals;

struct Blank {
    pui::AnyElement render(pui::Window&, pui::Context<Blank>&) { return pui::div().size_full(); }
};

using shell::testing::served_model;

// One ServedModels serves the whole suite, while each test gets its own app, model folder,
// catalogue and prompt list. A test starts work through ask or start_model_download and then
// drives the UI loop with the run helpers, since the downloads work on their own threads beside
// that loop.
class ModelsOnTheUiThread : public ::testing::Test {
  protected:
    // Built once for the suite and left unchanged by the tests. They alter the fixture's own
    // catalogue instead, so suite_->models stays the copy that a test can restore from.
    static inline shell::testing::ServedModels* suite_ = nullptr;

    static void SetUpTestSuite() {
        suite_ = new shell::testing::ServedModels([](const fs::path& served) {
            // Tests reach these models by position: 0 is speech-base, 1 is people, 2 is
            // onnx-runtime. Reordering the list would make a change to catalogue.model[n] hit a
            // different model.
            std::vector<mm::Model> models{
                served_model(served, "speech-base", "whisper-base", 400'000),
                served_model(served, "people", "people-model", 600'000),
                served_model(served, "onnx-runtime", "onnxruntime", 200'000),
                served_model(served, "speech-best", "whisper-large", 700'000),
            };
            // Makes people depend on a second model, so the tests can check that a needed model is
            // downloaded, verified and listed along with the one asked for.
            models[1].needs = "onnx-runtime";
            return models;
        });
    }
    static void TearDownTestSuite() { delete suite_; }

    pui::TestApp test;
    mm::Catalogue catalogue;
    fs::path folder;
    std::vector<std::string> prompts;
    // Index of the button the next prompt is answered with: 0 goes ahead with the download, 1
    // cancels, and an empty optional stands for a prompt closed without an answer.
    std::optional<std::size_t> answer = 0;

    void SetUp() override {
        set_app(lumora_identity());
        // Static, so it outlives the fixture object that is rebuilt for each test. The folders
        // become models-0, models-1 and so on, and nothing installed by one test looks installed
        // to the next.
        static int round = 0;
        folder = suite_->scratch.path() / ("models-" + std::to_string(round++));
        catalogue.base_url = suite_->server->base("slow");
        catalogue.model = suite_->models;
        // The folder is handed over as a callback that reads the member at each call, so a test
        // can point the app at another folder halfway through. Several tests also edit the
        // catalogue after this call and rely on the services seeing the edit.
        install_models(test.app(),
                       shell::testing::served_model_services(
                           *suite_->server, [this] { return std::optional(folder); }, catalogue));
        // Records the message and detail joined by " | " before answering. The answer is read when
        // the prompt arrives, so a test may change it between two questions.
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

    // Asks for the model in the window; the answers land in `told`.
    void ask(pui::AnyWindowHandle window, std::string id, std::vector<bool>& told) {
        (void)window.update_any(test.app(), [&](pui::Window& w, pui::App& app) {
            ask_to_download_model(id, w, app,
                                  [&told](bool installed) { told.push_back(installed); });
        });
    }

    // Runs the UI loop, with its clock, while the downloads' threads work.
    template <class Done>
    void run_until(Done done) {
        ASSERT_TRUE(shell::testing::run_ui_until(test, done));
    }
    void run_downloads() { ASSERT_TRUE(shell::testing::run_ui_until_downloads_end(test)); }

    // Gives an empty string both when no toast host exists yet and when the host shows nothing.
    // Error toasts get an "error: " prefix, so comparing one string checks the kind and the words
    // together.
    std::string toast() {
        const auto* host = test.app().try_global<ui::ToastHost>();
        if (host == nullptr || !host->current) return "";
        return (host->current->error ? "error: " : "") + host->current->message;
    }
    // Counts what the registry's snapshot holds, which includes jobs that have ended, and gives 0
    // while no registry has been created.
    std::size_t jobs() {
        const Models& models = models_global(test.app());
        return models.jobs ? models.jobs->snapshot().size() : 0;
    }
};

TEST_F(ModelsOnTheUiThread, TwoWindowsAskingGetOneQuestion) {
    const auto first = open_window();
    const auto second = open_window();
    std::vector<bool> told_first, told_second;
    // Both windows ask before the loop runs, so the second request arrives while the first
    // question is still unanswered and has to join it.
    ask(first, "people", told_first);
    ask(second, "people", told_second);
    test.run_until_parked();
    ASSERT_EQ(prompts, std::vector<std::string>{
                           "Download the people finder? | 1 MB, once. It then works offline on "
                           "this computer, and nothing you open leaves it."});
    // Asking while the download runs asks nothing and hears its outcome.
    std::vector<bool> told_later;
    // The prompt has been answered by now and the slow download is still going, so this call joins
    // a running download instead of a pending question.
    ask(first, "people", told_later);
    run_downloads();
    EXPECT_EQ(prompts.size(), 1u);
    EXPECT_EQ(told_first, std::vector{true});
    EXPECT_EQ(told_second, std::vector{true});
    EXPECT_EQ(told_later, std::vector{true});
    EXPECT_EQ(toast(), "People finder is ready.");
    EXPECT_TRUE(mm::is_model_installed(folder, catalogue, "people"));
    // Installed now: no question, no call.
    std::vector<bool> told_after;
    ask(first, "people", told_after);
    test.run_until_parked();
    EXPECT_EQ(prompts.size(), 1u);
    // For an installed model the callback is not called at all, not even with true, so a caller
    // can't wait for it as a sign that the model is ready.
    EXPECT_TRUE(told_after.empty());
}

TEST_F(ModelsOnTheUiThread, CancelTellsEveryWindowFalse) {
    answer = 1;
    const auto first = open_window();
    const auto second = open_window();
    std::vector<bool> told_first, told_second;
    ask(first, "speech-base", told_first);
    ask(second, "speech-base", told_second);
    // Waits for the first window only. The second must have been told by the same moment, or the
    // check below fails.
    run_until([&] { return !told_first.empty(); });
    EXPECT_EQ(told_first, std::vector{false});
    EXPECT_EQ(told_second, std::vector{false});
    // Cancelling the question leaves no trace in the job registry, because a job is created only
    // once a download starts.
    EXPECT_EQ(jobs(), 0u);
    // A prompt closed without an answer counts as Cancel.
    answer.reset();
    std::vector<bool> told_again;
    ask(first, "speech-base", told_again);
    run_until([&] { return !told_again.empty(); });
    EXPECT_EQ(told_again, std::vector{false});
    // A cancel isn't remembered: the second request brought up a second question.
    EXPECT_EQ(prompts.size(), 2u);
}

TEST_F(ModelsOnTheUiThread, AModelNotMadeHereIsNeverOffered) {
    // Gives the first file of speech-base a platform that isn't the running one, which makes the
    // model unavailable here. The unknown id below must be treated the same way: no prompt and no
    // callback.
    catalogue.model[0].file[0].platform = "other";
    std::vector<bool> told;
    ask(open_window(), "speech-base", told);
    ask(open_window(), "no-such-model", told);
    test.run_until_parked();
    EXPECT_TRUE(prompts.empty());
    EXPECT_TRUE(told.empty());
}

// Until the catalogue gives a model's real address, sizes and digests, asking for it says so
// plainly and nothing is downloaded.
TEST_F(ModelsOnTheUiThread, AModelWhoseFilesAreNotHostedIsNotOffered) {
    // As long as a SHA-256 digest written in hex, so only its content marks the file as not
    // hosted.
    const std::string placeholder(64, '0');
    const struct {
        const char* what;
        std::function<void(mm::Catalogue&)> change;
    } cases[] = {
        {"the reserved domain", [](mm::Catalogue& c) { c.base_url = "https://models.invalid/x"; }},
        {"the model's placeholder digest",
         [&](mm::Catalogue& c) { c.model[1].file[0].sha256 = placeholder; }},
        {"the needed model's placeholder digest",
         [&](mm::Catalogue& c) { c.model[2].file[0].sha256 = placeholder; }},
    };
    // Address and models are put back before each case, so exactly one thing is wrong at a time
    // and a refusal can't come from the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        catalogue.base_url = suite_->server->base("slow");
        catalogue.model = suite_->models;
        c.change(catalogue);
        std::vector<bool> told;
        ask(open_window(), "people", told);
        test.run_until_parked();
        // The notice goes through the same prompt responder, which answers 0. That answer must not
        // be taken for consent to download.
        EXPECT_EQ(prompts, std::vector<std::string>{
                               "People finder is not available in this build | Its files are not "
                               "published yet, so this build cannot download it."});
        EXPECT_TRUE(told.empty());
        // Starts directly, without the question, to show that the start itself refuses too and
        // creates neither an entry nor a job.
        start_model_download("people", test.app());
        EXPECT_FALSE(model_download_running(test.app(), "people"));
        EXPECT_EQ(jobs(), 0u);
    }
}

// Each case compares the toast with the text stored in the download's entry. They differ on
// purpose: for "changed" the toast says in plain words that the file was thrown away, while the
// entry names whisper-base.bin and the checksum.
TEST_F(ModelsOnTheUiThread, FailuresAndTheirToasts) {
    struct Case {
        const char* mode;
        const char* toast;
        const char* failure;
    };
    const Case cases[] = {
        {"ok", "Quick speech model is ready.", nullptr},
        {"missing", "error: The download did not finish: download: the server answered 404",
         "download: the server answered 404"},
        {"changed", "error: The file arrived damaged and was thrown away. Try again.",
         "the model file whisper-base.bin does not match its checksum"},
    };
    for (const Case& c : cases) {
        catalogue.base_url = suite_->server->base(c.mode);
        if (std::string(c.mode) == "missing") catalogue.base_url += "/nowhere";
        start_model_download("speech-base", test.app());
        // True as soon as the start returns, before the UI loop has had a turn.
        EXPECT_TRUE(model_download_running(test.app(), "speech-base"));
        run_downloads();
        EXPECT_EQ(toast(), c.toast);
        EXPECT_FALSE(model_download_running(test.app(), "speech-base"));
        const Models& models = models_global(test.app());
        const auto entry = models.downloads.find("speech-base");
        // Success removes the entry, so a missing entry means done. The installed folder is then
        // deleted, since otherwise the next case would find the model already there.
        if (c.failure == nullptr) {
            EXPECT_EQ(entry, models.downloads.end());
            (void)mm::delete_model_folder(folder, "whisper-base");
        } else {
            ASSERT_NE(entry, models.downloads.end()) << c.mode;
            EXPECT_EQ(entry->second.kind, DownloadState::Kind::Failed);
            EXPECT_EQ(entry->second.text, c.failure);
        }
    }
}

TEST_F(ModelsOnTheUiThread, ASecondStartWhileOneRunsDoesNothing) {
    catalogue.base_url = suite_->server->base("nowhere");
    start_model_download("speech-base", test.app());
    start_model_download("speech-base", test.app());
    // The second start finds the first still under way and adds no job.
    EXPECT_EQ(jobs(), 1u);
    run_downloads();
    ASSERT_EQ(models_global(test.app()).downloads.at("speech-base").kind,
              DownloadState::Kind::Failed);
    // After a failure a start begins anew.
    catalogue.base_url = suite_->server->base("slow");
    start_model_download("speech-base", test.app());
    // The failed job stays in the registry beside the new one, which makes two.
    EXPECT_EQ(jobs(), 2u);
    EXPECT_TRUE(model_download_running(test.app(), "speech-base"));
    run_downloads();
    EXPECT_EQ(toast(), "Quick speech model is ready.");
}

TEST_F(ModelsOnTheUiThread, CancelLeavesNoEntryNoToastNoPartialFile) {
    std::vector<bool> told;
    ask(open_window(), "speech-best", told);
    test.run_until_parked();
    // Waits until some bytes have arrived, so that the cancel meets a download with partial data
    // to clean up. Progress is optional and may have no value yet, hence the check before reading
    // it.
    run_until([&] {
        const auto progress = model_download_progress(test.app(), "speech-best");
        return progress && *progress > 0.0f;
    });
    cancel_model_download("speech-best", test.app());
    run_downloads();
    EXPECT_EQ(told, std::vector{false});
    EXPECT_TRUE(models_global(test.app()).downloads.empty());
    EXPECT_EQ(toast(), "");
    // is_empty throws for a path that doesn't exist, so the .partial folder itself must remain and
    // only its contents must be gone.
    EXPECT_TRUE(fs::is_empty(folder / ".partial"));
}

// Two downloads share the registry's one event channel; each must still see its progress.
TEST_F(ModelsOnTheUiThread, TwoDownloadsAtOnceBothAdvance) {
    start_model_download("speech-best", test.app());
    start_model_download("people", test.app());
    // Set once and kept, because progress is no longer reported after a download ends and the two
    // may end at different times. Checking after the loop would be too late.
    bool both_moved = false;
    run_until([&] {
        const auto best = model_download_progress(test.app(), "speech-best");
        const auto people = model_download_progress(test.app(), "people");
        if (best && people && *best > 0.0f && *people > 0.0f) both_moved = true;
        // A running download holds a cancel handle, so an empty map means that both have ended.
        return models_global(test.app()).cancel_handles.empty();
    });
    EXPECT_TRUE(both_moved);
    EXPECT_TRUE(mm::is_model_installed(folder, catalogue, "speech-best"));
    EXPECT_TRUE(mm::is_model_installed(folder, catalogue, "people"));
}

TEST_F(ModelsOnTheUiThread, DamagedModelsAreNoticedOnceAndOfferedAgain) {
    start_model_download("people", test.app());
    run_downloads();
    // The runtime the people finder needs gets damaged in a fresh run's eyes: a new folder
    // copy, which the verified set has never seen.
    const fs::path copy = folder.string() + "-copy";
    fs::copy(folder, copy, fs::copy_options::recursive);
    const fs::path runtime = copy / "onnxruntime" / "1" / "onnxruntime.bin";
    // Opening for both reading and writing keeps the existing content, so only the first byte
    // changes and the size stays the same. Only the checksum can reveal the damage. The temporary
    // stream closes at the end of the statement, which puts the byte on disk before the check
    // below.
    std::fstream(runtime, std::ios::in | std::ios::out | std::ios::binary) << 'z';
    const auto paths = mm::model_paths_for_use(copy, catalogue, "people");
    ASSERT_FALSE(paths);
    EXPECT_EQ(paths.error().display(),
              "the model file onnxruntime.bin does not match its checksum");
    // The check removes the damaged runtime as well as reporting it, so what is left to do is
    // download it again.
    EXPECT_FALSE(fs::exists(copy / "onnxruntime"));
    // From here the app sees the damaged copy, through the folder callback given in SetUp.
    folder = copy;
    // The notice is given only the app, so a window has to be open for its question.
    open_window();
    test.app().update([](pui::App& app) {
        // The first call uses up the recorded failure and returns true. The second finds nothing
        // new and returns false, so one damaged model brings one toast and one question.
        EXPECT_TRUE(notify_model_failure("people", app));
        EXPECT_FALSE(notify_model_failure("people", app));
    });
    EXPECT_EQ(toast(),
              "error: A downloaded model was damaged on this computer and was removed. "
              "Download it again to use it.");
    test.run_until_parked();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_TRUE(prompts[0].starts_with("Download the people finder? | "));
    run_downloads();
    EXPECT_TRUE(mm::is_model_installed(folder, catalogue, "people"));
}

TEST_F(ModelsOnTheUiThread, DeletionRemovesEveryVersion) {
    // Two version folders lie side by side, so a deletion limited to one version would leave
    // whisper-base behind.
    for (const char* version : {"1", "0.9"}) {
        fs::create_directories(folder / "whisper-base" / version);
        base::test::write_file(folder / "whisper-base" / version / "f", "x");
    }
    delete_model("speech-base", test.app());
    EXPECT_FALSE(fs::exists(folder / "whisper-base"));
    delete_model("speech-base", test.app());  // nothing there: only a redraw
    delete_model("no-such-model", test.app());
}

// Models are listed in order of registration, repeated and unknown ids are dropped, and a needed
// model is added unless it is already there. For {"people", "onnx-runtime", "people"} the runtime
// is both needed and registered, yet appears once, after people.
TEST_F(ModelsOnTheUiThread, TheSettingsListFollowsRegistrationWithNeededModels) {
    struct Case {
        std::vector<std::string> registered;
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {{"speech-base", "speech-best", "people"},
         {"speech-base", "speech-best", "people", "onnx-runtime"}},
        {{"speech-base", "speech-base", "no-such-model"}, {"speech-base"}},
        {{"onnx-runtime", "people"}, {"onnx-runtime", "people"}},
        {{"people", "onnx-runtime", "people"}, {"people", "onnx-runtime"}},
    };
    for (const Case& c : cases) {
        // Registration adds to this list, so without clearing it each case would also see the ids
        // of the earlier ones.
        models_global(test.app()).registered.clear();
        for (const std::string& id : c.registered) register_model(test.app(), id);
        std::vector<std::string> listed;
        for (const mm::Model* model : settings_model_list(test.app())) listed.push_back(model->id);
        EXPECT_EQ(listed, c.listed);
    }
    // An app without install_models has no models global, and both queries must cope with that by
    // giving an empty list and false.
    pui::TestApp bare;
    EXPECT_TRUE(settings_model_list(bare.app()).empty());
    EXPECT_FALSE(model_download_running(bare.app(), "people"));
}

TEST_F(ModelsOnTheUiThread, TheGpuSettingIsKeptAndWritten) {
    EXPECT_TRUE(models_settings(test.app()));
    set_models_gpu(test.app(), false);
    EXPECT_FALSE(models_settings(test.app()));
    // Read straight after the setter without running the UI loop, so the file must be written
    // before set_models_gpu returns.
    EXPECT_EQ(base::test::read_file(folder / "settings.json"), R"({"gpu":false})");
}

}  // namespace
}  // namespace shell::ml
