#pragma once
// The tool calls of one MCP connection, relayed one at a time on one worker thread in the order
// they came. Each call is answered once: by its relay, or by the time-out text when its
// deadline (counted from its arrival) passes first, which also ends its relay or, for a call
// still waiting, keeps it from being sent. A call with less than `least_time_to_send` left when
// its turn comes is not sent either: the app could act on it after its caller was told it timed
// out. A watchdog thread keeps the deadlines.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "base/json_value.hpp"
#include "shell/ai/bridge_link.hpp"
#include "shell/ai/mcp_server.hpp"

namespace shell::ai {

struct RelayedCall {
    base::JsonValue id;  // the request's
    std::string client;
    std::string tool;
    base::JsonValue args;
    bool read_only = false;
};

class RelayWorker {
  public:
    // `answer` runs on the worker or the watchdog thread, once per call, never twice at once
    // for one call.
    using Answer = std::function<void(const base::JsonValue& id, const ReplyResult& result)>;
    RelayWorker(std::shared_ptr<BridgeLink> link, std::chrono::milliseconds deadline,
                std::chrono::milliseconds least_time_to_send, Answer answer);
    RelayWorker(const RelayWorker&) = delete;
    RelayWorker& operator=(const RelayWorker&) = delete;
    // Gives up the calls not answered yet (they get no answer) and ends the running relay's
    // wait. A relay that cannot be ended yet (it is still connecting) finishes on its own.
    ~RelayWorker();

    // Queues the call; answers it at once when kMostWaitingCalls wait already.
    void submit(RelayedCall call);

  private:
    struct Job;
    struct State;
    static void work(const std::shared_ptr<State>& state);
    static void watch(const std::shared_ptr<State>& state);

    std::shared_ptr<State> state_;
    std::thread worker_;
    std::thread watchdog_;
};

}  // namespace shell::ai
