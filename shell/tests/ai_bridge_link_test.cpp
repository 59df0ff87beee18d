// The bridge's link to the program, against a real listener in this test program: a call is
// sent again on a new connection only when it cannot have acted, an abort reaches only the
// relay it names, and a relay that throws breaks the link. Then the MCP side in this process
// over pipes: what it answers to each kind of JSON-RPC message, the client name its calls carry,
// and its calls served by one worker, each within its own deadline.

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <thread>

#include "base/json_parse.hpp"
#include "base/testing/scratch_dir.hpp"
#include "shell/ai/bridge_link.hpp"
#include "shell/ai/listener.hpp"
#include "shell/ai/mcp_server.hpp"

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
                clients_.push_back(call->client);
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
    // The client name each call came with.
    std::vector<std::string> clients() {
        std::lock_guard lock(mutex_);
        return clients_;
    }

  private:
    std::shared_ptr<SessionEventQueue> events_;
    std::shared_ptr<AiConnectListener> listener_;
    std::thread host_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> calls_;
    std::vector<std::string> clients_;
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

    std::future<ReplyResult> relay(BridgeLink::RelayTicket ticket, std::string tool,
                                   bool read_only) {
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

// A relay that ends by an exception leaves its link broken: no later relay reaches the
// program, even once it listens.
TEST_F(Link, ARelayThatThrowsBreaksTheLinkForGood) {
    program_.reset();  // nobody listens, so the relay starts the program, which throws
    BridgeLink link(BridgeLinkSettings{paths_, platform::sys::own_program_identity().value(),
                                       "Lumora", BridgeTimings{600s, 60s, 10ms},
                                       [] { throw std::runtime_error("no program to start"); }});
    EXPECT_THROW((void)link.relay_tool_call(link.new_ticket(), "Claude", "read_project",
                                            base::JsonValue(), true),
                 std::runtime_error);
    program_.emplace(paths_);
    for (const char* tool : {"read_project", "cut_clip"})
        EXPECT_EQ(text_of(link.relay_tool_call(link.new_ticket(), "Claude", tool, base::JsonValue(),
                                               false)),
                  "failed: The bridge is in a bad state; restart the assistant.");
    EXPECT_TRUE(program_->calls().empty());
}

base::JsonValue empty_schema() {
    return base::JsonObject{};
}

constexpr ToolSpec kTools[] = {
    {"read_project", "Read", "Reads.", empty_schema, ToolKind::Read},
    {"cut_clip", "Cut", "Cuts.", empty_schema, ToolKind::Change},
};

// `serve_mcp` in this process, on pipes, initialised with `client_info` when one is given.
class McpPipes {
  public:
    McpPipes(std::shared_ptr<BridgeLink> link, BridgeTimings timings,
             std::string_view client_info = {}) {
        EXPECT_EQ(::pipe(in_), 0);
        EXPECT_EQ(::pipe(out_), 0);
        settings_ = {BridgeIdentity{"corvale-vantor", "Lumora", "com.corvale.vantor", "1.2.1"},
                     kTools, std::move(link), timings};
        server_ = std::thread([this] {
            status_ = serve_mcp(in_[0], out_[1], settings_);
            ::close(out_[1]);
        });
        send(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-06-18")" +
             (client_info.empty() ? "" : R"(,"clientInfo":)" + std::string(client_info)) + "}}");
        EXPECT_TRUE(receive());
    }
    ~McpPipes() {
        if (in_[1] >= 0) (void)finish();
        ::close(in_[0]);
        ::close(out_[0]);
    }

    void send(const std::string& line) {
        const std::string text = line + "\n";
        EXPECT_EQ(::write(in_[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    void call(int id, std::string_view tool) {
        send(R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
             R"(,"method":"tools/call","params":{"name":")" + std::string(tool) + R"("}})");
    }
    // The next answer line as written, or none within a minute.
    std::optional<std::string> receive_line() {
        for (;;) {
            if (const auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            pollfd ready{out_[0], POLLIN, 0};
            if (::poll(&ready, 1, 60'000) != 1) return std::nullopt;
            char chunk[4096];
            const ssize_t n = ::read(out_[0], chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    std::optional<base::JsonValue> receive() {
        const auto line = receive_line();
        if (!line) return std::nullopt;
        auto parsed = base::parse_json_value(*line);
        if (!parsed) return std::nullopt;
        return std::move(*parsed);
    }
    // The answers' ids and first texts, in the order they came.
    std::vector<std::pair<std::int64_t, std::string>> receive_answers(std::size_t count) {
        std::vector<std::pair<std::int64_t, std::string>> out;
        for (std::size_t i = 0; i < count; ++i) {
            const auto answer = receive();
            if (!answer) break;
            const base::JsonObject& o = *answer->as_object();
            const base::JsonObject& result = *o.find("result")->as_object();
            const auto& content = *result.find("content")->as_array();
            const std::uint64_t* id = o.find("id")->as_uint();
            out.emplace_back(id ? static_cast<std::int64_t>(*id) : -1,
                             *content[0].as_object()->find("text")->as_string());
        }
        return out;
    }
    int finish() {
        ::close(in_[1]);
        in_[1] = -1;
        server_.join();
        return status_;
    }

  private:
    int in_[2] = {-1, -1};
    int out_[2] = {-1, -1};
    McpServerSettings settings_;
    std::thread server_;
    int status_ = -1;
    std::string buffer_;
};

std::size_t thread_count() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task")) ++n;
    return n;
}

const std::string kTimedOut = "The app did not answer in time. Ask the user to check the app.";

// Calls that wait for one the program keeps take no thread each: they queue behind it, a
// bounded number of them, and each is answered when its own deadline passes. The first is kept
// for its whole 2 s; the others come 1 s later, so the second is sent when the first gives up
// and the rest, whose deadlines follow the second's by moments, are answered unsent: none has
// the least time to send left when the second gives up.
TEST_F(Link, CallsQueueOnOneWorkerAndEachKeepsItsDeadline) {
    auto link = std::make_shared<BridgeLink>(
        BridgeLinkSettings{paths_, platform::sys::own_program_identity().value(), "Lumora",
                           BridgeTimings{600s, 60s, 10ms}, nullptr});
    McpPipes mcp(link, BridgeTimings{2s, 60s, 10ms});
    program_->keep_calls(true);
    const std::size_t threads_before = thread_count();
    mcp.call(1, "read_project");
    program_->wait_for_calls(1);
    std::this_thread::sleep_for(1s);
    const std::size_t too_many = 5;
    for (std::size_t i = 0; i < kMostWaitingCalls + too_many; ++i)
        mcp.call(static_cast<int>(i + 2), i % 2 ? "cut_clip" : "read_project");
    // The program's side took one thread for the connection; the bridge took none.
    EXPECT_LE(thread_count(), threads_before + 1);

    const auto refused = mcp.receive_answers(too_many);
    ASSERT_EQ(refused.size(), too_many);
    for (std::size_t i = 0; i < too_many; ++i) {
        EXPECT_EQ(refused[i].first, static_cast<std::int64_t>(kMostWaitingCalls + 2 + i));
        EXPECT_TRUE(refused[i].second.starts_with("Too many calls are waiting"))
            << refused[i].second;
    }
    // The worker and the watchdog both answer calls whose time ran out, each in order.
    auto answers = mcp.receive_answers(kMostWaitingCalls + 1);
    ASSERT_EQ(answers.size(), kMostWaitingCalls + 1);
    std::sort(answers.begin(), answers.end());
    for (std::size_t i = 0; i < answers.size(); ++i) {
        EXPECT_EQ(answers[i].first, static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(answers[i].second, kTimedOut);
    }
    EXPECT_EQ(program_->calls(), (std::vector<std::string>{"read_project", "read_project"}));

    // The kept call's late answer goes nowhere; the next call is served on a new connection.
    program_->keep_calls(false);
    program_->answer_kept();
    mcp.call(100, "read_project");
    EXPECT_EQ(mcp.receive_answers(1),
              (std::vector<std::pair<std::int64_t, std::string>>{{100, "done read_project"}}));
    EXPECT_EQ(mcp.finish(), 0);
}

TEST_F(Link, AThrowingRelayIsAnsweredAndLeavesTheBridgeBroken) {
    program_.reset();
    auto link = std::make_shared<BridgeLink>(BridgeLinkSettings{
        paths_, platform::sys::own_program_identity().value(), "Lumora",
        BridgeTimings{600s, 60s, 10ms}, [] { throw std::runtime_error("no program to start"); }});
    McpPipes mcp(link, BridgeTimings{600s, 60s, 10ms});
    mcp.call(1, "read_project");
    mcp.call(2, "cut_clip");
    EXPECT_EQ(mcp.receive_answers(2),
              (std::vector<std::pair<std::int64_t, std::string>>{
                  {1, "The request failed inside the bridge."},
                  {2, "The bridge is in a bad state; restart the assistant."}}));
    EXPECT_EQ(mcp.finish(), 0);
}

// Each message and what the server writes for it: nothing for responses, notifications and
// blank lines, an error for what is not a request. A ping after each shows that nothing else
// was written.
TEST(McpServer, AnswersEachMessageAsJsonRpcAsks) {
    const std::string kTools =
        R"({"tools":[{"name":"read_project","title":"Read","description":"Reads.","inputSchema":{},)"
        R"("annotations":{"title":"Read","readOnlyHint":true}},{"name":"cut_clip","title":"Cut",)"
        R"("description":"Cuts.","inputSchema":{},"annotations":{"title":"Cut","readOnlyHint":false}}]})";
    const struct {
        std::string_view sent;
        std::string answer;
    } cases[] = {
        // A response from the client, with a result or an error.
        {R"({"jsonrpc":"2.0","id":7,"result":{}})", {}},
        {R"({"jsonrpc":"2.0","id":8,"error":{"code":-1,"message":"no"}})", {}},
        // Neither a request nor a response: the id when it has one, else null.
        {R"({"jsonrpc":"2.0","id":9})",
         R"({"jsonrpc":"2.0","id":9,"error":{"code":-32600,"message":"Invalid Request"}})"},
        {R"({"jsonrpc":"2.0","result":{}})",
         R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request"}})"},
        {R"({"jsonrpc":"2.0","id":"m","method":7})",
         R"({"jsonrpc":"2.0","id":"m","error":{"code":-32600,"message":"Invalid Request"}})"},
        {R"([{"jsonrpc":"2.0","id":10,"method":"ping"}])",
         R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request"}})"},
        {"{", R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error"}})"},
        // Notifications, even of a request's method, and blank lines.
        {R"({"jsonrpc":"2.0","method":"notifications/initialized"})", {}},
        {R"({"jsonrpc":"2.0","method":"tools/list"})", {}},
        {"", {}},
        {"\r", {}},
        // Requests: the table in its order, whatever the cursor; a name is looked up as written.
        {R"({"jsonrpc":"2.0","id":"list","method":"tools/list","params":{"cursor":"x"}})",
         R"({"jsonrpc":"2.0","id":"list","result":)" + kTools + "}"},
        {R"({"jsonrpc":"2.0","id":11,"method":"tools/call","params":{"name":"Read_project"}})",
         R"({"jsonrpc":"2.0","id":11,"result":{"content":[{"type":"text",)"
         R"("text":"There is no tool of that name."}],"isError":true}})"},
        {R"({"jsonrpc":"2.0","id":12,"method":"tools/call","params":{"name":"cut_clip","arguments":[1]}})",
         R"({"jsonrpc":"2.0","id":12,"error":{"code":-32602,"message":"Invalid params"}})"},
        {R"({"jsonrpc":"2.0","id":13,"method":"tools/call"})",
         R"({"jsonrpc":"2.0","id":13,"error":{"code":-32602,"message":"Invalid params"}})"},
        {R"({"jsonrpc":"2.0","id":14,"method":"resources/list"})",
         R"({"jsonrpc":"2.0","id":14,"error":{"code":-32601,"message":"resources/list"}})"},
    };
    McpPipes mcp(nullptr, BridgeTimings{});
    const std::string ping = R"({"jsonrpc":"2.0","id":"after","method":"ping"})";
    const std::string pong = R"({"jsonrpc":"2.0","id":"after","result":{}})";
    for (const auto& c : cases) {
        mcp.send(std::string(c.sent));
        mcp.send(ping);
        if (!c.answer.empty()) {
            EXPECT_EQ(mcp.receive_line(), c.answer) << c.sent;
        }
        EXPECT_EQ(mcp.receive_line(), pong) << c.sent;
    }
    EXPECT_EQ(mcp.finish(), 0);
}

// The program hears the client by the title it gave at initialize, else by its name, else "AI".
TEST_F(Link, ToolCallsNameTheClientAsItIntroducedItself) {
    const struct {
        std::string_view client_info;
        std::string_view name;
    } cases[] = {
        {R"({"name":"claude-code","title":"Claude Code","version":"2.0"})", "Claude Code"},
        {R"({"title":"Claude Code","name":"claude-code"})", "Claude Code"},
        {R"({"name":"claude-code"})", "claude-code"},
        {R"({"name":"claude-code","title":5})", "claude-code"},
        {R"({"version":"2.0"})", "AI"},
        {R"("claude-code")", "AI"},
        {"", "AI"},
    };
    int id = 1;
    for (const auto& c : cases) {
        auto link = std::make_shared<BridgeLink>(
            BridgeLinkSettings{paths_, platform::sys::own_program_identity().value(), "Lumora",
                               BridgeTimings{600s, 60s, 10ms}, nullptr});
        McpPipes mcp(link, BridgeTimings{600s, 60s, 10ms}, c.client_info);
        mcp.call(id, "read_project");
        EXPECT_EQ(mcp.receive_answers(1), (std::vector<std::pair<std::int64_t, std::string>>{
                                              {id, "done read_project"}}))
            << c.client_info;
        ASSERT_EQ(program_->clients().size(), static_cast<std::size_t>(id));
        EXPECT_EQ(program_->clients().back(), c.name) << c.client_info;
        EXPECT_EQ(mcp.finish(), 0);
        ++id;
    }
}

}  // namespace
}  // namespace shell::ai
