// The MCP server's request reader, shell::ai::serve_mcp, with the input on a descriptor as the
// bridge process reads its standard input. No tool is offered, so no call is relayed to the
// program. Every line the server writes is one JSON-RPC 2.0 message.

#include "base/json_parse.hpp"
#include "shell/ai/mcp_server.hpp"
#include "support/fuzz_check.hpp"
#include "support/memory_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::MemoryFile input;
    static fuzz::MemoryFile output;
    static const shell::ai::McpServerSettings settings{
        {"corvale-fuzz", "Lumora", "app.lumora.fuzz", "1.2.1"}, {}, nullptr, {}};
    input.hold(fuzz::as_bytes(data, size));
    output.hold({});
    (void)shell::ai::serve_mcp(input.descriptor(), output.descriptor(), settings);
    const std::string written = output.content();
    std::string_view rest = written;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        fuzz::check(end != std::string_view::npos, "every message ends its line");
        const auto message = base::parse_json_value(rest.substr(0, end));
        fuzz::check(message && message->as_object(), "every line is a JSON object");
        const base::JsonValue* version = message->as_object()->find("jsonrpc");
        fuzz::check(version && version->as_string() && *version->as_string() == "2.0",
                    "every message is JSON-RPC 2.0");
        rest.remove_prefix(end + 1);
    }
    return 0;
}
