// The AI Connect session on a test application with a kit window: turning it on and off, the
// queue served one call at a time, the approval dialog and its answers, and a stand-in host that
// counts the changes it applies.

#include "shell/ai/session.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

#include "base/testing/log_capture.hpp"
#include "platform/kit/components/root.hpp"
#include "shell/ai/approval.hpp"
#include "shell/ai/bridge_frames.hpp"
#include "shell/ai/bridge_link.hpp"
#include "shell/ai/chip.hpp"
#include "shell/ai/local_socket.hpp"
#include "shell/ai/session_secret.hpp"
#include "shell/app.hpp"
#include "shell/lumora_identity.hpp"
#include "shell/main_window.hpp"
#include "widget_window.hpp"

namespace shell::ai {
namespace {

namespace fs = std::filesystem;
namespace pui = platform::ui;
namespace wt = ui::widgets::testing;
using namespace std::chrono_literals;

// Calls are matched against the first string: `look` is answered, while the title `Look` is
// refused as an unknown tool. The rows are constexpr, so the span that tools() returns stays valid
// for the whole run.
constexpr ToolSpec kRows[] = {
    {"look", "Look", "Reads the project.", nullptr, ToolKind::Read},
    {"mark", "Mark", "Adds a marker.", nullptr, ToolKind::Change},
    {"export", "Export", "Exports the video.", nullptr, ToolKind::Export},
};

// One row per kind; changes count their applies and answer "done".
struct StandInHost final : ToolHost {
    // Counts runs of the apply step, not finished requests: a run that lets its request go through
    // `drop` still adds one.
    int applies = 0;
    // While true, a change is answered `busy`; a read goes ahead. Tests flip it between the call
    // and the approval because the session asks again just before the apply.
    bool waiting = false;
    // The apply step lets the request go unfinished.
    bool drop = false;
    document::edit::ChangeRequest request = document::edit::ChangeRequest::make("Add a marker", "Trip");

    std::span<const ToolSpec> tools() const override { return kRows; }
    bool editor_waiting(pui::App&) override { return waiting; }
    // A read carries its answer in the outcome. A change or an export only carries a step to run
    // later, so nothing is applied by execute() itself; the session runs that step once the user
    // has agreed or an allowance covers the call.
    ToolOutcome execute(const ToolSpec& tool, base::JsonValue, pui::App&) override {
        if (tool.kind == ToolKind::Read) return {ToolOutcome::Answer{ToolOutput{"looked", {}, {}}}};
        // The step keeps a bare pointer to this host, so the host has to outlive a waiting
        // approval. The fixture's shared pointer sees to that.
        return {ToolOutcome::Change{request, [this](PendingAiRequest pending, pui::App&) {
                                        ++applies;
                                        // With `drop` set, `pending` goes out of scope unfinished,
                                        // and the session then answers `cancelled` on its own.
                                        if (!drop) finish_ai_request(pending, ToolOutput{"done", {}, {}});
                                    }}};
    }
};

// Folds a reply into one string, such as "ok looked" or "denied The user did not allow this.", so
// that one comparison checks both the code and the message.
std::string reply_text(const ReplyResult& result) {
    if (result) return "ok " + result->text;
    return std::string(tool_error_code_name(result.error().code)) + " " + result.error().message;
}

class AiSession : public ::testing::Test {
  public:
    AiSession() {
        set_app(lumora_identity());
        // The process id keeps test processes that run side by side apart. Tests within one
        // process share the folder name, so leftovers are removed before each start.
        root_ = fs::path(::testing::TempDir()) / ("ais" + std::to_string(::getpid()));
        fs::remove_all(root_);
        // The folder is only named here, not created; turning the session on has to make it, and
        // with the right mode.
        const fs::path folder = root_ / "ai";
        paths_ = {folder, folder / "secret", folder / "ai.sock"};
        window_.emplace(wt::open_tree(widgets_, {900, 700}, [](pui::Window&, pui::App&) {
            return pui::AnyElement(pui::div().size_full());
        }));
        // The approval dialog opens in the window this global names, so it must be set before a
        // change is called.
        app().set_global(MainWindow{window_->handle()});
        SessionSettings settings;
        // Copies the paths into the closure instead of capturing the fixture, so the lookup does
        // not depend on the fixture's lifetime.
        settings.paths = [paths = paths_] { return std::optional(paths); };
        session_ = Session::create(app(), host_, std::move(settings));
    }
    ~AiSession() override {
        // Turning off answers whatever is still queued. The reply closures write to `replies_`, so
        // this must happen while the members still exist, and before the folder holding the socket
        // is removed.
        set_ai_connect_on(app(), false);
        fs::remove_all(root_);
    }

    pui::App& app() { return widgets_.app(); }
    // The app hands out a const reference; the cast lets tests reach fields directly. A write
    // through it does not go through update().
    Session& session() { return const_cast<Session&>(app().read(*session_)); }
    // The loop runs on both sides of the window's own settling: first so that the window sees
    // finished work, then to run whatever its settling started.
    void settle() {
        widgets_.test.run_until_parked();
        window_->settle();
        widgets_.test.run_until_parked();
    }

    // Queues a call as the listener would, its reply kept in `replies_`.
    void call(std::string tool, uint64_t connection = 1, std::string client = "Claude") {
        app().update(*session_, [&](Session& s, pui::Context<Session>& cx) {
            PendingRequest request{std::move(tool), base::JsonValue{}, next_id_++, std::move(client),
                                   connection, nullptr};
            // Replies are stored in the order they are answered, which tests rely on to check the
            // order of service. A call still waiting has no entry.
            request.reply = [this](ReplyResult result) { replies_.push_back(reply_text(result)); };
            s.pending.push_back(std::move(request));
            // Starts the request only if no other is being served; otherwise it stays in
            // `pending`. That lets a test issue several calls in a row.
            start_next_request(s, cx);
        });
        settle();
    }

    bool dialog_open() {
        // Counts all dialogs in the window, not just the approval, so a test that opens another
        // one has to check by dialog id instead.
        return platform::kit::Root::read(window_->window(), app()).dialog_count() > 0;
    }
    void click(std::string_view id) {
        wt::click(*window_, id);
        settle();
    }

    // Declared first and so destroyed last: the window and the session below belong to the app it
    // holds.
    wt::WidgetApp widgets_;
    std::optional<pui::TestWindow> window_;
    fs::path root_;
    AiConnectPaths paths_;
    // Shared with the session, so a flag set here changes how the next step of a running request
    // behaves.
    std::shared_ptr<StandInHost> host_ = std::make_shared<StandInHost>();
    std::optional<pui::Entity<Session>> session_;
    std::vector<std::string> replies_;
    uint64_t next_id_ = 1;
};

TEST_F(AiSession, TurnsOnOnceAndOffCleanly) {
    base::test::LogCapture logs;
    EXPECT_TRUE(has_ai_session(app()));
    EXPECT_FALSE(ai_connect_is_on(app()));
    set_ai_connect_on(app(), true);
    // Turning on twice must not start a second listener or change the secret; the single log
    // record counted below shows that only one start took place.
    set_ai_connect_on(app(), true);
    EXPECT_TRUE(ai_connect_is_on(app()));
    EXPECT_TRUE(fs::exists(paths_.socket));
    const std::string first_secret = read_session_secret(paths_.secret).value();
    const auto records = logs.records();
    EXPECT_EQ(std::count(records.begin(), records.end(),
                         base::test::LogRecord{spdlog::level::info, "shell::ai", "AI Connect: on"}),
              1);

    set_ai_connect_on(app(), false);
    EXPECT_FALSE(ai_connect_is_on(app()));
    EXPECT_FALSE(fs::exists(paths_.socket));
    EXPECT_FALSE(fs::exists(paths_.secret));
    struct stat st {};
    // lstat does not follow a link, so this checks the folder itself. The folder outlives the
    // session while the socket and the secret go, and the mask 07777 also catches stray special
    // bits beside 0700.
    ASSERT_EQ(::lstat(paths_.folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    // A new start makes a new secret.
    set_ai_connect_on(app(), true);
    EXPECT_NE(read_session_secret(paths_.secret).value(), first_secret);
}

TEST_F(AiSession, WithoutASessionNothingHappens) {
    // An app in which no session was created: turning on must do nothing, and the queries must
    // answer no instead of failing.
    pui::TestApp bare;
    set_ai_connect_on(bare.app(), true);
    EXPECT_FALSE(ai_connect_is_on(bare.app()));
    EXPECT_FALSE(has_ai_session(bare.app()));
    EXPECT_FALSE(ai_connect_chip(bare.app()).has_value());
}

TEST_F(AiSession, ASecondCopyCannotListenAndLeavesTheFirstAlone) {
    set_ai_connect_on(app(), true);
    const std::string secret = read_session_secret(paths_.secret).value();
    base::test::LogCapture logs;

    pui::TestApp other;
    SessionSettings settings;
    settings.paths = [paths = paths_] { return std::optional(paths); };
    // The returned entity is not kept; the session is reached again below through SessionGlobal.
    Session::create(other.app(), std::make_shared<StandInHost>(), std::move(settings));
    set_ai_connect_on(other.app(), true);
    EXPECT_FALSE(ai_connect_is_on(other.app()));
    EXPECT_TRUE(other.app().read(other.app().global<SessionGlobal>().session).start_failed);
    const auto records = logs.records();
    EXPECT_NE(std::find(records.begin(), records.end(),
                        base::test::LogRecord{spdlog::level::warn, "shell::ai",
                                              "AI Connect could not start: another copy of the "
                                              "app is listening"}),
              records.end());
    // A start that fails must not clean up files it did not make: the first session's socket is
    // still there and its secret is unchanged.
    EXPECT_TRUE(fs::exists(paths_.socket));
    EXPECT_EQ(read_session_secret(paths_.secret).value(), secret);
}

TEST_F(AiSession, AStaleSocketIsReplaced) {
    // A crash leaves the socket file behind with nobody listening.
    fs::create_directories(paths_.folder);
    // create_directories follows the umask, so the mode is narrowed to 0700, the same as a folder
    // the session made itself.
    fs::permissions(paths_.folder, fs::perms::owner_all);
    {
        // The listener closes at the end of this block but its file stays, as the assertion after
        // it confirms. A start that refused whenever the file exists would fail here.
        auto stale = listen_local_socket(paths_.socket);
        ASSERT_TRUE(stale);
    }
    ASSERT_TRUE(fs::exists(paths_.socket));
    set_ai_connect_on(app(), true);
    EXPECT_TRUE(ai_connect_is_on(app()));
}

TEST_F(AiSession, ReadsAnswerAtOnceAndUnknownNamesAreRefused) {
    set_ai_connect_on(app(), true);
    call("look");
    // This is the tool's title, not its name, and the match is case-sensitive.
    call("Look");
    call("nothing");
    EXPECT_EQ(replies_, (std::vector<std::string>{
                            "ok looked",
                            "unknown_tool There is no tool of that name.",
                            "unknown_tool There is no tool of that name.",
                        }));
    EXPECT_FALSE(dialog_open());
}

// Each answer of the dialog, and closing it without one.
TEST_F(AiSession, NoChangeWithoutApproval) {
    set_ai_connect_on(app(), true);
    struct Case {
        // Run while the approval is open; it must bring the request to an end in one way.
        std::function<void(AiSession&)> answer;
        std::string reply;
        int applies;
    };
    const Case cases[] = {
        {[](AiSession& t) { t.click("ai-deny"); }, "denied The user did not allow this.", 0},
        {[](AiSession& t) {
             platform::kit::Root::close_top_dialog(t.window_->window(), t.app());
             t.settle();
         },
         "denied The user did not allow this.", 0},
        {[](AiSession& t) {
             // Moves the test clock by the whole limit of 120 seconds, so no real time passes.
             t.widgets_.test.advance_clock(120s);
             t.settle();
         },
         "expired Nobody answered in the app in time, so nothing was changed.", 0},
        {[](AiSession& t) { t.click("ai-allow-once"); }, "ok done", 1},
    };
    for (const Case& c : cases) {
        // The cases share one session, so the replies and the counter start afresh each time.
        replies_.clear();
        host_->applies = 0;
        call("mark");
        ASSERT_TRUE(dialog_open());
        // The caller hears nothing while the user is still deciding.
        EXPECT_TRUE(replies_.empty());
        c.answer(*this);
        EXPECT_FALSE(dialog_open());
        EXPECT_EQ(replies_, std::vector<std::string>{c.reply});
        EXPECT_EQ(host_->applies, c.applies);
        // If the session stayed busy, the next case's call would only be queued and its dialog
        // would never open.
        EXPECT_FALSE(session().busy);
    }
}

TEST_F(AiSession, TheTimeLimitWaitsTheWholeTwoMinutes) {
    set_ai_connect_on(app(), true);
    call("mark");
    // 119 seconds leave the dialog open and the call unanswered; the one second added below makes
    // 120 and ends both.
    widgets_.test.advance_clock(119s);
    settle();
    EXPECT_TRUE(dialog_open());
    EXPECT_TRUE(replies_.empty());
    widgets_.test.advance_clock(1s);
    settle();
    EXPECT_FALSE(dialog_open());
    EXPECT_EQ(replies_.size(), 1u);
}

// Another dialog opened over the approval stays when the approval ends, whatever ends it.
TEST_F(AiSession, TheApprovalClosesOnlyItsOwnDialog) {
    set_ai_connect_on(app(), true);
    const std::function<void(AiSession&)> endings[] = {
        [](AiSession& t) { t.widgets_.test.advance_clock(120s); },
        [](AiSession& t) { set_ai_connect_on(t.app(), false); },
    };
    for (const auto& end : endings) {
        // This changes nothing when the session is already on, so a round does not depend on how
        // the one before it ended.
        set_ai_connect_on(app(), true);
        call("mark");
        ASSERT_TRUE(dialog_open());
        // The id is kept to tell the two dialogs apart later, since a count of one would not show
        // which of them was closed.
        const platform::kit::DialogId other = platform::kit::Root::update(
            window_->window(), app(),
            [](platform::kit::Root& root, pui::Window& w, pui::Context<platform::kit::Root>& cx) {
                auto body = cx.new_entity<wt::TreeView>([](pui::Context<wt::TreeView>&) {
                    return wt::TreeView{[](pui::Window&, pui::App&) {
                        return pui::AnyElement(pui::div().id("other"));
                    }};
                });
                return root.push_dialog({}, pui::AnyView(body), w, cx);
            });
        end(*this);
        settle();
        // Only the number is checked, because the text differs with the ending: a timeout and
        // turning off give different codes.
        EXPECT_EQ(replies_.size(), 1u);
        const auto& root = platform::kit::Root::read(window_->window(), app());
        // Two dialogs were open, the approval below and this one on top. Closing the topmost
        // instead of the approval's own would also leave one, but the wrong one.
        EXPECT_EQ(root.dialog_count(), 1u);
        EXPECT_TRUE(root.has_dialog(other));
        // Left open, it would make the next round's dialog_open() check pass without an approval.
        platform::kit::Root::close_dialog(window_->window(), app(), other);
        replies_.clear();
    }
}

// The window closes under the approval: the request is answered at once, not after two minutes.
TEST_F(AiSession, ClosingTheWindowDeniesTheApprovalAtOnce) {
    set_ai_connect_on(app(), true);
    call("mark");
    ASSERT_TRUE(dialog_open());
    window_->window().request_close();
    // Only the loop is run here: settle() would also work on the window that has just closed.
    widgets_.test.run_until_parked();
    ASSERT_FALSE(window_->is_open());
    EXPECT_EQ(replies_, std::vector<std::string>{"denied The user did not allow this."});
    EXPECT_EQ(host_->applies, 0);
    EXPECT_FALSE(session().busy);
    // A prompt left behind would refer to a dialog whose window is gone.
    EXPECT_FALSE(session().prompt.has_value());
}

TEST_F(AiSession, TypingApprovesNothing) {
    set_ai_connect_on(app(), true);
    call("mark");
    // Enter and Space usually press a focused button and Escape usually closes a dialog. None of
    // them may settle an approval, so keys typed as it appears neither allow nor deny.
    ASSERT_TRUE(window_->simulate_keystrokes("enter space escape"));
    settle();
    EXPECT_TRUE(dialog_open());
    EXPECT_TRUE(replies_.empty());
    EXPECT_EQ(host_->applies, 0);
}

TEST_F(AiSession, AnAllowanceCoversOnlyItsOwnConnection) {
    set_ai_connect_on(app(), true);
    call("mark", 1);
    // One click does two things: it applies the waiting change and allows later changes on
    // connection 1.
    click("ai-allow-session");
    EXPECT_TRUE(any_allowed(app()));
    call("mark", 1);
    EXPECT_FALSE(dialog_open());
    // One apply from the approved call and one from the call that went through without a dialog.
    EXPECT_EQ(host_->applies, 2);
    // Another assistant is still asked, and an export always is.
    call("mark", 2);
    EXPECT_TRUE(dialog_open());
    click("ai-deny");
    // Connection 1 still holds its allowance, yet the export opens a dialog, and that dialog
    // offers no button for the whole session.
    call("export", 1);
    EXPECT_TRUE(dialog_open());
    EXPECT_FALSE(wt::has_node(*window_, "ai-allow-session"));
    EXPECT_TRUE(wt::has_node(*window_, "ai-allow-once"));
    click("ai-allow-once");
    // Two changes and one export make three; the denied call on connection 2 adds nothing.
    EXPECT_EQ(host_->applies, 3);
    EXPECT_EQ(replies_, (std::vector<std::string>{"ok done", "ok done",
                                                  "denied The user did not allow this.", "ok done"}));

    // The connection's close ends its allowance; so does Ask Every Time.
    app().update(*session_, [](Session& s, pui::Context<Session>& cx) {
        // Feeds the event in by hand, since connection 1 is only a number here with no socket
        // behind it.
        handle_session_event(s, {SessionEvent::Closed{1}}, cx);
    });
    EXPECT_FALSE(any_allowed(app()));
    call("mark", 3);
    click("ai-allow-session");
    // Connection 3 is still open, so it is this call and not a close that takes the allowance
    // away. The next change on it asks again.
    ask_every_time(app());
    EXPECT_FALSE(any_allowed(app()));
    call("mark", 3);
    EXPECT_TRUE(dialog_open());
}

TEST_F(AiSession, ChangesWaitWhileTheUserIsBusy) {
    set_ai_connect_on(app(), true);
    // The check comes before the approval, so the change is refused without opening a dialog,
    // while the read that follows is served.
    host_->waiting = true;
    call("mark");
    call("look");
    host_->waiting = false;
    EXPECT_EQ(replies_, (std::vector<std::string>{
                            "busy The app is waiting for the user in another window. Ask them to "
                            "finish or close it, then try again.",
                            "ok looked"}));
    // A dialog opened between the answer and the apply: nothing is changed.
    replies_.clear();
    call("mark");
    // The approval is already open at this point, so only a second check after the click can stop
    // the apply.
    host_->waiting = true;
    click("ai-allow-once");
    EXPECT_EQ(host_->applies, 0);
    EXPECT_EQ(replies_.size(), 1u);
    EXPECT_TRUE(replies_[0].starts_with("busy "));
}

TEST_F(AiSession, NoWindowToAskIn) {
    set_ai_connect_on(app(), true);
    // The handle names a window id that this fixture did not open, so the approval has nowhere to
    // appear and the change is answered at once instead of waiting for the time limit.
    app().set_global(MainWindow{pui::AnyWindowHandle(pui::WindowId{999})});
    call("mark");
    EXPECT_EQ(replies_, std::vector<std::string>{"busy The app has no window open to ask the user in."});
}

TEST_F(AiSession, AnUnfinishedChangeIsCancelled) {
    set_ai_connect_on(app(), true);
    host_->drop = true;
    call("mark");
    click("ai-allow-once");
    EXPECT_EQ(replies_, std::vector<std::string>{"cancelled The user closed it without finishing."});
}

TEST_F(AiSession, CallsAreServedInOrderAndTurningOffAnswersOff) {
    set_ai_connect_on(app(), true);
    // This change holds the turn while its dialog is open. The next three calls queue up behind
    // it, even the read from another connection, which needs no approval: four calls, three
    // pending, no replies.
    call("mark", 1);
    call("look", 2);
    call("mark", 1);
    call("look", 1);
    EXPECT_TRUE(replies_.empty());
    EXPECT_EQ(session().pending.size(), 3u);
    set_ai_connect_on(app(), false);
    settle();
    const std::string off = "off " + std::string(kOffMessage);
    // One answer for the call with the open dialog and one for each of the three that were queued.
    EXPECT_EQ(replies_, (std::vector<std::string>{off, off, off, off}));
    EXPECT_FALSE(dialog_open());
    EXPECT_EQ(host_->applies, 0);
    EXPECT_FALSE(session().busy);
}

TEST_F(AiSession, AClosedConnectionLosesItsQueueAndItsDialog) {
    set_ai_connect_on(app(), true);
    call("mark", 1);
    call("mark", 1);
    call("look", 2);
    app().update(*session_, [](Session& s, pui::Context<Session>& cx) {
        // Connecting first puts an entry in `clients`, so the emptiness check below really tests
        // its removal.
        handle_session_event(s, {SessionEvent::Connected{"Claude", 1}}, cx);
        handle_session_event(s, {SessionEvent::Closed{1}}, cx);
    });
    settle();
    EXPECT_FALSE(dialog_open());
    // Three calls give two replies: the open approval is denied, the queued change of connection 1
    // is dropped unanswered, and the read of connection 2 then gets its turn.
    EXPECT_EQ(replies_, (std::vector<std::string>{"denied The user did not allow this.", "ok looked"}));
    EXPECT_TRUE(session().clients.empty());
}

TEST_F(AiSession, TheChipSaysWhoIsThere) {
    EXPECT_FALSE(ai_connect_chip(app()).has_value());
    set_ai_connect_on(app(), true);
    EXPECT_TRUE(ai_connect_chip(app()).has_value());
    EXPECT_EQ(ai_connect_chip_label(session()), "AI Connect on");
    app().update(*session_, [](Session& s, pui::Context<Session>& cx) {
        handle_session_event(s, {SessionEvent::Connected{"Codex", 4}}, cx);
        handle_session_event(s, {SessionEvent::Connected{"Claude", 5}}, cx);
    });
    // With two clients connected, the chip names the one that came first.
    EXPECT_EQ(ai_connect_chip_label(session()), "Codex connected");
    call("mark", 5, "Claude");
    // The label follows the client of the request being served, even while that request is only
    // waiting for approval. Once it is answered, the label falls back to the first connection.
    EXPECT_EQ(ai_connect_chip_label(session()), "Claude is working");
    click("ai-deny");
    EXPECT_EQ(ai_connect_chip_label(session()), "Codex connected");
}

// A screen reader reads the chip as a button named by what it says.
TEST_F(AiSession, TheChipIsAButtonNamedByItsLabel) {
    set_ai_connect_on(app(), true);
    auto chip = wt::open_tree(widgets_, {400, 100}, [](pui::Window&, pui::App& a) {
        // The chip is an optional that is empty while the session is off, so it must be on before
        // this window draws.
        return *ai_connect_chip(a);
    });
    const auto* node = wt::find_node(chip.dump(), "ai-connect-chip");
    EXPECT_EQ(pui::dump_accessible_text(node, "role"), "button");
    EXPECT_EQ(pui::dump_accessible_text(node, "label"), "AI Connect on");
}

// A real bridge on the socket: its call reaches the host through the listener and the session.
TEST_F(AiSession, ABridgeCallGoesThroughTheWholeWay) {
    set_ai_connect_on(app(), true);
    auto identity = platform::sys::own_program_identity().value();
    auto outcome = connect_to_app(paths_, "Claude", identity);
    auto* ready = std::get_if<AppConnectOutcome::Ready>(&outcome.value);
    ASSERT_NE(ready, nullptr);
    // Only borrowed: `outcome` owns the connection and lives to the end of the test, past the join
    // of the reader thread.
    const int fd = ready->connection.socket.get();
    ASSERT_TRUE(write_client_message(fd, ClientMessage{ClientMessage::Call{7, "look", {}}}));
    // Empty until the reader has run, then either a message or a frame error; both layers are
    // checked before use.
    std::optional<std::expected<ServerMessage, BridgeFrameError>> answer;
    std::atomic<bool> answered = false;
    // The read blocks until a reply comes, and this thread has to run the app's loop to produce
    // one, so the read needs a thread of its own.
    std::thread reader([&] {
        answer = read_server_message(fd);
        answered = true;
    });
    // The listener's events arrive from its threads; run the loop until the reply is out.
    for (int i = 0; i < 6000 && !answered; ++i) {
        settle();
        // 6000 rounds of 5 ms allow at least 30 seconds before the test gives up.
        std::this_thread::sleep_for(5ms);
    }
    // Shutting the socket down ends a read that is still blocked; without it the join would hang
    // instead of the test failing.
    if (!answered) ::shutdown(fd, SHUT_RDWR);
    // After the join, `answer` can be read without a lock, because the reader no longer writes to
    // it.
    reader.join();
    ASSERT_TRUE(answer && *answer);
    const auto& reply = std::get<ServerMessage::Reply>((*answer)->value);
    // The reply carries the id the client chose, which is how a caller matches replies to calls.
    EXPECT_EQ(reply.id, 7u);
    EXPECT_EQ(reply_text(reply.result), "ok looked");
}

}  // namespace
}  // namespace shell::ai
