#pragma once
// The messages of the AI Connect socket, their compact JSON writers and their strict readers.
// Both ends are this executable, so one set of types serves the bridge and the program.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/json_value.hpp"

namespace shell::ai {

// The protocol version this program speaks in its hello.
inline constexpr uint32_t kBridgeProtocolVersion = 1;

// Largest bodies, per direction; a body of exactly the limit is allowed.
inline constexpr std::size_t kClientMessageLimit = 262144;
inline constexpr std::size_t kServerMessageLimit = 8388608;

// How deep the arrays and objects of a body may nest, the message object counted.
inline constexpr int kBridgeJsonDepth = 127;

struct ClientMessage {
    struct Hello {
        uint32_t version = kBridgeProtocolVersion;
        std::string secret;
        std::string client;
    };
    struct Call {
        uint64_t id = 0;
        std::string tool;
        // An absent "args" reads as null.
        base::JsonValue args;
    };
    std::variant<Hello, Call> value;
};

enum class ToolErrorCode : uint8_t {
    Denied,
    Expired,
    Busy,
    Off,
    NoDocument,
    Restricted,
    InvalidArguments,
    UnknownTool,
    NotFound,
    RateLimited,
    TooLarge,
    Cancelled,
    Failed,
};

// "denied", "no_document", ...
std::string_view tool_error_code_name(ToolErrorCode code);
std::optional<ToolErrorCode> tool_error_code_from_name(std::string_view name);

struct ToolImage {
    std::string mime;
    // Base64 of the picture's bytes.
    std::string data;
};

struct ToolOutput {
    std::string text;
    // A null "data" reads as absent.
    std::optional<base::JsonValue> data;
    std::optional<ToolImage> image;
};

struct ToolError {
    ToolErrorCode code = ToolErrorCode::Failed;
    std::string message;
};

// "Ok" with a ToolOutput or "Err" with a ToolError.
using ReplyResult = std::expected<ToolOutput, ToolError>;

struct ServerMessage {
    struct Welcome {
        std::string app;
        std::string version;
    };
    struct Refused {
        std::string message;
    };
    struct Reply {
        uint64_t id = 0;
        ReplyResult result;
    };
    std::variant<Welcome, Refused, Reply> value;
};

// Compact JSON, "type" first and the fields in their declared order; absent optional fields
// are left out.
std::string encode_client_message(const ClientMessage& message);
std::string encode_server_message(const ServerMessage& message);

// A body read as one message of its direction. The error is the decoder's text: syntax and
// tag failures end with " at line {line} column {column}", field failures have no place.
// Unknown keys are refused in client messages and skipped in server messages.
std::expected<ClientMessage, std::string> decode_client_message(std::string_view body);
std::expected<ServerMessage, std::string> decode_server_message(std::string_view body);

}  // namespace shell::ai
