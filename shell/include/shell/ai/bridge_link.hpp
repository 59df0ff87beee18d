#pragma once
// The bridge's end of the AI Connect socket: finds the running program, checks that it is this
// user's copy of this executable, greets it and relays one tool call at a time.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "base/io_error.hpp"
#include "base/json_value.hpp"
#include "base/unique_fd.hpp"
#include "platform/sys/peer.hpp"
#include "shell/ai/ai_connect_paths.hpp"
#include "shell/ai/bridge_messages.hpp"

namespace shell::ai {

struct AppConnection {
    base::UniqueFd socket;
    uint64_t next_id = 1;
};

struct AppConnectOutcome {
    struct Ready {
        AppConnection connection;
    };
    struct NotRunning {};
    // The program's refusal, or why the listening program was not accepted.
    struct Rejected {
        std::string message;
    };
    struct Failed {
        base::IoError error;
    };
    std::variant<Ready, NotRunning, Rejected, Failed> value;
};

// Reads the secret file afresh, connects, checks the listening program (never greeting one of
// another user or executable) and exchanges the hello. Blocks until answered.
AppConnectOutcome connect_to_app(const AiConnectPaths& paths, std::string_view client_name,
                                 const platform::sys::ProgramIdentity& own,
                                 uid_t expected_uid = ::geteuid());

// The bridge's time limits; a test program may shorten them.
struct BridgeTimings {
    std::chrono::milliseconds call_deadline{900'000};
    std::chrono::milliseconds start_wait{20'000};
    std::chrono::milliseconds retry_every{500};
    // A waiting call with less than this left when its turn comes is answered unsent.
    std::chrono::milliseconds least_time_to_send{500};
};

struct BridgeLinkSettings {
    AiConnectPaths paths;
    platform::sys::ProgramIdentity identity;
    std::string app_title;
    BridgeTimings timings;
    // Starts the program when nobody listens; once per relay that finds nobody.
    std::function<void()> start_program;
};

// Starts `executable` with no arguments, detached (a new session, double fork, null standard
// streams); nothing is waited for or reported.
void start_detached(const std::filesystem::path& executable);

// One connection to the program, shared by the bridge's relays, which it serialises.
class BridgeLink {
  public:
    explicit BridgeLink(BridgeLinkSettings settings) : settings_(std::move(settings)) {}

    // What a relay is; an abort names the relay it is meant for.
    using RelayTicket = uint64_t;
    RelayTicket new_ticket() { return next_ticket_++; }

    // Sends the call and waits for its reply. Sent again on a new connection only when the
    // old connection failed before the call was written, or (for a `read_only` tool) while its
    // reply was read, and never after `interrupt_app_connection`. A relay that ends by an
    // exception breaks the link: it closes the connection, and every later relay fails with
    // "The bridge is in a bad state; restart the assistant." without sending anything.
    ReplyResult relay_tool_call(RelayTicket ticket, std::string_view client_name,
                                std::string_view tool, const base::JsonValue& args, bool read_only);

    // Shuts the connection down when, and only when, relay `ticket` holds it.
    void interrupt_app_connection(RelayTicket ticket);

  private:
    std::variant<AppConnection*, ToolError> ensure_connected(std::string_view client_name);
    ToolError not_listening() const;

    BridgeLinkSettings settings_;
    std::atomic<uint64_t> next_ticket_{1};
    std::mutex connection_mutex_;
    std::optional<AppConnection> connection_;
    bool broken_ = false;  // guarded by connection_mutex_, never cleared

    std::mutex abort_mutex_;
    int abort_fd_ = -1;
    RelayTicket abort_holder_ = 0;
    bool aborted_ = false;
    std::set<RelayTicket> cancelled_;
};

}  // namespace shell::ai
