// The bridge's link to the program, against a real listener in this test program: a call is
// sent again on a new connection only when it cannot have acted, and an abort reaches only the
// relay it names.

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <future>
#include <thread>

#include "base/testing/scratch_dir.hpp"
#include "shell/ai/bridge_link.hpp"
#include "shell/ai/listener.hpp"

namespace shell::ai {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A listener whose host answers each call "done {tool}", or keeps it while told to.
class Program {
  public:
    explicit Program(const AiConnectPaths& paths) {
        ListenerSettings settings;
        settings.paths = paths;
        settings.app_name = "Lumora";
        settings.app_version = "1.2.1";
        settings.tools = {"read_project", "cut_clip"};
        settings.identity = platform::sys::own_program_identity().value();
        settings.rate.enabled = false;
        events_ = std::make_shared<SessionEventQueue>();
        listener_ = start_ai_connect_listener(std::move(settings), events_).value();
        host_ = std::thread([this] {
            while (auto event = events_->wait_next()) {
                auto* call = std::get_if<SessionEvent::Call>(&event->value);
                if (!call) continue;
                std::lock_guard lock(mutex_);
                calls_.push_back(call->tool);
                if (keep_) {
                    kept_.emplace(std::move(*call));
                } else {
                    const std::string text = "done " + call->tool;
                    answer_call(std::move(*call), ToolOutput{text, {}, {}});
                }
                changed_.notify_all();
            }
        });
    }
    ~Program() { stop(); }

    void stop() {
        if (!listener_) return;
        stop_ai_connect_listener(*listener_);
        events_->close();
        host_.join();
        listener_.reset();
    }
    void keep_calls(bool on) {
        std::lock_guard lock(mutex_);
        keep_ = on;
    }
    // Waits until `n` calls have arrived.
    void wait_for_calls(std::size_t n) {
        std::unique_lock lock(mutex_);
        ASSERT_TRUE(changed_.wait_for(lock, 60s, [&] { return calls_.size() >= n; }));
    }
    void answer_kept() {
        std::lock_guard lock(mutex_);
        if (kept_) answer_call(std::move(*kept_), ToolOutput{"late", {}, {}});
        kept_.reset();
    }
    std::vector<std::string> calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

  private:
    std::shared_ptr<SessionEventQueue> events_;
    std::shared_ptr<AiConnectListener> listener_;
    std::thread host_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> calls_;
    bool keep_ = false;
    std::optional<SessionEvent::Call> kept_;
};

std::string text_of(const ReplyResult& result) {
    if (result) return result->text;
    return std::string(tool_error_code_name(result.error().code)) + ": " + result.error().message;
}

class Link : public ::testing::Test {
  protected:
    Link() {
        const fs::path folder = scratch_ / "ai";
        paths_ = {folder, folder / "secret", folder / "ai.sock"};
        program_.emplace(paths_);
        BridgeLinkSettings settings{paths_, platform::sys::own_program_identity().value(), "Lumora",
                                    BridgeTimings{600s, 60s, 10ms}, nullptr};
        link_.emplace(std::move(settings));
    }

    std::future<ReplyResult> relay(BridgeLink::RelayTicket ticket, std::string tool, bool read_only) {
        return std::async(std::launch::async, [this, ticket, tool, read_only] {
            return link_->relay_tool_call(ticket, "Claude", tool, base::JsonValue(), read_only);
        });
    }

    // The program goes away with a call of `tool` in hand and comes back; the call's outcome.
    std::string restart_during(std::string tool, bool read_only) {
        EXPECT_EQ(text_of(link_->relay_tool_call(link_->new_ticket(), "Claude", "read_project",
                                                 base::JsonValue(), true)),
                  "done read_project");
        program_->keep_calls(true);
        auto result = relay(link_->new_ticket(), tool, read_only);
        program_->wait_for_calls(2);
        program_.reset();
        program_.emplace(paths_);
        return text_of(result.get());
    }

    base::test::ScratchDir scratch_;
    AiConnectPaths paths_;
    std::optional<Program> program_;
    std::optional<BridgeLink> link_;
};

TEST_F(Link, AChangeWhoseReplyWasLostIsNotSentAgain) {
    const std::string outcome = restart_during("cut_clip", false);
    EXPECT_TRUE(outcome.starts_with("off: Lumora is not listening.")) << outcome;
    EXPECT_TRUE(program_->calls().empty());
}

TEST_F(Link, AReadWhoseReplyWasLostIsAskedAgain) {
    EXPECT_EQ(restart_during("read_project", true), "done read_project");
    EXPECT_EQ(program_->calls(), std::vector<std::string>{"read_project"});
}

TEST_F(Link, AnAbortReachesOnlyTheRelayItNames) {
    program_->keep_calls(true);
    const BridgeLink::RelayTicket first = link_->new_ticket();
    const BridgeLink::RelayTicket second = link_->new_ticket();
    auto waiting = relay(first, "read_project", true);
    program_->wait_for_calls(1);
    // The second relay's deadline passes while the first holds the connection.
    link_->interrupt_app_connection(second);
    program_->answer_kept();
    EXPECT_EQ(text_of(waiting.get()), "late");
    // The second, given up before its turn, is never sent.
    auto given_up = link_->relay_tool_call(second, "Claude", "cut_clip", base::JsonValue(), false);
    EXPECT_TRUE(text_of(given_up).starts_with("off: ")) << text_of(given_up);
    EXPECT_EQ(program_->calls(), std::vector<std::string>{"read_project"});

    // Its own abort ends a relay at once, read-only or not, and it is not sent again.
    const BridgeLink::RelayTicket third = link_->new_ticket();
    auto aborted = relay(third, "read_project", true);
    program_->wait_for_calls(2);
    link_->interrupt_app_connection(third);
    EXPECT_TRUE(text_of(aborted.get()).starts_with("off: "));
    program_->keep_calls(false);
    EXPECT_EQ(text_of(link_->relay_tool_call(link_->new_ticket(), "Claude", "read_project",
                                             base::JsonValue(), true)),
              "done read_project");
    EXPECT_EQ(program_->calls().size(), 3u);
}

}  // namespace
}  // namespace shell::ai
