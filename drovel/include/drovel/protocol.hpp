#pragma once
// The "CDX1" wire format between drovel and its parent: the 16-byte message header, the
// requests drovel decodes and the replies it writes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "base/media_error.hpp"
#include "base/time.hpp"

namespace drovel {

// Message header, the same in both directions: "CDX1", the JSON length (u32 LE), the payload
// length (u64 LE). The JSON text and then the payload follow it.
inline constexpr std::size_t header_size = 16;
inline constexpr std::array<std::byte, 4> header_magic = {std::byte{'C'}, std::byte{'D'},
                                                          std::byte{'X'}, std::byte{'1'}};
inline constexpr std::uint32_t max_json_length = 262144;
using HeaderBytes = std::array<std::byte, header_size>;

struct MessageHeader {
    std::uint32_t json_length = 0;
    std::uint64_t payload_length = 0;
    friend bool operator==(const MessageHeader&, const MessageHeader&) = default;
};

HeaderBytes encode_header(MessageHeader header);
// Helper "the helper spoke an unknown protocol" for another magic; Helper "a helper message is
// too large" for a JSON length over max_json_length or any payload.
std::expected<MessageHeader, base::MediaError> decode_header(
    std::span<const std::byte, header_size> bytes);

struct Hello {
    std::uint32_t version = 0;
    friend bool operator==(const Hello&, const Hello&) = default;
};
struct Probe {
    friend bool operator==(const Probe&, const Probe&) = default;
};
struct Frame {
    base::Time at;
    friend bool operator==(const Frame&, const Frame&) = default;
};
struct Shutdown {
    friend bool operator==(const Shutdown&, const Shutdown&) = default;
};
// Alternatives in tag order: "hello" 0, "probe" 1, "frame" 2, "shutdown" 3.
using Request = std::variant<Hello, Probe, Frame, Shutdown>;

// The index of the Request alternative that a "type" text names, case-sensitively.
std::optional<std::size_t> request_tag(std::string_view type);

// Nesting of arrays and objects a request may hold, its own object included.
inline constexpr int max_request_depth = 128;

// One JSON object in UTF-8 with exactly one "type" naming a tag, surrounded by JSON white
// space only. "version" (a hello's: an integer token from 0 to 4294967295) and "at" (a frame's:
// a string that base::parse_time reads) may occur once each, in any request; a hello needs its
// version and a frame its time. Every other key is skipped after its value has been checked as
// JSON, whatever it is. Fails with a description of the first fault.
std::expected<Request, std::string> decode_request(std::string_view json);

struct HelloReply {
    std::uint32_t version = 1;
    std::optional<std::string> backend;
};
struct UnsupportedReply {
    std::string message = "no fallback decoder is installed";
};
using HelperReply = std::variant<HelloReply, UnsupportedReply>;

// Compact JSON with the keys in their fixed order:
// {"type":"hello","version":1,"backend":null} and
// {"type":"unsupported","message":"no fallback decoder is installed"}.
std::string encode_reply(const HelperReply& reply);

// The reply drovel gives a request, or nothing for a shutdown.
std::optional<HelperReply> reply_to(const Request& request);

}  // namespace drovel
