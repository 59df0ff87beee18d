// The lumora program as a real process, in a scratch home and data folder.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <thread>

#include "document/recovery/recovery_slots.hpp"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exit_code = -1;
    std::string out;
    std::string err;
};

class LumoraProcess : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "lumora-process-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch_ = pattern;
        fs::create_directory(scratch_ / "tmp");
    }
    void TearDown() override { fs::remove_all(scratch_); }

    Outcome run(std::vector<std::string> args, const char* program = LUMORA_PROGRAM) const {
        args.insert(args.begin(), program);
        const fs::path out_file = scratch_ / "stdout", err_file = scratch_ / "stderr";
        const std::string home = "HOME=" + scratch_.string();
        const std::string data = "XDG_DATA_HOME=" + (scratch_ / "data").string();
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string tmp = "TMPDIR=" + (scratch_ / "tmp").string();
        const std::string runtime = "XDG_RUNTIME_DIR=" + scratch_.string();
        std::string env[] = {home, data, tmp, runtime, "ARLOW_LOG=trace", "PATH=/usr/bin:/bin"};
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            if (!freopen(out_file.c_str(), "w", stdout) || !freopen(err_file.c_str(), "w", stderr))
                _exit(126);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        Outcome outcome;
        outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.out = read(out_file);
        outcome.err = read(err_file);
        return outcome;
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path data_folder() const { return scratch_ / "data" / "com.corvale.vantor"; }

    fs::path scratch_;
};

// Without a display the windowed mode says so in one line, before anything else: no log, no
// data folder, no crash report.
TEST_F(LumoraProcess, WithoutADisplayTheWindowedModeSaysSoAndExitsOne) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"x", "--mcp"}}) {
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.exit_code, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err,
                  "lumora: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are "
                  "unset)\n");
        EXPECT_FALSE(fs::exists(data_folder()));
    }
}

TEST_F(LumoraProcess, SelfTestPrintsItsReportWritesTheSameFileAndTouchesNoHome) {
    const fs::path report = scratch_ / "report.txt";
    const Outcome outcome = run({"--selftest", report.string()});
    // The checks whose stages are not built yet fail, each with that text.
    const char* names[] = {"Cut and ripple delete",
                           "Insert, overwrite, lift and extract",
                           "Double speed",
                           "Colour matte and cross dissolve",
                           "Blur",
                           "Frame as PNG, save and open, SRT and FCPXML",
                           "Export a second of video"};
    std::string expected = "Lumora 1.2.1 self-test on linux x86_64\n";
    std::istringstream lines(outcome.out);
    std::string line;
    std::getline(lines, line);
    for (const char* name : names) {
        ASSERT_TRUE(std::getline(lines, line));
        const std::string pass = std::string("PASS  ") + name + " (";
        const std::string fail = std::string("FAIL  ") + name + " (";
        EXPECT_TRUE(line.starts_with(pass) || line.starts_with(fail)) << line;
        EXPECT_TRUE(line.ends_with(" ms)") || line.find(" ms): ") != std::string::npos) << line;
    }
    EXPECT_TRUE(outcome.out.starts_with(expected)) << outcome.out;
    EXPECT_TRUE(outcome.out.ends_with(" of 7 checks passed\n")) << outcome.out;
    EXPECT_EQ(outcome.exit_code, outcome.out.ends_with("7 of 7 checks passed\n") ? 0 : 1);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(read(report), outcome.out);
    EXPECT_FALSE(fs::exists(data_folder()));
    for (const auto& entry : fs::directory_iterator(scratch_)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "stdout" || name == "stderr" || name == "report.txt" || name == "tmp")
            << name;
    }
    EXPECT_TRUE(fs::is_empty(scratch_ / "tmp"));  // no check's folder is left behind
}

TEST_F(LumoraProcess, SelfTestWithAnEmptyReportPathWritesNoFile) {
    const Outcome outcome = run({"--selftest", ""});
    EXPECT_TRUE(outcome.out.ends_with(" of 7 checks passed\n")) << outcome.out;
    EXPECT_EQ(outcome.err, "");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(scratch_)) ++entries;
    EXPECT_EQ(entries, 3u);  // stdout, stderr and the temporary folder
}

// An MCP client in Python drives `--mcp`: it answers from the program's own table with nobody
// listening, starts nothing, and writes nothing but MCP.
TEST_F(LumoraProcess, McpModeServesWithoutTheProgramRunning) {
    for (const char* scenario : {"lumora", "closed"}) {
        fs::remove_all(scratch_ / "data");
        const Outcome outcome =
            run({LUMORA_MCP_CLIENT, scenario, LUMORA_PROGRAM, "--mcp"}, LUMORA_PYTHON);
        EXPECT_EQ(outcome.exit_code, 0) << scenario << outcome.out << outcome.err;
        EXPECT_EQ(outcome.out, "ok\n") << scenario;
        EXPECT_EQ(outcome.err, "") << scenario;
        EXPECT_FALSE(fs::exists(data_folder())) << scenario;
    }
}

// Whether the virtual display or the session bus runner is missing: the tests that click
// through the program need both.
bool display_tools_missing() {
    for (const std::string_view tool : {LUMORA_XVFB_RUN, LUMORA_DBUS_RUN_SESSION})
        if (tool.ends_with("-NOTFOUND")) return true;
    return false;
}

// A setting changed in the settings window and the program ended at once, by Ctrl+Q and by
// SIGTERM: the preferences file holds the change. The program runs on a virtual display, driven
// through the accessibility bus and xdotool.
TEST_F(LumoraProcess, ASettingChangedJustBeforeTheEndIsKept) {
    if (display_tools_missing())
        GTEST_SKIP() << "xvfb-run and dbus-run-session are not both installed";
    for (const char* end : {"quit", "term"}) {
        fs::remove_all(scratch_ / "home");
        fs::create_directories(scratch_ / "home");
        const Outcome outcome = run({LUMORA_SETTINGS_AT_QUIT, LUMORA_PROGRAM, LUMORA_XVFB_RUN,
                                     LUMORA_DBUS_RUN_SESSION, (scratch_ / "home").string(), end},
                                    LUMORA_PYTHON);
        EXPECT_EQ(outcome.exit_code, 0) << end << "\n" << outcome.out << outcome.err;
        EXPECT_TRUE(outcome.out.ends_with("ok\n")) << end << "\n" << outcome.out;
    }
}

// Ctrl+Q over the edited demo asks "Save", "Don’t Save" or "Cancel" as a screen reader reads
// them; Cancel keeps the program, "Don’t Save" ends it with status 0 and leaves no recovery slot.
TEST_F(LumoraProcess, CtrlQAsksAboutUnsavedWorkAndDontSaveQuitsLeavingNoSlot) {
    if (display_tools_missing())
        GTEST_SKIP() << "xvfb-run and dbus-run-session are not both installed";
    fs::create_directories(scratch_ / "home");
    const Outcome outcome = run({LUMORA_QUIT_UNSAVED, LUMORA_PROGRAM, LUMORA_XVFB_RUN,
                                 LUMORA_DBUS_RUN_SESSION, (scratch_ / "home").string()},
                                LUMORA_PYTHON);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out << outcome.err;
    EXPECT_TRUE(outcome.out.ends_with("ok\n")) << outcome.out;
}

// The demo in a real window with "advanced" saved: the Advanced mode shows and the top bar's
// switch turns it off and on; a click on a clip selects it; a clip dragged 2 s to the right and
// a clip's end dragged 3.5 s to the left are what Ctrl+S writes, read back from the project
// file with jq.
TEST_F(LumoraProcess, ClipsDraggedInTheWindowAreSavedMovedAndTrimmed) {
    if (display_tools_missing())
        GTEST_SKIP() << "xvfb-run and dbus-run-session are not both installed";
    fs::create_directories(scratch_ / "home");
    const Outcome outcome = run({LUMORA_EDITOR_DRAGS, LUMORA_PROGRAM, LUMORA_XVFB_RUN,
                                 LUMORA_DBUS_RUN_SESSION, (scratch_ / "home").string()},
                                LUMORA_PYTHON);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out << outcome.err;
    EXPECT_TRUE(outcome.out.ends_with("ok\n")) << outcome.out;
}

// The demo's "Dawn.png" card dragged from the Media tab onto the timeline after its last clip
// lands there at the time under the pointer, on the frame grid, and changes no other clip; a
// card released over its own panel places nothing; read back from the project file with jq.
TEST_F(LumoraProcess, AMediaCardDraggedOntoTheTimelineLandsAtThePointer) {
    if (display_tools_missing())
        GTEST_SKIP() << "xvfb-run and dbus-run-session are not both installed";
    fs::create_directories(scratch_ / "home");
    const Outcome outcome = run({LUMORA_MEDIA_DRAG, LUMORA_PROGRAM, LUMORA_XVFB_RUN,
                                 LUMORA_DBUS_RUN_SESSION, (scratch_ / "home").string()},
                                LUMORA_PYTHON);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out << outcome.err;
    EXPECT_TRUE(outcome.out.ends_with("ok\n")) << outcome.out;
}

// The demo's monitor with the null sound output: Space plays and pauses, Right steps a frame, a
// typed "1:20" goes to 00:00:01:20, the export sheet opens by its keys, keeps the focus in it
// and closes with Escape, and a media card shown in the source monitor is marked and inserted
// (app/tests/data/editor_monitor.py).
TEST_F(LumoraProcess, TheMonitorPlaysPausesStepsGoesToATypedTimeAndOpensTheExportSheet) {
    if (display_tools_missing())
        GTEST_SKIP() << "xvfb-run and dbus-run-session are not both installed";
    fs::create_directories(scratch_ / "home");
    const Outcome outcome = run({LUMORA_EDITOR_MONITOR, LUMORA_PROGRAM, LUMORA_XVFB_RUN,
                                 LUMORA_DBUS_RUN_SESSION, (scratch_ / "home").string()},
                                LUMORA_PYTHON);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out << outcome.err;
    EXPECT_TRUE(outcome.out.ends_with("ok\n")) << outcome.out;
}

// A screen reader's reading of the left panel, the speech panel and the export sheet, light
// and dark: the tab list with the rest behind "More", the search input narrowing the cards, the
// kind filter, the cards and their menu, the effects rows, the History list, the speech panel's
// buttons, choices and switches, and the sheet's buttons; the screenshots stay in the build
// folder's left-panel-pictures for a person to look at.
TEST_F(LumoraProcess, TheLeftPanelAndTheSpeechPanelReadOnTheAccessibilityBus) {
    if (display_tools_missing())
        GTEST_SKIP() << "xvfb-run and dbus-run-session are not both installed";
    fs::create_directories(scratch_ / "home");
    const Outcome outcome =
        run({LUMORA_LEFT_PANEL_BUS, LUMORA_PROGRAM, LUMORA_XVFB_RUN, LUMORA_DBUS_RUN_SESSION,
             (scratch_ / "home").string(), LUMORA_LEFT_PANEL_PICTURES},
            LUMORA_PYTHON);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out << outcome.err;
    EXPECT_TRUE(outcome.out.ends_with("ok\n")) << outcome.out;
}

// The demo's timeline in the Advanced mode: a right click opens the clip menu, the razor cuts a
// clip where it is clicked, a Shift drag draws the marquee and Ctrl and the wheel zoom; the
// saved project holds the two halves (app/tests/data/editor_timeline.py).
TEST_F(LumoraProcess, TheClipMenuTheRazorTheMarqueeAndTheWheelZoomInTheWindow) {
    if (display_tools_missing())
        GTEST_SKIP() << "xvfb-run and dbus-run-session are not both installed";
    fs::create_directories(scratch_ / "home");
    const Outcome outcome = run({LUMORA_EDITOR_TIMELINE, LUMORA_PROGRAM, LUMORA_XVFB_RUN,
                                 LUMORA_DBUS_RUN_SESSION, (scratch_ / "home").string()},
                                LUMORA_PYTHON);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out << outcome.err;
    EXPECT_TRUE(outcome.out.ends_with("ok\n")) << outcome.out;
}

// The speech panel's word buttons on the demo saved with a transcript: two clicks on words found
// on the bus by their names select three words, "Cut out 3 words" takes them and their time
// out, and "Make captions again" toasts "1 caption written", an alert heard on the bus; Ctrl+S
// writes both (app/tests/data/editor_speech.py).
TEST_F(LumoraProcess, TheSpeechPanelCutsSelectedWordsAndMakesCaptionsAgain) {
    if (display_tools_missing())
        GTEST_SKIP() << "xvfb-run and dbus-run-session are not both installed";
    fs::create_directories(scratch_ / "home");
    const Outcome outcome = run({LUMORA_EDITOR_SPEECH, LUMORA_PROGRAM, LUMORA_XVFB_RUN,
                                 LUMORA_DBUS_RUN_SESSION, (scratch_ / "home").string()},
                                LUMORA_PYTHON);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out << outcome.err;
    EXPECT_TRUE(outcome.out.ends_with("ok\n")) << outcome.out;
}

// The start screen's Square card opens a tab, where Help shows and hides the column of guides,
// and which Ctrl+W closes at once while unchanged; an edited tab makes Ctrl+W ask "Save",
// "Don’t Save" or "Cancel": Cancel keeps it, "Don’t Save" closes it writing no file; the Custom
// card's sequence sheet opens a tab of the size picked there; and Ctrl+Q then quits without a
// question or a recovery slot.
TEST_F(LumoraProcess, ASizeCardOpensATabAndCtrlWAsksBeforeClosingAnEditedOne) {
    if (display_tools_missing())
        GTEST_SKIP() << "xvfb-run and dbus-run-session are not both installed";
    fs::create_directories(scratch_ / "home");
    const Outcome outcome = run({LUMORA_EDITOR_TABS, LUMORA_PROGRAM, LUMORA_XVFB_RUN,
                                 LUMORA_DBUS_RUN_SESSION, (scratch_ / "home").string()},
                                LUMORA_PYTHON);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out << outcome.err;
    EXPECT_TRUE(outcome.out.ends_with("ok\n")) << outcome.out;
}

// Keys typed into the demo's timeline: Ripple End at one second, then Ctrl+Z and Ctrl+Shift+Z,
// each as Ctrl+S writes it and jq reads it back; "Don’t Save" after Ctrl+W leaves the file as
// the last save wrote it.
TEST_F(LumoraProcess, TrimUndoAndRedoKeysAreWhatCtrlSWrites) {
    if (display_tools_missing())
        GTEST_SKIP() << "xvfb-run and dbus-run-session are not both installed";
    fs::create_directories(scratch_ / "home");
    const Outcome outcome = run({LUMORA_EDITOR_KEYS, LUMORA_PROGRAM, LUMORA_XVFB_RUN,
                                 LUMORA_DBUS_RUN_SESSION, (scratch_ / "home").string()},
                                LUMORA_PYTHON);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out << outcome.err;
    EXPECT_TRUE(outcome.out.ends_with("ok\n")) << outcome.out;
}

// The editing keys in the demo's timeline, each as Ctrl+S writes it and jq reads it back: Ctrl+1
// to Ctrl+4 switch the workspace, Ctrl+K splits, Ctrl+D puts a transition on the cut, Shift+F a
// still; Delete's "Deleted." toast gives the clip back with its Undo; the clip menu combines a
// clip into a sequence of its own; Ctrl+W asks about the edits and Cancel keeps them; a goal's
// checklist ticks its colour step at Ctrl+2. Light and dark; the pictures of each step stay in
// the build folder's editor-pictures for a person to look at.
TEST_F(LumoraProcess, EditingKeysTheDeletedToastAndTheClipMenuAreWhatCtrlSWrites) {
    if (display_tools_missing())
        GTEST_SKIP() << "xvfb-run and dbus-run-session are not both installed";
    fs::create_directories(scratch_ / "home");
    const Outcome outcome =
        run({LUMORA_EDITOR_COMMANDS, LUMORA_PROGRAM, LUMORA_XVFB_RUN, LUMORA_DBUS_RUN_SESSION,
             (scratch_ / "home").string(), LUMORA_EDITOR_PICTURES},
            LUMORA_PYTHON);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out << outcome.err;
    EXPECT_TRUE(outcome.out.ends_with("ok\n")) << outcome.out;
}

// The demo's views, each as Ctrl+S writes it: a clip dragged near another's end snaps to it with
// the snap line shown; the speed, queue and sequence sheets open by their keys or the menu and
// take Return; a second tab opens and the demo's tab brings the demo back; a 1100 px window with
// Help open hides tools behind the tool row's "More", and a 1024 px one the source monitor's
// choice behind the transport's. Light and dark; the pictures stay in the build folder's
// editor-pictures for a person to look at (app/tests/data/editor_views.py).
TEST_F(LumoraProcess, TheSnapLineTheSheetsATabSwitchAndTheRowsOfNarrowWindows) {
    if (display_tools_missing())
        GTEST_SKIP() << "xvfb-run and dbus-run-session are not both installed";
    fs::create_directories(scratch_ / "home");
    const Outcome outcome =
        run({LUMORA_EDITOR_VIEWS, LUMORA_PROGRAM, LUMORA_XVFB_RUN, LUMORA_DBUS_RUN_SESSION,
             (scratch_ / "home").string(), LUMORA_EDITOR_PICTURES},
            LUMORA_PYTHON);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out << outcome.err;
    EXPECT_TRUE(outcome.out.ends_with("ok\n")) << outcome.out;
}

// The start screen's Learn page names its thirteen guide cards by their titles on the
// accessibility bus, and the "Add captions" guide's "Show me" opens the interview in the Captions
// workspace under the coach mark, light and dark; the screenshots stay in the build folder's
// learn-pictures for a person to look at.
TEST_F(LumoraProcess, TheLearnPageAndTheCaptionsGuidesDemo) {
    if (display_tools_missing())
        GTEST_SKIP() << "xvfb-run and dbus-run-session are not both installed";
    fs::create_directories(scratch_ / "home");
    const Outcome outcome =
        run({LUMORA_LEARN_GUIDES, LUMORA_PROGRAM, LUMORA_XVFB_RUN, LUMORA_DBUS_RUN_SESSION,
             (scratch_ / "home").string(), LUMORA_LEARN_PICTURES},
            LUMORA_PYTHON);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out << outcome.err;
    EXPECT_TRUE(outcome.out.ends_with("ok\n")) << outcome.out;
}

// Work journaled by a run that was killed is asked about at the next start, "Trip, Short" in
// the question as a screen reader reads it, and each answer does its part: later, open, throw
// away.
TEST_F(LumoraProcess, WorkOfAKilledRunIsAskedAboutAtTheNextStart) {
    if (display_tools_missing())
        GTEST_SKIP() << "xvfb-run and dbus-run-session are not both installed";
    fs::create_directories(scratch_ / "home");
    const Outcome outcome =
        run({LUMORA_RECOVERY_AT_START, LUMORA_PROGRAM, LUMORA_RECOVERY_SLOTS_HELPER,
             LUMORA_XVFB_RUN, LUMORA_DBUS_RUN_SESSION, (scratch_ / "home").string()},
            LUMORA_PYTHON);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out << outcome.err;
    EXPECT_TRUE(outcome.out.ends_with("ok\n")) << outcome.out;
}

}  // namespace

// The windowed program on Qt's offscreen platform, in the scratch home; it logs at info.
class WindowedLumora : public LumoraProcess {
  protected:
    void TearDown() override {
        for (pid_t pid : running_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        LumoraProcess::TearDown();
    }

    std::vector<std::string> environment() const {
        return {"HOME=" + scratch_.string(),
                "XDG_DATA_HOME=" + (scratch_ / "data").string(),
                "TMPDIR=" + (scratch_ / "tmp").string(),
                "XDG_RUNTIME_DIR=" + scratch_.string(),
                "QT_QPA_PLATFORM=offscreen",
                "ARLOW_LOG=info",
                "PATH=/usr/bin:/bin"};
    }

    // Starts lumora with the arguments, in `folder` when one is given; its output goes to
    // "<n>.out" and "<n>.err".
    pid_t spawn(std::vector<std::string> args, const fs::path& folder = {}) {
        args.insert(args.begin(), LUMORA_PROGRAM);
        std::vector<std::string> env = environment();
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string n = std::to_string(spawned_++);
        const fs::path out = scratch_ / (n + ".out"), err = scratch_ / (n + ".err");
        const pid_t pid = fork();
        if (pid == 0) {
            if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr))
                _exit(126);
            if (!folder.empty() && ::chdir(folder.c_str()) != 0) _exit(125);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        running_.push_back(pid);
        return pid;
    }

    // The exit status, or -1 for a signal; waits as long as the process runs.
    int wait_for(pid_t pid) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        std::erase(running_, pid);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path log_file() const { return data_folder() / "logs" / "app.log"; }
    fs::path recovery() const { return data_folder() / "recovery"; }

    // Waits until the log holds `count` lines containing `text` (a generous bound for a loaded
    // machine); false when it never did or the process ended first.
    bool wait_for_log(pid_t pid, std::string_view text, std::size_t count = 1) {
        for (int i = 0; i < 1200; ++i) {
            const std::string log = read(log_file());
            std::size_t found = 0;
            for (std::size_t at = log.find(text); at != std::string::npos;
                 at = log.find(text, at + 1))
                ++found;
            if (found >= count) return true;
            if (::waitpid(pid, nullptr, WNOHANG) == pid) {
                std::erase(running_, pid);
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // The session folders in "recovery" (real folders only).
    std::vector<fs::path> sessions() const {
        std::vector<fs::path> out;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(recovery(), ec))
            if (entry.is_directory() && !entry.is_symlink()) out.push_back(entry.path());
        std::sort(out.begin(), out.end());
        return out;
    }

    std::vector<pid_t> running_;
    int spawned_ = 0;
};

TEST_F(WindowedLumora, TermAndIntEndTheProgramAndItsSession) {
    for (int signal : {SIGTERM, SIGINT}) {
        fs::remove_all(scratch_ / "data");
        const pid_t pid = spawn({});
        ASSERT_TRUE(wait_for_log(pid, "[INFO shell::run] started in ")) << read(scratch_ / "0.err");
        const auto own = sessions();
        ASSERT_EQ(own.size(), 1u);
        EXPECT_TRUE(fs::exists(own[0] / "session.lock"));
        ::kill(pid, signal);
        EXPECT_EQ(wait_for(pid), 0) << signal;
        EXPECT_FALSE(fs::exists(own[0])) << signal;
    }
}

TEST_F(WindowedLumora, AKilledRunLeavesItsSessionForTheNextStartToRemove) {
    const pid_t first = spawn({});
    ASSERT_TRUE(wait_for_log(first, "started in "));
    const auto left = sessions();
    ASSERT_EQ(left.size(), 1u);
    ::kill(first, SIGKILL);
    EXPECT_EQ(wait_for(first), -1);
    EXPECT_TRUE(fs::exists(left[0]));

    const pid_t second = spawn({});
    ASSERT_TRUE(wait_for_log(second, "started in ", 2));
    const auto now = sessions();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_NE(now[0], left[0]);
    EXPECT_FALSE(fs::exists(left[0]));
    ::kill(second, SIGTERM);
    EXPECT_EQ(wait_for(second), 0);
}

// A dead session with work in it is offered and, unanswered, stays; a session a live process
// holds and the target of a link in "recovery" are left alone.
TEST_F(WindowedLumora, WorkOfEndedRunsStaysAndOtherSessionsAreLeftAlone) {
    const fs::path dead = recovery() / "00000000000000aa";
    document::write_recovery_info(dead, 7, {"Holiday", std::nullopt, 1'700'000'000});
    fs::create_directories(dead / "7.journal");
    std::ofstream(dead / "session.lock").close();

    const fs::path held = recovery() / "00000000000000bb";
    fs::create_directories(held);
    const int lock = ::open((held / "session.lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);  // a live process holds it: this test

    const fs::path elsewhere = scratch_ / "elsewhere";
    fs::create_directories(elsewhere);
    std::ofstream(elsewhere / "keep.txt") << "mine";
    fs::create_directory_symlink(elsewhere, recovery() / "00000000000000cc");

    const pid_t pid = spawn({});
    ASSERT_TRUE(wait_for_log(pid, "started in "));
    ::kill(pid, SIGTERM);
    EXPECT_EQ(wait_for(pid), 0);
    ::close(lock);

    EXPECT_TRUE(fs::exists(dead / "7.json"));
    EXPECT_TRUE(fs::is_directory(dead / "7.journal"));
    EXPECT_TRUE(fs::exists(held / "session.lock"));
    EXPECT_TRUE(fs::is_symlink(recovery() / "00000000000000cc"));
    EXPECT_EQ(read(elsewhere / "keep.txt"), "mine");
}

// A second launch hands its files to the first and ends at once without writing the log; the
// first logs them in order.
TEST_F(WindowedLumora, ASecondLaunchHandsItsFilesToTheFirst) {
    const pid_t first = spawn({});
    ASSERT_TRUE(wait_for_log(first, "started in "));
    const std::string log_before = read(log_file());
    const fs::path a = scratch_ / "a.mov", b = scratch_ / "b c.vproj";
    std::ofstream(a) << "a";
    std::ofstream(b) << "b";

    const pid_t second = spawn({a.string(), b.string()});
    EXPECT_EQ(wait_for(second), 0);
    EXPECT_EQ(read(scratch_ / "1.err"), "");
    ASSERT_TRUE(wait_for_log(first, "asked to open " + b.string()));
    const std::string log_after = read(log_file());
    ASSERT_TRUE(log_after.starts_with(log_before));
    const std::string added = log_after.substr(log_before.size());
    const auto at_a = added.find("[INFO vantor_app::editor] asked to open " + a.string() + "\n");
    const auto at_b = added.find("[INFO vantor_app::editor] asked to open " + b.string() + "\n");
    ASSERT_NE(at_a, std::string::npos) << added;
    EXPECT_LT(at_a, at_b);
    // Each path is asked for once; what the editor makes of them follows its own lines.
    std::size_t asked = 0;
    for (auto at = added.find("asked to open "); at != std::string::npos;
         at = added.find("asked to open ", at + 1))
        ++asked;
    EXPECT_EQ(asked, 2u) << added;
    EXPECT_FALSE(fs::exists(data_folder() / "logs" / "app.1.log"));
    EXPECT_EQ(sessions().size(), 1u);

    ::kill(first, SIGTERM);
    EXPECT_EQ(wait_for(first), 0);
}

// A second launch from another folder names its file relative to that folder: the first opens
// the file the second meant.
TEST_F(WindowedLumora, ASecondLaunchHandsOverRelativePathsFromItsOwnFolder) {
    const pid_t first = spawn({});
    ASSERT_TRUE(wait_for_log(first, "started in "));
    const fs::path elsewhere = scratch_ / "elsewhere";
    fs::create_directories(elsewhere / "sub");
    std::ofstream(elsewhere / "rel.mov") << "r";
    std::ofstream(elsewhere / "sub" / "deep.vproj") << "d";

    const pid_t second = spawn({"rel.mov", "sub/deep.vproj"}, elsewhere);
    EXPECT_EQ(wait_for(second), 0);
    EXPECT_EQ(read(scratch_ / "1.err"), "");
    const fs::path deep = elsewhere / "sub/deep.vproj";
    ASSERT_TRUE(wait_for_log(first, "asked to open " + deep.string())) << read(log_file());
    EXPECT_NE(read(log_file())
                  .find("[INFO vantor_app::editor] asked to open " +
                        (elsewhere / "rel.mov").string() + "\n"),
              std::string::npos);

    ::kill(first, SIGTERM);
    EXPECT_EQ(wait_for(first), 0);
}
