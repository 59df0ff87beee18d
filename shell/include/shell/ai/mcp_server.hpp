#pragma once
// The `--mcp` process: MCP (JSON-RPC 2.0, one message per line) on standard input and output,
// each tool call relayed to the running program.

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "shell/ai/bridge_link.hpp"
#include "shell/ai/tools.hpp"

namespace shell::ai {

struct BridgeIdentity {
    std::string name;   // "corvale-" and the short id
    std::string title;  // the display name
    std::string bundle_id;
    std::string version;
};

// From the published app identity.
BridgeIdentity bridge_identity();

// The protocol versions this server knows, oldest first; the last is offered to a client that
// asks for another.
inline constexpr std::string_view kMcpVersions[] = {"2024-11-05", "2025-03-26", "2025-06-18",
                                                    "2025-11-25", "2026-07-28"};

// A line longer than this is answered -32700 and skipped.
inline constexpr std::size_t kMcpLineLimit = 16 * 1024 * 1024;

// Tool calls are relayed one at a time on one worker per connection; at most this many wait
// for their turn, and a call beyond them is answered at once that too many are waiting.
inline constexpr std::size_t kMostWaitingCalls = 64;

struct McpServerSettings {
    BridgeIdentity identity;
    std::span<const ToolSpec> tools;
    std::shared_ptr<BridgeLink> link;
    BridgeTimings timings;
};

// Serves until `input` ends: 1 when it ended before an initialize request, else 0. Writes only
// MCP messages to `output`.
int serve_mcp(int input, int output, const McpServerSettings& settings);

// The whole bridge process: 1 when the socket paths or this executable cannot be found,
// otherwise serve_mcp's status on standard input and output. SIGPIPE is ignored; nothing is
// logged or written to standard error. `start_executable` replaces the program started when
// nobody listens (the running executable).
int run_mcp_bridge(const BridgeIdentity& identity, std::optional<std::string> start_executable,
                   std::span<const ToolSpec> tools, BridgeTimings timings = {});

}  // namespace shell::ai
