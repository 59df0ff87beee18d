#pragma once
// Messages of drovel's wire format written out byte by byte, independently of the library.

#include <cstdint>
#include <string>
#include <string_view>

namespace drovel::test {

// A message header: `magic`, then the two lengths little-endian.
inline std::string header(std::uint32_t json_length, std::uint64_t payload_length = 0,
                          std::string_view magic = "CDX1") {
    std::string bytes(magic);
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(json_length >> (8 * i) & 0xFF);
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>(payload_length >> (8 * i) & 0xFF);
    return bytes;
}

// A whole message carrying `json`.
inline std::string message(std::string_view json) {
    return header(static_cast<std::uint32_t>(json.size())) + std::string(json);
}

inline std::string hello(std::uint64_t version) {
    return message(R"({"type":"hello","version":)" + std::to_string(version) + "}");
}
inline const std::string probe = message(R"({"type":"probe"})");
inline const std::string shutdown = message(R"({"type":"shutdown"})");

inline const std::string hello_reply = message(R"({"type":"hello","version":1,"backend":null})");
inline const std::string unsupported_reply =
    message(R"({"type":"unsupported","message":"no fallback decoder is installed"})");

}  // namespace drovel::test
