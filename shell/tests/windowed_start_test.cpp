// The run step and the bootstrap on a test platform, with an editor that records what the
// shell asks of it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <future>

#include "base/testing/log_capture.hpp"
#include "base/testing/scratch_dir.hpp"
#include "counting_hooks.hpp"
#include "platform/kit/assets.hpp"
#include "platform/kit/components/root.hpp"
#include "platform/kit/init.hpp"
#include "platform/kit/shortcut_text.hpp"
#include "platform/kit/theme.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/test_app.hpp"
#include "platform/ui/test_window.hpp"
#include "shell/actions.hpp"
#include "shell/ai/session.hpp"
#include "shell/app.hpp"
#include "shell/lumora_identity.hpp"
#include "shell/main_window.hpp"
#include "shell/ml/models.hpp"
#include "shell/preference_updates.hpp"
#include "shell/settings/settings_window.hpp"
#include "shell/update/updates.hpp"
#include "shell/windowed/bootstrap.hpp"
#include "shell/windowed/shell_run.hpp"
#include "ui/i18n/language.hpp"
#include "ui/theme/app_assets.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "ui/theme/appearance.hpp"

namespace shell {
namespace {

namespace fs = std::filesystem;
namespace kit = platform::kit;
namespace pui = platform::ui;

using testing::CountingHooks;

// The root claims shell::Quit when told to, as a view that handles it would.
struct RecordedRoot {
    // Tracked by render and focused in open_root, which puts this root on the path of the actions
    // the window dispatches.
    pui::FocusHandle focus;
    // Read while the element tree is built, so a change has no effect until the view is notified
    // and drawn again.
    bool claims_quit = false;
    int claimed = 0;
    pui::AnyElement render(pui::Window&, pui::Context<RecordedRoot>& cx) {
        pui::Div root = pui::div().id("recorded-root").track_focus(focus).size_full();
        if (claims_quit) {
            // The handler holds a weak handle, so an element tree that still lives does not keep
            // the entity alive; the result of the update is dropped because a root that is gone
            // needs no count.
            const auto weak = cx.weak_entity();
            // Without this handler a Quit goes past the view to the application's own handling,
            // which calls the hooks. With it the action ends here and `claimed` goes up instead.
            root = std::move(root).on_action<Quit>([weak](const Quit&, pui::Window&, pui::App& a) {
                (void)weak.update(a, [](RecordedRoot& r, auto&) { ++r.claimed; });
            });
        }
        return root;
    }
};

// Stands in for the editor. The calls whose order matters go into `events` as text, while the
// values they bring are kept in fields of their own for the tests to compare.
struct RecordingEditor final : EditorApplication {
    // One object for the editor's whole life: hooks() gives out this same pointer, so a test can
    // compare identity with the installed hooks and read the counts afterwards.
    std::shared_ptr<CountingHooks> counting = std::make_shared<CountingHooks>();
    std::vector<std::string> events;
    std::vector<fs::path> start_paths;
    std::size_t start_slots = 0;
    std::vector<fs::path> opened;
    // Turned into one ShowAll binding each, in this order. The strings must be valid keystrokes,
    // because key_bindings() dereferences the parse result at once.
    std::vector<std::string> bindings{"ctrl-1", "ctrl-2"};
    // Empty until open_root has run; later changes to the view go through this handle.
    std::optional<pui::Entity<RecordedRoot>> root;

    std::shared_ptr<AppHooks> hooks() const override { return counting; }
    std::vector<pui::KeyBinding> key_bindings() const override {
        std::vector<pui::KeyBinding> out;
        for (const auto& keys : bindings)
            out.push_back(*pui::KeyBinding::create(keys, std::make_unique<ShowAll>()));
        return out;
    }
    std::shared_ptr<ai::ToolHost> tool_host() const override {
        return std::make_shared<ai::EmptyToolHost>();
    }
    // Keeps a handle to the new root before giving the view away, so tests can still reach the
    // entity once the window owns the view.
    pui::AnyView open_root(pui::Window& window, pui::App& app, RecentFiles) override {
        events.push_back("open_root");
        root = app.new_entity<RecordedRoot>(
            [](pui::Context<RecordedRoot>& cx) { return RecordedRoot{cx.new_focus_handle()}; });
        window.focus(app.read(*root).focus);
        return pui::AnyView(*root);
    }
    void start_up(pui::Window&, pui::App&, std::vector<document::RecoverySlot> slots,
                  std::vector<fs::path> paths) override {
        events.push_back("start_up");
        start_slots = slots.size();
        // The paths are taken over, not appended: they are those of the last start_up call, unlike
        // `opened`, which gathers every batch in order of arrival.
        start_paths = std::move(paths);
    }
    void open_paths(pui::App&, const std::vector<fs::path>& paths) override {
        opened.insert(opened.end(), paths.begin(), paths.end());
    }
    bool close_check(pui::Window&, pui::App&) override { return true; }
    // The text tells whether AI Connect was still on at the moment of the call. A plain "keep"
    // therefore proves that it was switched off earlier, which a check made after the quit could
    // not show.
    void keep_for_recovery(pui::App& app) override {
        events.push_back(ai::ai_connect_is_on(app) ? "keep (AI Connect on)" : "keep");
    }
};

// Each test gets its own scratch folder and test application, but nothing is started until it
// calls start(), so a test can prepare state first or call a single step without a running shell.
class WindowedStart : public ::testing::Test {
  protected:
    // The environment is shared by the whole process, so both folders are pointed into this test's
    // scratch folder, replacing what an earlier test left there.
    WindowedStart() {
        ::setenv("XDG_DATA_HOME", (scratch_ / "data").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", scratch_.path().c_str(), 1);
        set_app(lumora_identity());
        ui::set_ui_language(ui::UiLanguage::en);
        // This saver drops the text it is given, so preference changes in these tests reach no
        // file. A test that wants to see the text installs its own saver after start().
        install_preference_saver(std::make_shared<PreferenceSaver>([](const std::string&) {}),
                                 app());
    }
    // The interface language is state of the process, not of the application object; it is put
    // back so that a start which changed it cannot affect a later test.
    ~WindowedStart() override { ui::set_ui_language(ui::UiLanguage::en); }

    pui::App& app() { return test_.app(); }

    // Runs the run step with a loader that gives `settings`, or throws without them.
    void start(std::optional<StartupSettings> settings, std::vector<fs::path> paths = {}) {
        // The promise is fulfilled before the run step sees its future, so the settings are ready
        // at once and no thread is needed. In the failing case the exception is stored and thrown
        // again when the run step asks for the value.
        std::promise<StartupSettings> loader;
        if (settings)
            loader.set_value(std::move(*settings));
        else
            loader.set_exception(std::make_exception_ptr(std::runtime_error("loader panicked")));
        auto [quit_tx, quit_rx] = pui::unbounded<QuitRequest>();
        auto [files_tx, files_rx] = pui::unbounded<OpenedFiles>();
        // A copy of the sender stays in the fixture. The local one goes away when start() returns,
        // so this copy is what lets a test send files to the running shell.
        files_ = files_tx;
        RunInput input{.paths = std::move(paths),
                       .settings = loader.get_future(),
                       .quit_sender = std::move(quit_tx),
                       .quit_receiver = std::move(quit_rx),
                       .opened_files = std::move(files_rx),
                       .editor = editor_,
                       .exit_status = exit_status_,
                       .quit_cell = &cell_};
        // The run step gets the application inside an update. The input is moved in, but the
        // editor and the exit status are shared pointers, so the fixture still sees what happens
        // to them.
        app().update([&](pui::App& a) { run(std::move(input), a); });
        // Lets the tasks queued by the run step go on until none is ready, so that the checks
        // after start() see a settled state.
        test_.run_until_parked();
    }

    // Declared first and so destroyed last: the folder outlives the application, the editor and
    // everything else that may use it.
    base::test::ScratchDir scratch_;
    pui::TestApp test_{0, std::make_unique<ui::AppAssets>(kit::asset_source())};
    std::shared_ptr<RecordingEditor> editor_ = std::make_shared<RecordingEditor>();
    // Starts as success. A failed start sets it to 1, and a good one leaves it at 0.
    std::shared_ptr<int> exit_status_ = std::make_shared<int>(0);
    QuitRequestCell cell_;
    std::optional<pui::Sender<OpenedFiles>> files_;
};

TEST_F(WindowedStart, ALoaderThatFailedEndsTheProgramWithoutAWindow) {
    base::test::LogCapture log;
    start(std::nullopt);
    EXPECT_TRUE(app().windows().empty());
    EXPECT_EQ(*exit_status_, 1);
    EXPECT_EQ(test_.platform().quit_calls(), 1);
    // Not even open_root was called, so the failure is noticed before the editor is asked for
    // anything beyond what leaves no event.
    EXPECT_TRUE(editor_->events.empty());
    const auto records = log.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, spdlog::level::err);
    EXPECT_EQ(records[0].target, "shell::run");
    // The text is fixed: the exception's own message, "loader panicked", is not part of it.
    EXPECT_EQ(records[0].text, "startup failed");
}

TEST_F(WindowedStart, InstallsTheGlobalsAndOpensTheFirstWindowWithItsOptions) {
    base::test::LogCapture log;
    start(StartupSettings{});
    EXPECT_EQ(*exit_status_, 0);
    // Compares pointers, so it holds only for the very object the editor gave out, not for another
    // one with equal counts.
    EXPECT_EQ(app_hooks(app()), editor_->counting);
    EXPECT_TRUE(installed_preferences(app()));
    EXPECT_TRUE(app().has_global<update::UpdatesGlobal>());
    EXPECT_TRUE(ai::has_ai_session(app()));
    EXPECT_FALSE(ai::ai_connect_is_on(app()));
    EXPECT_TRUE(cell_.is_filled());

    ASSERT_EQ(app().windows().size(), 1u);
    ASSERT_TRUE(app().has_global<MainWindow>());
    EXPECT_EQ(app().global<MainWindow>().handle, app().windows()[0]);
    const auto& opened = test_.platform().opened_windows();
    ASSERT_EQ(opened.size(), 1u);
    const pui::PlatformWindowOptions& options = opened[0]->options();
    EXPECT_EQ(options.size, (pui::Size{1440, 900}));
    EXPECT_FALSE(options.origin);
    EXPECT_EQ(options.min_size, (pui::Size{1100, 700}));
    EXPECT_EQ(options.title, "Lumora");
    EXPECT_EQ(options.app_id, lumora_identity().bundle_id);
    EXPECT_TRUE(options.frameless);
    pui::Window* window = app().find_window(app().windows()[0].id());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->window_button_position(), (pui::Point{18, 17}));
    // The order is part of the check: the root view has to exist before the start-up step gets its
    // slots and paths.
    EXPECT_EQ(editor_->events, (std::vector<std::string>{"open_root", "start_up"}));

    bool started = false;
    // The time differs from run to run, so only the text on both sides of the number is compared.
    // Other records may be logged as well, so the loop looks for one match instead of a fixed
    // count.
    for (const auto& record : log.records())
        started |= record.target == "shell::run" && record.text.starts_with("started in ") &&
                   record.text.ends_with(" ms");
    EXPECT_TRUE(started);
}

TEST_F(WindowedStart, ThemesAreNamedAfterTheProgramAndEndWithTheCaret) {
    start(StartupSettings{});
    const kit::Theme& theme = kit::Theme::global(app());
    EXPECT_EQ(theme.light().name(), "Lumora");
    EXPECT_EQ(theme.dark().name(), "Lumora");
    EXPECT_EQ(theme.light().colour(kit::ThemeKey::Caret), *kit::parse_hex_colour("#d70a0f"));
    EXPECT_EQ(theme.dark().colour(kit::ThemeKey::Caret), *kit::parse_hex_colour("#cf3236"));
}

TEST_F(WindowedStart, TheSavedAppearanceIsShown) {
    StartupSettings settings;
    settings.preferences.appearance = ui::Appearance::Dark;
    start(std::move(settings));
    EXPECT_TRUE(kit::Theme::global(app()).is_dark());
    ASSERT_TRUE(app().has_global<ui::AppearanceSetting>());
    // The theme shows the result and this global holds the choice behind it; both have to follow
    // the saved preference.
    EXPECT_EQ(app().global<ui::AppearanceSetting>().appearance, ui::Appearance::Dark);
}

// The saved mode is the mode at the start, and the top bar's switch (the preference's change)
// turns it over and back; a start that left the saved "advanced" unapplied made the switch's
// first click a change to what the record already held, so nothing happened.
TEST_F(WindowedStart, TheSavedModeIsShownAndTheSwitchTurnsItOverAndBack) {
    StartupSettings settings;
    settings.preferences.advanced = true;
    start(std::move(settings));
    EXPECT_TRUE(ui::advanced_mode_enabled(app()));
    // The first change must go from on to off. Had the start left the mode off, the check above
    // would fail before this step could hide it.
    set_advanced_preference(false, app());
    EXPECT_FALSE(ui::advanced_mode_enabled(app()));
    set_advanced_preference(true, app());
    EXPECT_TRUE(ui::advanced_mode_enabled(app()));
}

// One program start: the run step over what the loader reads from `data_folder`, on a desktop
// that prefers `languages`, saving to the data folder.
class ProgramStart {
  public:
    explicit ProgramStart(const fs::path& data_folder, std::vector<std::string> languages = {}) {
        // Has to come before the load and the run step, because the language shown after the start
        // depends on this list when none is saved.
        test_.platform().set_preferred_languages(std::move(languages));
        std::promise<StartupSettings> loader;
        // The file is read here, in the constructor, so a test must write it before it creates the
        // object.
        loader.set_value(load_startup_settings(data_folder));
        // No folder is passed to the saver, so callers set XDG_DATA_HOME and the application
        // identity to match `data_folder`; otherwise a start would read one file and save to
        // another.
        install_preference_saver(data_folder_preference_saver(), app());
        auto [quit_tx, quit_rx] = pui::unbounded<QuitRequest>();
        auto [files_tx, files_rx] = pui::unbounded<OpenedFiles>();
        app().update([&](pui::App& a) {
            run({.paths = {},
                 .settings = loader.get_future(),
                 .quit_sender = std::move(quit_tx),
                 .quit_receiver = std::move(quit_rx),
                 .opened_files = std::move(files_rx),
                 .editor = std::make_shared<RecordingEditor>(),
                 .quit_cell = &cell_},
                a);
        });
        test_.run_until_parked();
    }
    pui::App& app() { return test_.app(); }

  private:
    pui::TestApp test_{0, std::make_unique<ui::AppAssets>(kit::asset_source())};
    QuitRequestCell cell_;
};

TEST(WindowedStartLanguage, TheSavedLanguageOrTheDesktopsFirstOffered) {
    // A null means no saved choice. With "ja-JP" and "sk" the first is not offered, so Slovak is
    // shown; with "ja-JP" alone English is the fallback; a saved "ro" wins over a desktop that
    // prefers Hungarian.
    const struct {
        const char* file_language;  // the "language" value in preferences.json
        std::vector<std::string> desktop;
        ui::UiLanguage shown;
    } rows[] = {
        {"null", {"hu-HU", "de-DE"}, ui::UiLanguage::hu},
        {"null", {"ja-JP", "sk"}, ui::UiLanguage::sk},
        {"null", {"ja-JP"}, ui::UiLanguage::en},
        {"\"ro\"", {"hu-HU"}, ui::UiLanguage::ro},
        {"\"de\"", {"hu-HU"}, ui::UiLanguage::de},
    };
    for (const auto& row : rows) {
        // A fresh folder for each row, so no preferences from the row before can be read.
        base::test::ScratchDir scratch;
        ::setenv("XDG_DATA_HOME", (scratch / "data").c_str(), 1);
        const fs::path folder = scratch / "data" / std::string(lumora_identity().bundle_id);
        fs::create_directories(folder);
        base::test::write_file(folder / "preferences.json",
                               std::string("{\"language\": ") + row.file_language + "}");
        set_app(lumora_identity());
        ProgramStart started(folder, row.desktop);
        EXPECT_EQ(ui::ui_language(), row.shown) << row.file_language << " " << row.desktop[0];
        // Without this the next row would begin in the language of this one, and could pass
        // although its own start had set nothing.
        ui::set_ui_language(ui::UiLanguage::en);
    }
}

TEST_F(WindowedStart, KeyBindingsComeInOrderAfterTheKits) {
    start(StartupSettings{});
    const auto bindings = app().keymap().bindings();
    // Asked from the kit instead of written as a number, so the test holds when the kit gains or
    // loses bindings.
    const std::size_t kit_count = kit::key_bindings().size();
    // Five bindings come from the shell and two from the recording editor. The check stops the
    // test here, before the loops below rely on that layout.
    ASSERT_EQ(bindings.size(), kit_count + 5 + 2);
    std::vector<std::string> shown;
    for (std::size_t i = kit_count; i < bindings.size(); ++i)
        shown.push_back(std::string(bindings[i].action().name()) + " " +
                        kit::shortcut_text(bindings[i].keystroke()));
    EXPECT_EQ(shown, (std::vector<std::string>{"shell::OpenSettings Ctrl+,",
                                               "shell::CloseDocument Ctrl+W", "shell::Quit Ctrl+Q",
                                               "shell::Minimize Ctrl+M", "shell::Hide Ctrl+H",
                                               "shell::ShowAll Ctrl+1", "shell::ShowAll Ctrl+2"}));
    // A binding without a predicate is not tied to a key context, so these shortcuts do not depend
    // on which view has the focus.
    for (std::size_t i = kit_count; i < bindings.size(); ++i)
        EXPECT_FALSE(bindings[i].predicate()) << i;
}

TEST_F(WindowedStart, QuitRunsTheHooksOnlyWhenNoViewHandledIt) {
    start(StartupSettings{});
    pui::Window* window = app().find_window(app().windows()[0].id());
    ASSERT_TRUE(window && editor_->root);
    // Draws the window, so that the root's focus and its action handlers are in place when the
    // action is dispatched.
    pui::TestWindow(test_, app().windows()[0]).settle();
    window->dispatch_action(Quit{});
    test_.run_until_parked();
    EXPECT_EQ(editor_->counting->quits, 1);
    (void)editor_->root->downgrade().update(app(), [](RecordedRoot& r, auto& cx) {
        r.claims_quit = true;
        // The Quit handler is added during render. Without this notification the old tree would
        // stay, the second Quit would reach the hooks and `quits` would become 2.
        cx.notify();
    });
    pui::TestWindow(test_, app().windows()[0]).settle();
    window->dispatch_action(Quit{});
    test_.run_until_parked();
    // Still 1 from the first Quit: the second was counted by the view alone.
    EXPECT_EQ(editor_->counting->quits, 1);
    EXPECT_EQ(app().read(*editor_->root).claimed, 1);
}

TEST_F(WindowedStart, CheckForUpdatesRunsOncePerDispatch) {
    start(StartupSettings{});
    // Answers a prompt at once with its first button, so the update check does not stay waiting
    // for a user who is not there.
    test_.platform().set_prompt_responder(
        [](const pui::PromptRequest&) { return std::optional<std::size_t>(0); });
    EXPECT_TRUE(app().dispatch_app_action(CheckForUpdates{}));
    test_.run_until_parked();
    // A handler registered twice would show a second prompt for the same action.
    EXPECT_EQ(test_.platform().native_prompts().size(), 1u);
}

TEST_F(WindowedStart, ModelIdsAreAddedOnce) {
    // Registered before the start, so it keeps the first place and the start puts the speech
    // models behind it.
    ml::register_model(app(), "people");
    start(StartupSettings{});
    EXPECT_EQ(ml::models_global(app()).registered,
              (std::vector<std::string>{"people", "speech-base", "speech-small", "speech-best"}));
    register_app_models(app());
    // The second registration meets ids that are already there, so the count stays at four.
    EXPECT_EQ(ml::models_global(app()).registered.size(), 4u);
}

TEST_F(WindowedStart, ToggleAiConnectTwiceLeavesItOffAndItsSettingsOpenTheirPage) {
    start(StartupSettings{});
    EXPECT_TRUE(app().dispatch_app_action(ToggleAiConnect{}));
    // The state is read only after the tasks started by the toggle have settled; the second toggle
    // then begins from a finished first one.
    test_.run_until_parked();
    EXPECT_TRUE(ai::ai_connect_is_on(app()));
    EXPECT_TRUE(app().dispatch_app_action(ToggleAiConnect{}));
    test_.run_until_parked();
    EXPECT_FALSE(ai::ai_connect_is_on(app()));

    EXPECT_TRUE(app().dispatch_app_action(AiConnectSettings{}));
    test_.run_until_parked();
    const auto* settings = app().try_global<settings::SettingsWindow>();
    ASSERT_TRUE(settings);
    EXPECT_EQ(app().read(*settings->view.upgrade()).page, settings::SettingsPage::ai_connect());
}

TEST_F(WindowedStart, QuitDutiesStopAiConnectThenKeepTheWork) {
    start(StartupSettings{});
    // Switched on first, because otherwise "keep" would be recorded in whichever order the quit
    // duties ran.
    ai::set_ai_connect_on(app(), true);
    ASSERT_TRUE(ai::ai_connect_is_on(app()));
    app().quit();
    // Checked straight after quit(), with no tasks run in between: the duties have to be finished
    // when that call returns.
    EXPECT_EQ(editor_->events.back(), "keep");
    EXPECT_EQ(test_.platform().quit_calls(), 1);
}

// A logout that allows no questions may end the process without the quit duties: the work is
// kept first.
TEST_F(WindowedStart, ASessionEndWithoutQuestionsKeepsTheWork) {
    start(StartupSettings{});
    test_.platform().end_session();
    // No queued task is run after the session end, so the work must have been kept within the call
    // itself.
    EXPECT_EQ(editor_->events.back(), "keep");
}

TEST_F(WindowedStart, AFirstWindowThatCannotOpenIsLoggedAndEndsTheProgram) {
    base::test::LogCapture log;
    int status = 0;
    // The failure step is called directly, without start(), so the status and the single log
    // record below come from it alone.
    first_window_failed(pui::UiError::WindowNotFound, status, app());
    EXPECT_EQ(status, 1);
    EXPECT_EQ(test_.platform().quit_calls(), 1);
    const auto records = log.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, spdlog::level::err);
    EXPECT_EQ(records[0].target, "shell::run");
    EXPECT_EQ(records[0].text, "the first window could not be opened: window not found");
}

TEST_F(WindowedStart, StartUpPathsGoToTheStartUpStepAndLaterFilesToTheEditor) {
    const fs::path a = scratch_ / "a.mov", b = scratch_ / "b c.vproj";
    // Makes the later check on `files_` show that start() has set it.
    files_.reset();
    start(StartupSettings{}, {a});
    EXPECT_EQ(editor_->start_paths, (std::vector<fs::path>{a}));
    ASSERT_TRUE(files_);
    // The URLs are percent-decoded, so "b%20c.vproj" arrives as "b c.vproj". They keep the order
    // given here, and `a` is passed on although it was already a start-up path.
    forward_opened_file_urls(
        std::vector<std::string>{"file://" + (scratch_.path() / "b%20c.vproj").string(),
                                 "file://" + a.string()},
        *files_);
    test_.run_until_parked();
    EXPECT_EQ(editor_->opened, (std::vector<fs::path>{b, a}));
}

// However the program ends, a preference changed just before is in the file: the background
// job that would write it never runs here, as a queue dropped at the end never runs it.
class PreferencesAtTheEnd : public WindowedStart {
  protected:
    // The texts written when `end` follows a change at once.
    std::vector<std::string> written_when(const std::function<void()>& end) {
        // Shared with the saver's lambda, which the application may keep and call after this
        // function has returned; the caller gets a copy of the texts written up to then.
        auto written = std::make_shared<std::vector<std::string>>();
        start(StartupSettings{});
        // Installed after the start, so the list holds nothing the start itself may have saved.
        install_preference_saver(
            std::make_shared<PreferenceSaver>(
                [written](const std::string& text) { written->push_back(text); }),
            app());
        next_ = Preferences::global_or_default(app());
        // Flipping a value makes sure that the new record differs from the current one, whatever
        // the default is, so there is a change to save.
        next_.snap = !next_.snap;
        update_preferences(installed_preferences(app()), std::make_shared<const Preferences>(next_),
                           app());
        // Follows the change with no run_until_parked() between them. Running the queue here would
        // let the background write do the work that the ending has to do.
        end();
        return *written;
    }
    // One text exactly, so a second write at the end fails the test too. It reads `next_`, so it
    // has to be called after written_when().
    std::vector<std::string> expected() const { return {preferences_file_text(next_)}; }
    Preferences next_;
};

TEST_F(PreferencesAtTheEnd, Quit) {
    const auto written = written_when([&] { app().quit(); });
    EXPECT_EQ(written, expected());
}

TEST_F(PreferencesAtTheEnd, Terminate) {
    const auto written = written_when([&] { EXPECT_TRUE(test_.platform().request_terminate()); });
    EXPECT_EQ(written, expected());
}

TEST_F(PreferencesAtTheEnd, SessionEndWithoutQuestions) {
    const auto written = written_when([&] { test_.platform().end_session(); });
    EXPECT_EQ(written, expected());
}

// The UI library's recent colours, read from and written to the real preferences file of the
// data folder, across program starts.
class RecentColoursAcrossRuns : public ::testing::Test {
  protected:
    RecentColoursAcrossRuns() {
        ::setenv("XDG_DATA_HOME", (scratch_ / "data").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", scratch_.path().c_str(), 1);
        set_app(lumora_identity());
        // The tests write the preferences file before any program has started, so its folder must
        // exist already.
        fs::create_directories(folder());
    }
    ~RecentColoursAcrossRuns() override { ui::set_ui_language(ui::UiLanguage::en); }

    // Built as the data home followed by the bundle id, the place where the data folder's saver
    // has to write for the next start to find the file.
    fs::path folder() const { return scratch_ / "data" / std::string(lumora_identity().bundle_id); }
    fs::path file() const { return folder() / std::string(kPreferencesFileName); }

    base::test::ScratchDir scratch_;
};

// Makes a filled slot; an empty one is std::nullopt, so black, rgb(0, 0, 0), remains a colour.
constexpr ui::ColourSlot rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return std::array<std::uint8_t, 3>{r, g, b};
}

TEST_F(RecentColoursAcrossRuns, TheStoreLoadsTheSixSlotsOfTheFileOrTheDefaults) {
    // A null inside a full list keeps its place as an empty slot. A list of the wrong length (five
    // slots) or with a broken colour (two channels) is dropped as a whole, and the defaults are
    // loaded.
    const struct {
        const char* slots;  // the "recent_colors" value in preferences.json
        ui::RecentColours loaded;
    } rows[] = {
        {"[[255, 0, 17], null, [0, 0, 0], [1, 2, 3], null, [10, 20, 30]]",
         {rgb(255, 0, 17), std::nullopt, rgb(0, 0, 0), rgb(1, 2, 3), std::nullopt,
          rgb(10, 20, 30)}},
        {"[null, null, null, null, null, [9, 9, 9]]",
         {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, rgb(9, 9, 9)}},
        {"[[1, 2, 3], null, null, null, null]", {}},
        {"[[255, 0], null, null, null, null, null]", {}},
    };
    for (const auto& row : rows) {
        base::test::write_file(file(), std::string("{\"recent_colors\": ") + row.slots + "}");
        ProgramStart started(folder());
        EXPECT_EQ(ui::load_recent_colours(started.app()), row.loaded) << row.slots;
    }
}

TEST_F(RecentColoursAcrossRuns, ColoursSavedJustBeforeQuittingAreThereAtTheNextStart) {
    // The file starts with another setting beside the colours, so the test also shows that saving
    // colours leaves `snap` as it was read.
    base::test::write_file(
        file(), R"({"snap": false, "recent_colors": [[1, 1, 1], null, null, null, null, null]})");
    const ui::RecentColours saved{rgb(200, 10, 0), rgb(0, 128, 255), std::nullopt,
                                  rgb(1, 1, 1),    std::nullopt,     rgb(255, 255, 255)};
    {
        // The first program lives in its own block, so it is gone before the file is read and the
        // next start begins; nothing can pass between the two except through the file.
        ProgramStart first(folder());
        ui::save_recent_colours(saved, first.app());
        // The new colours can be read back at once, before anything has been written.
        EXPECT_EQ(ui::load_recent_colours(first.app()), saved);
        // The background write never runs: only the quit's flush can write the file.
        first.app().quit();
    }
    // Reads the file apart from any program, so a wrong write is told from a wrong load at the
    // next start.
    const auto read = read_preferences_text(base::test::read_file(file()));
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->recent_colors, saved);
    EXPECT_FALSE(read->snap);

    ProgramStart next(folder());
    EXPECT_EQ(ui::load_recent_colours(next.app()), saved);
    EXPECT_FALSE(Preferences::global_or_default(next.app()).snap);
}

}  // namespace
}  // namespace shell
