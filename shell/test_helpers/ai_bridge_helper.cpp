// Both ends of AI Connect in one executable, so the peer check passes for real: "--listen"
// runs a listener whose stand-in host answers each row's kind until standard input ends;
// "--mcp" runs the bridge with the same stand-in table.

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/sys/peer.hpp"
#include "shell/ai/listener.hpp"
#include "shell/ai/mcp_server.hpp"
#include "shell/app.hpp"
#include "shell/lumora_identity.hpp"

namespace {

using namespace shell::ai;

// An object without described properties; the three rows of the table share it.
base::JsonValue schema() {
    base::JsonObject o;
    o.insert("type", "object");
    o.insert("properties", base::JsonObject{});
    return o;
}

// One table serves both ends: listen() offers the names to the listener, and the bridge is given
// the rows themselves.
constexpr ToolSpec kTools[] = {
    {"look", "Look", "Reads the project.", schema, ToolKind::Read},
    {"change", "Change", "Changes the project.", schema, ToolKind::Change},
    {"export", "Export", "Exports the project.", schema, ToolKind::Export},
};

// Each row gets its own kind of reply. "look" sends the client and the arguments back as data, so
// the caller can see what arrived; "export" gives a picture and no data; any other name, "change"
// included, is denied.
ReplyResult answer(const SessionEvent::Call& call) {
    if (call.tool == "look") {
        base::JsonObject data;
        data.insert("client", call.client);
        data.insert("args", call.args);
        return ToolOutput{"looked", base::JsonValue(std::move(data)), std::nullopt};
    }
    if (call.tool == "export") {
        return ToolOutput{"exported", std::nullopt, ToolImage{"image/png", "iVBORw0KGgo="}};
    }
    return std::unexpected(ToolError{ToolErrorCode::Denied, "The user did not allow this."});
}

// Answers calls on a second thread while the main thread waits on standard input. Returns 1 when
// the paths, the program's identity or the listener cannot be had, and 0 after an orderly stop.
int listen() {
    const BridgeIdentity identity = bridge_identity();
    auto paths = ai_connect_paths(read_ai_connect_environment(), identity.bundle_id);
    auto own = platform::sys::own_program_identity();
    if (!paths || !own) return 1;
    ListenerSettings settings;
    settings.paths = *paths;
    settings.app_name = identity.title;
    settings.app_version = identity.version;
    for (const ToolSpec& spec : kTools) settings.tools.emplace_back(spec.name);
    settings.identity = *own;
    auto events = std::make_shared<SessionEventQueue>();
    auto listener = start_ai_connect_listener(std::move(settings), events);
    if (!listener) {
        std::fprintf(stderr, "%s\n", listener.error().text().c_str());
        return 1;
    }
    // The thread holds its own share of the queue. It runs until wait_next gives nothing, which
    // follows from the close() below, and lets events other than calls pass.
    std::thread host([events] {
        while (auto event = events->wait_next()) {
            if (auto* call = std::get_if<SessionEvent::Call>(&event->value)) {
                ReplyResult result = answer(*call);
                answer_call(std::move(*call), std::move(result));
            }
        }
    });
    // Printed only once the listener has started, so a parent process can wait for it. Without the
    // flush the line could stay in the buffer when standard output is a pipe.
    std::printf("ready\n");
    std::fflush(stdout);
    char buffer[256];
    // The bytes read are thrown away; fread returns 0 at the end of input, and that is the signal
    // to stop.
    while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
    }
    // The order matters: the listener stops first, then the queue closes so that the host thread's
    // loop can end. Joining before the close would wait for ever.
    stop_ai_connect_listener(**listener);
    events->close();
    host.join();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    shell::set_app(shell::lumora_identity());
    if (argc > 1 && std::strcmp(argv[1], "--listen") == 0) return listen();
    if (argc > 1 && std::strcmp(argv[1], "--mcp") == 0) {
        BridgeTimings timings;
        timings.start_wait = std::chrono::milliseconds(200);
        timings.retry_every = std::chrono::milliseconds(50);
        return run_mcp_bridge(bridge_identity(), std::string("/bin/true"), kTools, timings);
    }
    // A missing or unknown mode gives 2, which keeps it apart from the 1 of a listener that could
    // not start.
    return 2;
}
