#include "shell/ai/mcp_server.hpp"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

#include "base/app_identity.hpp"
#include "base/json_parse.hpp"
#include "base/json_write.hpp"
#include "relay_worker.hpp"

namespace shell::ai {
namespace {

using base::JsonArray;
using base::JsonObject;
using base::JsonValue;

// Writes whole lines to the output; one writer at a time.
class LineWriter {
  public:
    explicit LineWriter(int fd) : fd_(fd) {}
    void write(const JsonValue& message) {
        std::string line = base::write_json(message);
        line += '\n';
        std::lock_guard lock(mutex_);
        std::size_t sent = 0;
        while (sent < line.size()) {
            ssize_t n = ::write(fd_, line.data() + sent, line.size() - sent);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }

  private:
    int fd_;
    std::mutex mutex_;
};

JsonValue response(const JsonValue& id, JsonValue result) {
    JsonObject o;
    o.insert("jsonrpc", "2.0");
    o.insert("id", id);
    o.insert("result", std::move(result));
    return o;
}

JsonValue error_response(const JsonValue& id, int64_t code, std::string message) {
    JsonObject error;
    error.insert("code", JsonValue::integer(code));
    error.insert("message", std::move(message));
    JsonObject o;
    o.insert("jsonrpc", "2.0");
    o.insert("id", id);
    o.insert("error", std::move(error));
    return o;
}

JsonValue text_item(std::string text) {
    JsonObject item;
    item.insert("type", "text");
    item.insert("text", std::move(text));
    return item;
}

JsonValue tool_result(const ReplyResult& result) {
    JsonObject o;
    JsonArray content;
    if (result) {
        content.push_back(text_item(result->text));
        if (result->image) {
            JsonObject image;
            image.insert("type", "image");
            image.insert("data", result->image->data);
            image.insert("mimeType", result->image->mime);
            content.push_back(std::move(image));
        }
        o.insert("content", std::move(content));
        if (result->data) o.insert("structuredContent", *result->data);
        o.insert("isError", false);
    } else {
        content.push_back(text_item(result.error().message));
        o.insert("content", std::move(content));
        o.insert("isError", true);
    }
    return o;
}

const std::string* string_member(const JsonValue& value, std::string_view key) {
    const JsonObject* o = value.as_object();
    const JsonValue* member = o ? o->find(key) : nullptr;
    return member ? member->as_string() : nullptr;
}

class McpSession {
  public:
    McpSession(int output, const McpServerSettings& settings)
        : writer_(std::make_shared<LineWriter>(output)), settings_(settings) {}

    bool initialized() const { return !version_.empty(); }

    void handle_line(std::string_view line) {
        auto parsed = base::parse_json_value(line);
        if (!parsed) {
            writer_->write(error_response(nullptr, -32700, "Parse error"));
            return;
        }
        handle_message(*parsed);
    }

    void parse_error() { writer_->write(error_response(nullptr, -32700, "Parse error")); }

  private:
    void handle_message(const JsonValue& message) {
        const JsonObject* o = message.as_object();
        const std::string* method = string_member(message, "method");
        const JsonValue* id = o ? o->find("id") : nullptr;
        if (!o || !method) {
            // A response from the client needs no answer; anything else is not a request.
            if (o && id && (o->contains("result") || o->contains("error"))) return;
            writer_->write(error_response(id ? *id : JsonValue(), -32600, "Invalid Request"));
            return;
        }
        if (!id) return;  // a notification
        const JsonValue* params = o->find("params");
        const JsonValue no_params = JsonObject{};
        if (!params) params = &no_params;
        if (*method == "initialize") return initialize(*id, *params);
        if (*method == "ping" && version_ != "2026-07-28")
            return writer_->write(response(*id, JsonObject{}));
        if (*method == "tools/list") return writer_->write(response(*id, tool_list()));
        if (*method == "tools/call") return call_tool(*id, *params);
        writer_->write(error_response(*id, -32601, *method));
    }

    void initialize(const JsonValue& id, const JsonValue& params) {
        const std::string* asked = string_member(params, "protocolVersion");
        const auto known = std::find(std::begin(kMcpVersions), std::end(kMcpVersions),
                                     asked ? std::string_view(*asked) : std::string_view());
        version_ = known != std::end(kMcpVersions) ? std::string(*known)
                                                   : std::string(std::end(kMcpVersions)[-1]);
        if (const JsonValue* info =
                params.as_object() ? params.as_object()->find("clientInfo") : nullptr) {
            const std::string* title = string_member(*info, "title");
            const std::string* name = string_member(*info, "name");
            if (title) {
                client_name_ = *title;
            } else if (name) {
                client_name_ = *name;
            }
        }
        const BridgeIdentity& identity = settings_.identity;
        JsonObject capabilities;
        capabilities.insert("tools", JsonObject{});
        JsonObject server;
        server.insert("name", identity.name);
        server.insert("title", identity.title);
        server.insert("version", identity.version);
        JsonObject result;
        result.insert("protocolVersion", version_);
        result.insert("capabilities", std::move(capabilities));
        result.insert("serverInfo", std::move(server));
        result.insert("instructions", "Tools that work in " + identity.title +
                                          ", which must be running with AI Connect turned on. "
                                          "The user approves every change in " +
                                          identity.title +
                                          ", and every change can be undone there.");
        writer_->write(response(id, std::move(result)));
    }

    JsonValue tool_list() const {
        JsonArray tools;
        for (const ToolSpec& spec : settings_.tools) {
            JsonObject annotations;
            annotations.insert("title", spec.title);
            annotations.insert("readOnlyHint", spec.kind == ToolKind::Read);
            JsonObject tool;
            tool.insert("name", spec.name);
            tool.insert("title", spec.title);
            tool.insert("description", spec.description);
            tool.insert("inputSchema",
                        spec.input_schema ? spec.input_schema() : JsonValue(JsonObject{}));
            tool.insert("annotations", std::move(annotations));
            tools.push_back(std::move(tool));
        }
        JsonObject result;
        result.insert("tools", std::move(tools));
        return result;
    }

    void call_tool(const JsonValue& id, const JsonValue& params) {
        const std::string* name = string_member(params, "name");
        const JsonObject* p = params.as_object();
        const JsonValue* args = p ? p->find("arguments") : nullptr;
        if (!name || (args && !args->as_object())) {
            writer_->write(error_response(id, -32602, "Invalid params"));
            return;
        }
        const ToolSpec* spec = find_tool(settings_.tools, *name);
        if (!spec) {
            writer_->write(
                response(id, tool_result(std::unexpected(ToolError{
                                 ToolErrorCode::UnknownTool, "There is no tool of that name."}))));
            return;
        }
        relay(id, *spec, args ? *args : JsonValue(JsonObject{}));
    }

    void relay(JsonValue id, const ToolSpec& spec, JsonValue args) {
        worker_.submit({std::move(id), client_name_, std::string(spec.name), std::move(args),
                        spec.kind == ToolKind::Read});
    }

    // Shared with the relay worker, which may outlive the session.
    std::shared_ptr<LineWriter> writer_;
    const McpServerSettings& settings_;
    std::string version_;
    std::string client_name_ = "AI";
    RelayWorker worker_{settings_.link, settings_.timings.call_deadline,
                        settings_.timings.least_time_to_send,
                        [writer = writer_](const JsonValue& id, const ReplyResult& result) {
                            writer->write(response(id, tool_result(result)));
                        }};
};

}  // namespace

BridgeIdentity bridge_identity() {
    const base::AppIdentity& app = base::app_identity();
    return {"corvale-" + std::string(app.short_id), std::string(app.display_name),
            std::string(app.bundle_id), std::string(base::kAppVersion)};
}

int serve_mcp(int input, int output, const McpServerSettings& settings) {
    McpSession session(output, settings);
    std::string buffer;
    std::size_t scanned = 0;
    bool skipping = false;  // inside a line over the limit
    char chunk[65536];
    while (true) {
        ssize_t n = ::read(input, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        buffer.append(chunk, static_cast<std::size_t>(n));
        while (true) {
            const std::size_t end = buffer.find('\n', scanned);
            if (end == std::string::npos) {
                scanned = buffer.size();
                if (!skipping && buffer.size() > kMcpLineLimit) {
                    skipping = true;
                    session.parse_error();
                }
                if (skipping) {
                    buffer.clear();
                    scanned = 0;
                }
                break;
            }
            std::string_view line(buffer.data(), end);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (skipping) {
                skipping = false;
            } else if (line.size() > kMcpLineLimit) {
                session.parse_error();
            } else if (!line.empty()) {
                session.handle_line(line);
            }
            buffer.erase(0, end + 1);
            scanned = 0;
        }
    }
    return session.initialized() ? 0 : 1;
}

int run_mcp_bridge(const BridgeIdentity& identity, std::optional<std::string> start_executable,
                   std::span<const ToolSpec> tools, BridgeTimings timings) {
    ::signal(SIGPIPE, SIG_IGN);
    auto paths = ai_connect_paths(read_ai_connect_environment(), identity.bundle_id);
    auto own = platform::sys::own_program_identity();
    if (!paths || !own) return 1;
    const std::string executable = start_executable ? *start_executable : own->path.string();
    BridgeLinkSettings link{*paths, *own, identity.title, timings,
                            [executable] { start_detached(executable); }};
    McpServerSettings settings{identity, tools, std::make_shared<BridgeLink>(std::move(link)),
                               timings};
    const int status = serve_mcp(STDIN_FILENO, STDOUT_FILENO, settings);
    // Relays still running hold the link; the process ends without waiting for them.
    ::_exit(status);
}

}  // namespace shell::ai
