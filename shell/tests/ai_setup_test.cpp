// The AI Connect setup actions and page: statuses, Set Up and Remove on real files in a scratch
// folder, the temporary-place check, the copied settings and what the page shows.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "base/testing/command_run.hpp"
#include "base/testing/log_capture.hpp"
#include "base/testing/scratch_dir.hpp"
#include "platform/ui/test_platform.hpp"
#include "shell/ai/setup.hpp"
#include "shell/app.hpp"
#include "shell/lumora_identity.hpp"
#include "shell/settings/ai_connect_page.hpp"
#include "ui/i18n/language.hpp"
#include "widget_window.hpp"

namespace shell::ai {
namespace {

namespace fs = std::filesystem;
namespace pui = platform::ui;
namespace wt = ui::widgets::testing;
using namespace std::chrono_literals;
using Kind = AssistantStatus::Kind;

TEST(CheckTranslocation, TemporaryPlaces) {
    base::test::ScratchDir dir;
    fs::create_directories(dir / "real");
    // A link to `real`, so the same folder has two spellings. The case that uses it passes only if
    // the paths are resolved before they are compared.
    fs::create_symlink(dir / "real", dir / "link");
    fs::create_directories(dir / "build" / "app");
    // An empty CMakeCache.txt is enough: its presence, not its content, marks a build folder.
    base::test::write_file(dir / "build" / "CMakeCache.txt", "");
    fs::create_directories(dir / "prefix" / "bin");
    const struct {
        fs::path program;
        // Without a value, /tmp counts as the temporary folder. A value takes its place: with
        // /scratch given, a program in /tmp no longer counts. The scratch cases that name a
        // missing folder do so to keep their own location from deciding the result.
        std::optional<std::string> tmpdir;
        bool temporary;
    } cases[] = {
        {"/usr/bin/lumora", std::nullopt, false},
        {"/tmp/lumora", std::nullopt, true},
        {"/tmpfoo/lumora", std::nullopt, false},
        {"/var/x/AppTranslocation/y/lumora", std::nullopt, true},
        {"/Volumes/Lumora/lumora", std::nullopt, true},
        {"/media/u/stick/lumora", std::nullopt, true},
        {"/run/media/u/stick/lumora", std::nullopt, true},
        {"/home/u/Apps/.mount_LumoraXy/usr/bin/lumora", std::nullopt, true},
        {"/scratch/lumora", "/scratch", true},
        {"/tmp/lumora", "/scratch", false},
        // The temporary folder reached through a link.
        {dir / "real" / "lumora", (dir / "link").string(), true},
        // A build folder, however deep the program sits in it; an installed copy.
        {dir / "build" / "app" / "lumora", "/nonexistent-tmp", true},
        {dir / "build" / "lumora", "/nonexistent-tmp", true},
        {dir / "prefix" / "bin" / "lumora", "/nonexistent-tmp", false},
    };
    // The match is on whole path parts: /tmp/lumora is temporary but /tmpfoo/lumora is not.
    for (const auto& c : cases)
        EXPECT_EQ(check_translocation(c.program, {c.tmpdir}), c.temporary) << c.program;
}

TEST(CopySettings, ThePathIsQuotedSoAShellRunsNothing) {
    base::test::ScratchDir dir;
    // Spaces, a single quote, $(...) and backticks in one path: the quote would end a plainly
    // quoted word early, and the other two would run commands outside single quotes.
    const fs::path odd = dir / "it's $(touch pwned) `touch pwned2`" / "lumora";
    const std::string text = copy_settings_text({"corvale-vantor", odd});
    EXPECT_TRUE(text.starts_with("{\n  \"mcpServers\": {\n    \"corvale-vantor\": {\n"));
    EXPECT_NE(text.find("\n\nCodex, in ~/.codex/config.toml:\n[mcp_servers.corvale-vantor]\n"),
              std::string::npos);
    const std::string marker = "claude mcp add corvale-vantor -- ";
    const std::size_t at = text.find(marker);
    ASSERT_NE(at, std::string::npos);
    const std::size_t end = text.find('\n', at);
    // Takes what stands between the marker and the end of that line, which is the quoted path
    // followed by the flag.
    std::string line = text.substr(at + marker.size(), end - at - marker.size());
    ASSERT_TRUE(line.ends_with(" --mcp"));
    // " --mcp" is six characters long, counting the space; what remains is the quoted path alone.
    line.resize(line.size() - 6);
    // The shell hands the quoted path back as one word and runs nothing in it.
    const auto run =
        base::test::run_command("cd '" + dir.path().string() + "' && printf %s " + line);
    // If the path broke into several words, printf would repeat its format for each and lose the
    // spaces between them, so equality proves it stayed one word.
    EXPECT_EQ(run.output, odd.string());
    // The command changed into the scratch folder first, so a `touch` that did run would leave its
    // file where these checks look.
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_FALSE(fs::exists(dir / "pwned2"));
}

class Setup : public ::testing::Test {
  public:
    Setup() {
        set_app(lumora_identity());
        fs::create_directories(program_.parent_path());
        // An empty file is enough, as the tests only need the path and do not run the program.
        base::test::write_file(program_, "");
        SessionSettings settings;
        settings.paths = [folder = dir_ / "ai"] {
            return std::optional(AiConnectPaths{folder, folder / "secret", folder / "ai.sock"});
        };
        // This closure and the two after it read the fixture's members when asked, so a test can
        // change `folders_`, `program_` or `tmpdir_` after the session exists and the change takes
        // effect.
        settings.assistant_folders = [this] { return std::optional(folders_); };
        settings.server = [this] {
            return std::optional(AssistantServerEntry{"corvale-vantor", program_});
        };
        settings.temporary_places = [this] { return TemporaryPlaces{tmpdir_}; };
        // The window draws the real settings page, built again from ai_connect_groups on each
        // redraw.
        window_.emplace(wt::open_tree(widgets_, {760, 900}, [](pui::Window& w, pui::App& a) {
            return pui::AnyElement(
                pui::div().flex_col().children(settings::ai_connect_groups(w, a)));
        }));
        // There is no tool host, because these tests send no tool calls.
        session_ = Session::create(app(), nullptr, std::move(settings));
        window_->settle();
    }
    // Turned off while the members the settings closures refer to are still alive.
    ~Setup() override { set_ai_connect_on(app(), false); }

    pui::App& app() { return widgets_.app(); }
    Session& session() { return const_cast<Session&>(app().read(*session_)); }
    std::vector<AssistantRow> statuses() {
        std::vector<AssistantRow> rows;
        // Goes through update() because reading the statuses may also renew the ones the session
        // remembers.
        app().update(*session_, [&](Session& s, pui::Context<Session>& cx) {
            rows = current_assistant_statuses(s, cx);
        });
        return rows;
    }
    // `install` true is the page's Set Up, false is its Remove; the outcome is left as text in the
    // session's `setup_note`.
    void set_up(Assistant assistant, bool install) {
        app().update(*session_, [&](Session& s, pui::Context<Session>& cx) {
            set_up_assistant(s, assistant, install, cx);
        });
    }
    void refresh() {
        // Files, the test clock and the fixture's members change without telling the window, so a
        // redraw has to be asked for before the page is looked at.
        window_->window().refresh();
        window_->settle();
    }
    bool shows(std::string_view text) {
        const auto all = wt::drawn_texts(*window_);
        // Matches a whole drawn text, not a part of one, so "Set up" is not found inside a longer
        // sentence.
        return std::find(all.begin(), all.end(), text) != all.end();
    }

    // Declared before `program_` and `folders_`, whose initial values are built from it.
    base::test::ScratchDir dir_;
    fs::path program_ = dir_ / "bin" / "lumora";
    AssistantFolders folders_{dir_ / "config", dir_ / "codex"};
    // Names a folder that does not exist, so the scratch folder does not count as temporary even
    // if it lies under /tmp. Tests that want a temporary place set this to the scratch folder.
    std::optional<std::string> tmpdir_ = "/nonexistent-tmp";
    wt::WidgetApp widgets_;
    std::optional<pui::TestWindow> window_;
    std::optional<pui::Entity<Session>> session_;
};

TEST_F(Setup, StatusesAreCheckedAtMostEveryThreeSeconds) {
    EXPECT_EQ(statuses(),
              (std::vector<AssistantRow>{{Assistant::ClaudeDesktop, {Kind::NotFound, {}}},
                                         {Assistant::Codex, {Kind::NotFound, {}}}}));
    fs::create_directories(folders_.codex);
    // The folder is there by now, but the answer from less than three seconds ago is given again.
    // After the clock moves by 3 seconds the disk is read anew, and a folder without a settings
    // file counts as not set up.
    EXPECT_EQ(statuses()[1].status.kind, Kind::NotFound);
    widgets_.test.advance_clock(3s);
    EXPECT_EQ(statuses()[1].status.kind, Kind::NotSetUp);
}

TEST_F(Setup, SetUpWritesAPrivateFileAndRemoveTakesTheEntryOut) {
    base::test::LogCapture logs;
    // The assistant's folder does not exist yet, so this has to create both the folder and the
    // file.
    set_up(Assistant::Codex, true);
    EXPECT_EQ(session().setup_note, "Done. Restart Codex to finish.");
    const fs::path file = folders_.codex / "config.toml";
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // There was no earlier file, so there is nothing to back up. The removal below changes an
    // existing file and does leave a backup.
    EXPECT_FALSE(fs::exists(folders_.codex / "config.toml.corvale-vantor.bak"));
    EXPECT_EQ(statuses()[1].status.kind, Kind::SetUp);

    set_up(Assistant::Codex, false);
    EXPECT_EQ(session().setup_note, "Removed. Restart Codex to finish.");
    EXPECT_TRUE(fs::exists(folders_.codex / "config.toml.corvale-vantor.bak"));
    // The clock has not moved since the status read above, so a change made through the session
    // must show without waiting out the three seconds.
    EXPECT_EQ(statuses()[1].status.kind, Kind::NotSetUp);
    // Removing what is not there succeeds and writes nothing.
    set_up(Assistant::ClaudeDesktop, false);
    EXPECT_EQ(session().setup_note, "Removed. Restart Claude Desktop to finish.");
    // Even the folder must not appear when there was no entry to remove.
    EXPECT_FALSE(fs::exists(folders_.config));

    fs::create_directories(folders_.config / "Claude");
    // Valid JSON, but an array where an object is needed, so there is no place to add the entry
    // and the set-up has to fail.
    base::test::write_file(folders_.config / "Claude" / "claude_desktop_config.json", "[]");
    set_up(Assistant::ClaudeDesktop, true);
    EXPECT_EQ(session().setup_note,
              "The settings of Claude Desktop could not be changed. They were left as they were.");
    const auto records = logs.records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().target, "shell::ai::page");
    // The note on the page stays general, while the log record also gives the path.
    EXPECT_TRUE(records.back().text.starts_with("AI Connect setup for Claude Desktop failed: " +
                                                (folders_.config / "Claude").string()));
}

TEST_F(Setup, ATemporaryPlaceWritesNothingButRemoveStillWorks) {
    // The program lies inside the scratch folder, so naming that folder as the temporary one makes
    // its place temporary.
    tmpdir_ = dir_.path().string();
    set_up(Assistant::Codex, true);
    EXPECT_TRUE(session().setup_note->starts_with(
        "Lumora is running from a build folder or another place that will not last."));
    // The refusal comes before anything is written: the folder that set-up would have made is
    // missing.
    EXPECT_FALSE(fs::exists(folders_.codex));
    set_up(Assistant::Codex, false);
    EXPECT_EQ(session().setup_note, "Removed. Restart Codex to finish.");
}

TEST_F(Setup, ThePageShowsTheSessionAndTheAssistants) {
    using settings::ai_connect_status_text;
    EXPECT_EQ(ai_connect_status_text(session()), "Off");
    // Set directly because only the wording is under test; it is put back below so the page later
    // shows the plain off state.
    session().start_failed = true;
    EXPECT_EQ(ai_connect_status_text(session()),
              "AI Connect could not start. Try again, or restart Lumora.");
    session().start_failed = false;

    fs::create_directories(folders_.codex);
    fs::create_directories(folders_.config / "Claude");
    // A lone brace is broken JSON, which gives the unreadable status. The other assistant has a
    // folder but no file and so reads as not set up.
    base::test::write_file(folders_.config / "Claude" / "claude_desktop_config.json", "{");
    // The page may already have read the statuses when the fixture drew it, so the clock must pass
    // the three seconds for the new files to be seen.
    widgets_.test.advance_clock(3s);
    refresh();
    EXPECT_TRUE(shows("Off"));
    EXPECT_TRUE(shows("Its settings file could not be read"));
    EXPECT_TRUE(shows("Not set up yet"));
    EXPECT_TRUE(wt::has_node(*window_, "ai-setup-codex-true"));
    // An unreadable file gets neither button, since both Set Up and Remove would have to rewrite
    // it.
    EXPECT_FALSE(wt::has_node(*window_, "ai-setup-claude-true"));
    EXPECT_FALSE(wt::has_node(*window_, "ai-setup-claude-false"));
    EXPECT_FALSE(wt::has_node(*window_, "ai-ask-again"));

    EXPECT_EQ(pui::dump_accessible_text(wt::find_node(window_->dump(), "ai-connect-session"),
                                        "label"),
              "On for this session");
    wt::click(*window_, "ai-connect-session");
    refresh();
    EXPECT_TRUE(ai_connect_is_on(app()));
    EXPECT_TRUE(shows("Waiting for an assistant"));
    app().update(*session_, [](Session& s, pui::Context<Session>& cx) {
        // Four connections, two of them with the same name; the page lists each name once, as
        // checked below.
        for (auto [n, name] : {std::pair{1, "Claude"}, {2, "Codex"}, {3, "Claude"}, {4, "Zed"}})
            handle_session_event(s, {SessionEvent::Connected{name, static_cast<uint64_t>(n)}}, cx);
        // Grants the allowance directly, with no dialog. That is enough for the page to show its
        // notice and the button that takes it back.
        s.allowed_connections.insert(2);
    });
    refresh();
    EXPECT_TRUE(shows("Connected: Claude, Codex, Zed"));
    EXPECT_TRUE(shows("Changes are allowed without asking until the end of this session."));
    wt::click(*window_, "ai-ask-again");
    refresh();
    EXPECT_FALSE(any_allowed(app()));
    EXPECT_FALSE(wt::has_node(*window_, "ai-ask-again"));

    wt::click(*window_, "ai-setup-codex-true");
    refresh();
    EXPECT_TRUE(shows("Done. Restart Codex to finish."));
    EXPECT_TRUE(shows("Set up"));
    EXPECT_TRUE(wt::has_node(*window_, "ai-setup-codex-false"));

    wt::click(*window_, "ai-copy-settings");
    refresh();
    EXPECT_TRUE(shows("Copied"));
    // Reads the test platform's clipboard, not the one of the machine running the test.
    const auto copied = widgets_.test.platform().read_clipboard_text();
    ASSERT_TRUE(copied);
    // The path is put in single quotes even though this one may hold nothing that needs them.
    EXPECT_NE(copied->find("claude mcp add corvale-vantor -- '" + program_.string() + "' --mcp"),
              std::string::npos);

    wt::click(*window_, "ai-connect-session");
    refresh();
    EXPECT_FALSE(ai_connect_is_on(app()));
}

TEST_F(Setup, AnEntryForAnotherCopyOffersRemoveAndUpdate) {
    fs::create_directories(folders_.codex);
    // The entry has the right name but points to a different program, so it is neither missing nor
    // up to date: it can be removed, or written again for this copy.
    base::test::write_file(folders_.codex / "config.toml",
                           "[mcp_servers.corvale-vantor]\ncommand = \"/elsewhere/lumora\"\n");
    refresh();
    EXPECT_TRUE(shows("Set up for Lumora in another folder"));
    EXPECT_TRUE(wt::has_node(*window_, "ai-setup-codex-false"));
    EXPECT_TRUE(wt::has_node(*window_, "ai-setup-codex-true"));
    tmpdir_ = dir_.path().string();
    // Lets the remembered status lapse, so the page judges the program's place again.
    widgets_.test.advance_clock(3s);
    refresh();
    EXPECT_TRUE(wt::has_node(*window_, "ai-setup-codex-false"));
    // Updating would write a path that will not last, so only Remove is left.
    EXPECT_FALSE(wt::has_node(*window_, "ai-setup-codex-true"));
}

// Run from its build folder, the page says in every language how to install the program and
// how the assistants' settings will name it; an installed copy shows no such note.
TEST_F(Setup, ThePageTellsABuildFolderHowToInstall) {
    // A long note may be drawn as several lines, and joining them loses the spaces at the breaks.
    // Dropping all spaces from both sides makes the comparison independent of where the text
    // wraps.
    const auto squeezed = [](std::string text) {
        std::erase(text, ' ');
        return text;
    };
    const auto page_text = [&] {
        std::string all;
        for (const std::string& line : wt::drawn_texts(*window_)) all += line;
        return squeezed(all);
    };
    const fs::path build = dir_ / "build";
    fs::create_directories(build / "app");
    // Marks the folder above the program as a build folder; the program itself sits one level
    // deeper, in `app`.
    base::test::write_file(build / "CMakeCache.txt", "");
    base::test::write_file(build / "app" / "lumora", "");
    const fs::path installed = dir_ / "prefix" / "bin" / "lumora";
    fs::create_directories(installed.parent_path());
    base::test::write_file(installed, "");
    // Values 0 to 6 cover seven languages, so a translation that lacks the command or the
    // program's name fails here.
    for (std::uint8_t language = 0; language < 7; ++language) {
        ::ui::set_ui_language(static_cast<::ui::UiLanguage>(language));
        const std::string note = temporary_place_note();
        EXPECT_NE(note.find("cmake --install"), std::string::npos) << note;
        // A brace left in the text would mean a placeholder that was not filled in.
        EXPECT_EQ(note.find('{'), std::string::npos) << note;
        EXPECT_NE(note.find("Lumora"), std::string::npos) << note;

        // The session asks for the program's path through a closure, so this switch needs only a
        // redraw and no move of the clock.
        program_ = build / "app" / "lumora";
        refresh();
        EXPECT_NE(page_text().find(squeezed(note)), std::string::npos) << int(language);

        program_ = installed;
        refresh();
        // Looks for the command's name instead of the whole note, so even a part of it left on the
        // page would be caught.
        EXPECT_EQ(page_text().find("cmake"), std::string::npos) << int(language);
    }
    ::ui::set_ui_language(::ui::UiLanguage::en);
}

}  // namespace
}  // namespace shell::ai
