/*
 * Converts headers and replies to their wire form, checks incoming headers and picks the reply to
 * each request. After the magic, a header holds the JSON length in bytes 4 to 7 and the payload
 * length in bytes 8 to 15, both little-endian whatever the host's order.
 */
#include "drovel/protocol.hpp"

#include <algorithm>

#include "base/json_write.hpp"

namespace drovel {
namespace {

template <class T>
void put_le(std::span<std::byte> out, T value) {
    // Lowest byte first: a 32-bit 300 is 0x12C and becomes 2C 01 00 00.
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        out[i] = static_cast<std::byte>(value >> (8 * i));
    }
}

template <class T>
T get_le(std::span<const std::byte> in) {
    T value = 0;
    // Each byte is widened to T before the shift, since a 64-bit value needs shifts of up to 56.
    for (std::size_t i = 0; i < sizeof(T); ++i) value |= T(std::to_integer<T>(in[i])) << (8 * i);
    return value;
}

// A growable buffer that starts at 128 bytes.
std::string reply_buffer() {
    std::string out;
    out.reserve(128);
    return out;
}

}  // namespace

HeaderBytes encode_header(MessageHeader header) {
    HeaderBytes bytes{};
    std::copy(header_magic.begin(), header_magic.end(), bytes.begin());
    put_le<std::uint32_t>(std::span(bytes).subspan(4, 4), header.json_length);
    put_le<std::uint64_t>(std::span(bytes).subspan(8, 8), header.payload_length);
    return bytes;
}

std::expected<MessageHeader, base::MediaError> decode_header(
    std::span<const std::byte, header_size> bytes) {
    if (!std::equal(header_magic.begin(), header_magic.end(), bytes.begin())) {
        return std::unexpected(base::MediaError::helper("the helper spoke an unknown protocol"));
    }
    const MessageHeader header{get_le<std::uint32_t>(bytes.subspan(4, 4)),
                               get_le<std::uint64_t>(bytes.subspan(8, 8))};
    // read_message sizes its buffer by json_length, so the limit must hold before the header is
    // handed on.
    if (header.json_length > max_json_length || header.payload_length != 0) {
        return std::unexpected(base::MediaError::helper("a helper message is too large"));
    }
    return header;
}

std::string encode_reply(const HelperReply& reply) {
    std::string out = reply_buffer();
    if (const auto* hello = std::get_if<HelloReply>(&reply)) {
        out += R"({"type":"hello","version":)";
        out += std::to_string(hello->version);
        out += R"(,"backend":)";
        if (hello->backend) {
            base::append_json_string(out, *hello->backend);
        } else {
            out += "null";
        }
    } else {
        out += R"({"type":"unsupported","message":)";
        base::append_json_string(out, std::get<UnsupportedReply>(reply).message);
    }
    out += '}';
    return out;
}

// An empty result means that nothing is to be answered, which is the case for a shutdown alone. A
// hello is answered whatever version it carries; probe and frame requests both get the unsupported
// reply.
std::optional<HelperReply> reply_to(const Request& request) {
    if (std::holds_alternative<Shutdown>(request)) return std::nullopt;
    if (std::holds_alternative<Hello>(request)) return HelloReply{};
    return UnsupportedReply{};
}

}  // namespace drovel
