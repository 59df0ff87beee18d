/*
 * Checks the 16-byte message header, the exact JSON text of the replies and the choice of reply
 * for each request. The functions are called directly, without a process or a pipe, so a failure
 * here points at the encoding itself. Expected bytes are written out by hand, which keeps an
 * encoder and a decoder with the same mistake from agreeing.
 */
#include "drovel/protocol.hpp"

#include <gtest/gtest.h>

#include <string>

#include "drovel/testing/wire.hpp"

namespace drovel {
namespace {

// Takes the length from the span, so zero bytes inside a header are kept.
std::string text_of(std::span<const std::byte> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

TEST(MessageHeader, IsMagicThenBothLengthsLittleEndian) {
    // The length 16 is given because the literal holds zero bytes and would otherwise end at the
    // first. 43 is 0x2B, the size of the hello reply below.
    EXPECT_EQ(text_of(encode_header({43, 0})), std::string("CDX1\x2B\0\0\0\0\0\0\0\0\0\0\0", 16));
    EXPECT_EQ(text_of(encode_header({0x40000, 0x0102030405060708})),
              std::string("CDX1\0\0\x04\0\x08\x07\x06\x05\x04\x03\x02\x01", 16));
    const auto header = test::header(0x40000);
    EXPECT_EQ(decode_header(std::as_bytes(std::span(header)).first<header_size>()),
              (MessageHeader{0x40000, 0}));
}

// The case with magic XDX1 and length 262145 breaks both rules and must report the magic, which
// fixes the order of the checks. A payload length of 1 is already too large, and 2^63 catches a
// length cut to 32 bits, which would become 0.
TEST(MessageHeader, RefusesOtherMagicsAndSizesBeforeAnythingElse) {
    const std::string unknown = "the helper spoke an unknown protocol";
    const std::string too_large = "a helper message is too large";
    const std::pair<std::string, std::string> cases[] = {
        {test::header(2, 0, "CDX2"), unknown},    {test::header(2, 0, "cDX1"), unknown},
        {test::header(2, 0, "CdX1"), unknown},    {test::header(2, 0, "CDx1"), unknown},
        {test::header(2, 0, "CDX\0"), unknown},   {test::header(262145, 0, "XDX1"), unknown},
        {test::header(262145), too_large},        {test::header(0xFFFFFFFF), too_large},
        {test::header(2, 1), too_large},          {test::header(2, UINT64_MAX), too_large},
        {test::header(2, 1ULL << 63), too_large},
    };
    for (const auto& [bytes, text] : cases) {
        const auto decoded = decode_header(std::as_bytes(std::span(bytes)).first<header_size>());
        EXPECT_EQ(decoded, std::unexpected(base::MediaError::helper(text))) << bytes;
    }
}

TEST(Replies, AreCompactJsonWithTheirKeysInOrder) {
    const std::string hello = encode_reply(HelloReply{});
    EXPECT_EQ(hello, R"({"type":"hello","version":1,"backend":null})");
    EXPECT_EQ(hello.size(), 43u);
    const std::string unsupported = encode_reply(UnsupportedReply{});
    EXPECT_EQ(unsupported,
              R"({"type":"unsupported","message":"no fallback decoder is installed"})");
    EXPECT_EQ(unsupported.size(), 67u);
    // Strings are escaped as JSON wants.
    EXPECT_EQ(encode_reply(HelloReply{1, "a\"b\\c\n\x01\xc3\xa9"}),
              R"({"type":"hello","version":1,"backend":"a\"b\\c\n\u0001)"
              "\xc3\xa9\"}");
    EXPECT_EQ(encode_reply(UnsupportedReply{"tab\there"}),
              R"({"type":"unsupported","message":"tab\there"})");
}

// A hello is answered whatever its version, here 7. Shutdown gives an empty optional, so there is
// nothing to send.
TEST(Replies, HelloIsAnsweredProbeAndFrameDeclinedShutdownNot) {
    EXPECT_TRUE(std::holds_alternative<HelloReply>(*reply_to(Hello{7})));
    EXPECT_TRUE(std::holds_alternative<UnsupportedReply>(*reply_to(Probe{})));
    EXPECT_TRUE(std::holds_alternative<UnsupportedReply>(*reply_to(Frame{})));
    EXPECT_FALSE(reply_to(Shutdown{}).has_value());
}

}  // namespace
}  // namespace drovel
