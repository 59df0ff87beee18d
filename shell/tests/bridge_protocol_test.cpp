// The AI Connect socket's frames and messages: limits, stream ends, the decoder's texts and
// what the writers produce, over real socket pairs.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>
#include <thread>

#include "base/json_parse.hpp"
#include "base/unique_fd.hpp"
#include "shell/ai/bridge_frames.hpp"

namespace shell::ai {
namespace {

using namespace std::string_literals;

// Two connected stream ends, each closed by its owner. Resetting or moving away one end is how the
// tests produce an end of stream for the other.
struct SocketPair {
    base::UniqueFd a, b;
    SocketPair() {
        int fds[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        a = base::UniqueFd(fds[0]);
        b = base::UniqueFd(fds[1]);
    }
};

// The length prefix, four bytes with the highest first: 262145 is 0x00040001 and becomes 00 04 00
// 01.
std::string header(uint32_t n) {
    return {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
            static_cast<char>(n)};
}

// Writes `bytes` from a thread of its own (they may not fit the socket buffer), then closes.
void feed(base::UniqueFd fd, std::string bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a peer that has closed into an error return; otherwise SIGPIPE would
        // end the whole test program. A short send is normal, and the loop goes on from `sent`.
        ssize_t n = ::send(fd.get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

std::string read_error_text(const std::string& bytes, std::size_t limit) {
    SocketPair pair;
    // The thread takes over the b end, and it closes when feed returns. That close is what lets a
    // truncated frame end in an error instead of a read that waits forever.
    std::thread writer(feed, std::move(pair.b), bytes);
    auto got = read_frame(pair.a.get(), limit);
    // The a end stays open until after the join, so a case that is refused early has to fit the
    // socket buffer, or the writer would block here. The two oversized cases send only their four
    // header bytes.
    writer.join();
    return got ? "ok:" + std::to_string(got->size()) : got.error().text();
}

TEST(BridgeFrames, LimitsAndStreamEnds) {
    struct Case {
        std::string bytes;
        std::size_t limit;
        std::string expected;
    };
    // The limit is inclusive: 262144 passes and 262145 does not. A stream that ends before its
    // first byte counts as closed, while one that ends inside the header or the body is an
    // unexpected end. The s suffix on the two zero bytes keeps them; a plain literal would be an
    // empty string and repeat the case before it.
    const Case cases[] = {
        {header(262144) + std::string(262144, ' '), kClientMessageLimit, "ok:262144"},
        {header(262145), kClientMessageLimit, "frame of 262145 bytes is over the limit"},
        {header(0xffffffffu), kServerMessageLimit, "frame of 4294967295 bytes is over the limit"},
        {"", kClientMessageLimit, "connection closed"},
        {"\0\0"s, kClientMessageLimit, "unexpected end of file"},
        {header(100) + std::string(50, 'x'), kClientMessageLimit, "unexpected end of file"},
        {header(0), kClientMessageLimit, "ok:0"},
    };
    for (const Case& c : cases) EXPECT_EQ(read_error_text(c.bytes, c.limit), c.expected);
}

TEST(BridgeFrames, OverLongHeaderLeavesTheBodyUnread) {
    SocketPair pair;
    std::string bytes = header(262145) + "body";
    ASSERT_EQ(::send(pair.b.get(), bytes.data(), bytes.size(), 0),
              static_cast<ssize_t>(bytes.size()));
    auto got = read_frame(pair.a.get(), kClientMessageLimit);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().kind, BridgeFrameError::Kind::TooLarge);
    char rest[8];
    // Eight bytes were sent and the header took four, so exactly the body is left. MSG_DONTWAIT
    // makes a body that was already consumed show up as -1 rather than a hang.
    EXPECT_EQ(::recv(pair.a.get(), rest, sizeof rest, MSG_DONTWAIT), 4);
}

TEST(BridgeFrames, PiecesMakeOneFrameAndTheNextStaysInTheStream) {
    SocketPair pair;
    std::string body = R"({"type":"call","id":7,"tool":"t"})";
    std::string bytes = header(static_cast<uint32_t>(body.size())) + body + header(2) + "{}";
    std::thread writer([&] {
        // One byte per send, so the reader has to gather both the 4 header bytes and the 33 body
        // bytes from partial reads.
        for (char c : bytes) ::send(pair.b.get(), &c, 1, MSG_NOSIGNAL);
    });
    auto first = read_client_message(pair.a.get());
    // Works only if the first read took nothing beyond its own frame; bytes buffered ahead would
    // be lost to this call.
    auto second = read_frame(pair.a.get(), kClientMessageLimit);
    // Joined before the first ASSERT, because leaving the function with a joinable thread would
    // terminate the program.
    writer.join();
    ASSERT_TRUE(first) << first.error().text();
    EXPECT_EQ(std::get<ClientMessage::Call>(first->value).id, 7u);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, "{}");
}

TEST(BridgeFrames, WritersStopAtTheirLimit) {
    // A refusal whose body is exactly the server limit, then one byte more.
    const std::string frame = R"({"type":"refused","message":""})";
    // The empty refusal takes 31 bytes and the limit is 8388608, which leaves 8388577 for the
    // text. The letter a needs no escape, so each one adds exactly one byte.
    const std::size_t room = kServerMessageLimit - frame.size();
    SocketPair pair;
    ServerMessage exact{ServerMessage::Refused{std::string(room, 'a')}};
    std::string received;
    // A frame this large does not fit the socket buffer, so somebody has to read while it is being
    // written.
    std::thread reader([&] {
        auto got = read_frame(pair.b.get(), kServerMessageLimit);
        received = got ? std::to_string(got->size()) : got.error().text();
    });
    ASSERT_TRUE(write_server_message(pair.a.get(), exact));
    reader.join();
    EXPECT_EQ(received, std::to_string(kServerMessageLimit));

    ServerMessage over{ServerMessage::Refused{std::string(room + 1, 'a')}};
    // Nobody reads any more, so this call returns only because the size is checked before anything
    // is sent.
    auto sent = write_server_message(pair.a.get(), over);
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error().text(), "frame of 8388609 bytes is over the limit");
    char byte;
    // Not even a header went out; a header without its body would put the peer out of step with
    // the stream.
    EXPECT_EQ(::recv(pair.b.get(), &byte, 1, MSG_DONTWAIT), -1);

    // The tool name alone fills the client limit, so the JSON around it pushes the message over.
    ClientMessage call{ClientMessage::Call{1, std::string(kClientMessageLimit, 't'), {}}};
    EXPECT_EQ(write_client_message(pair.a.get(), call).error().kind,
              BridgeFrameError::Kind::TooLarge);
}

TEST(BridgeFrames, WritingToAClosedPeerIsAnIoError) {
    SocketPair pair;
    // Closing the peer first makes the write fail with EPIPE, number 32 on Linux. The error must
    // come back as a value, not as a signal that ends the process.
    pair.b.reset();
    auto sent = send_frame(pair.a.get(), "{}");
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error().kind, BridgeFrameError::Kind::Io);
    EXPECT_NE(sent.error().text().find("(os error 32)"), std::string::npos);
}

// Encodes what was decoded, so an accepted case also shows the normal form: fixed field order, no
// spare whitespace, and the value that won.
std::string client_outcome(std::string_view body) {
    auto m = decode_client_message(body);
    return m ? "ok:" + encode_client_message(*m) : m.error();
}

std::string server_outcome(std::string_view body) {
    auto m = decode_server_message(body);
    return m ? "ok:" + encode_server_message(*m) : m.error();
}

// The outer object counts as one level and the arrays supply the rest: nested(3) has args [[]].
// The depth has to be at least 2, since 1 leaves args without a value.
std::string nested(int depth) {
    std::string args(depth - 1, '[');
    args += std::string(depth - 1, ']');
    return R"({"type":"call","id":1,"tool":"t","args":)" + args + "}";
}

TEST(BridgeMessages, ClientMessagesReadStrictly) {
    struct Case {
        std::string body;
        std::string expected;
    };
    // Errors found in the syntax or in finding the type carry a position; errors in the fields of
    // a known type do not. The type may come last, and strictness ends at args, where a repeated
    // key keeps its last value. The number cases sit on the edges: 18446744073709551615 is the
    // largest u64, one more is read as floating point, and 4294967296 is one past u32.
    const Case cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"{}", "missing field `type` at line 1 column 2"},
        {"{\n\"id\":1\n}", "missing field `type` at line 3 column 1"},
        {R"({"type":"call","type":"call","id":1,"tool":"t"})",
         "duplicate field `type` at line 1 column 47"},
        {R"({"type":"bye"})",
         "unknown variant `bye`, expected `hello` or `call` at line 1 column 14"},
        {"[1]",
         "invalid type: sequence, expected internally tagged enum ClientMessage at line 1 column "
         "3"},
        {R"({"id":3,"tool":"t","type":"call"})", R"(ok:{"type":"call","id":3,"tool":"t"})"},
        {R"({"type":"call","id":1,"tool":"t","args":{"a":1,"a":2}})",
         R"(ok:{"type":"call","id":1,"tool":"t","args":{"a":2}})"},
        {R"({"type":"call","id":1,"tool":"t","id":2})", "duplicate field `id`"},
        {R"({"type":"call","id":1,"tool":"t","extra":0})",
         "unknown field `extra`, expected one of `id`, `tool`, `args`"},
        {R"({"type":"hello","version":1,"secret":"s","client":"c","x":1})",
         "unknown field `x`, expected one of `version`, `secret`, `client`"},
        {R"({"type":"call","tool":"t"})", "missing field `id`"},
        {R"({"type":"call","id":-1,"tool":"t"})", "invalid value: integer `-1`, expected u64"},
        {R"({"type":"call","id":1.5,"tool":"t"})",
         "invalid type: floating point `1.5`, expected u64"},
        {R"({"type":"call","id":18446744073709551616,"tool":"t"})",
         "invalid type: floating point `18446744073709552000.0`, expected u64"},
        {R"({"type":"call","id":18446744073709551615,"tool":"t"})",
         R"(ok:{"type":"call","id":18446744073709551615,"tool":"t"})"},
        {R"({"type":"call","id":1,"tool":5})", "invalid type: integer `5`, expected a string"},
        {R"({"type":"hello","version":4294967296,"secret":"s","client":"c"})",
         "invalid value: integer `4294967296`, expected u32"},
        {R"({"type":"hello","version":2,"secret":"s","client":"c"})",
         R"(ok:{"type":"hello","version":2,"secret":"s","client":"c"})"},
        {"{\"type\":\"call\",\"id\":1,\"tool\":\"t\"}\r\n",
         R"(ok:{"type":"call","id":1,"tool":"t"})"},
        {R"({"type":"call","id":1,"tool":"t"}x)", "trailing characters at line 1 column 34"},
        {nested(127), "ok:" + nested(127)},
    };
    for (const Case& c : cases) EXPECT_EQ(client_outcome(c.body), c.expected) << c.body;
    // 127 levels pass and 128 do not. Only the start of the text is compared, which leaves the
    // column open.
    EXPECT_TRUE(client_outcome(nested(128)).starts_with("recursion limit exceeded at line 1"));
}

TEST(BridgeMessages, ServerMessagesSkipStrangers) {
    struct Case {
        std::string body;
        std::string expected;
    };
    // Unknown fields are dropped and a null `data` counts as absent, while repeated fields,
    // unknown codes and unknown types are still refused. A result needs exactly one of its two
    // keys, so both none and two are errors.
    const Case cases[] = {
        {R"({"type":"welcome","version":"1.2.1","app":"Lumora","more":[1]})",
         R"(ok:{"type":"welcome","app":"Lumora","version":"1.2.1"})"},
        {R"({"type":"reply","id":4,"result":{"Ok":{"text":"x","data":null,"extra":1}}})",
         R"(ok:{"type":"reply","id":4,"result":{"Ok":{"text":"x"}}})"},
        {R"({"type":"reply","id":4,"result":{"Ok":{"text":"x","data":{"b":0.0},"image":{"mime":"image/png","data":"AA=="}}}})",
         R"(ok:{"type":"reply","id":4,"result":{"Ok":{"text":"x","data":{"b":0.0},"image":{"mime":"image/png","data":"AA=="}}}})"},
        {R"({"type":"reply","id":4,"result":{"Err":{"code":"not_found","message":"m"}}})",
         R"(ok:{"type":"reply","id":4,"result":{"Err":{"code":"not_found","message":"m"}}})"},
        {R"({"type":"reply","id":4,"result":{"Err":{"code":"nope","message":"m"}}})",
         "unknown variant `nope`, expected one of `denied`, `expired`, `busy`, `off`, "
         "`no_document`, "
         "`restricted`, `invalid_arguments`, `unknown_tool`, `not_found`, `rate_limited`, "
         "`too_large`, `cancelled`, `failed`"},
        {R"({"type":"reply","id":4,"result":{"Ok":{"text":"x"},"Err":{"code":"off","message":""}}})",
         "invalid value: 2 keys, expected exactly one of `Ok`, `Err`"},
        {R"({"type":"reply","id":4,"result":{}})",
         "invalid value: 0 keys, expected exactly one of `Ok`, `Err`"},
        {R"({"type":"hello"})",
         "unknown variant `hello`, expected one of `welcome`, `refused`, `reply` at line 1 column "
         "16"},
        {R"({"type":"refused","message":"m","message":"n"})", "duplicate field `message`"},
    };
    for (const Case& c : cases) EXPECT_EQ(server_outcome(c.body), c.expected) << c.body;
}

TEST(BridgeMessages, StringsAreEscapedOnlyWhereNeeded) {
    ServerMessage m{
        ServerMessage::Refused{"a\tb\x01"
                               "c\xc3\xa9\x7f\"\\"}};
    EXPECT_EQ(encode_server_message(m),
              "{\"type\":\"refused\",\"message\":\"a\\tb\\u0001c\xc3\xa9\x7f\\\"\\\\\"}");
}

// Random messages read back as written, and random bytes never crash the readers.
TEST(BridgeMessages, RandomMessagesRoundTripAndRandomBytesAreRefusedCleanly) {
    // The seed is fixed, so a failure comes back on the next run with the same messages.
    std::mt19937_64 rng(52);
    auto text = [&] {
        std::string s(rng() % 12, '\0');
        // Stays below 0x80, so the text is valid UTF-8 but still includes zero bytes, control
        // characters, quotes and backslashes. Its length is 0 to 11, so empty strings occur too.
        for (char& c : s) c = static_cast<char>(rng() % 0x80);
        return s;
    };
    for (int i = 0; i < 2000; ++i) {
        ToolOutput out{text(), std::nullopt, std::nullopt};
        if (rng() % 2) out.data = base::JsonValue(text());
        if (rng() % 2) out.image = ToolImage{text(), text()};
        ReplyResult result = out;
        if (rng() % 2)
            result = std::unexpected(ToolError{static_cast<ToolErrorCode>(rng() % 13), text()});
        ServerMessage m{ServerMessage::Reply{rng(), result}};
        std::string body = encode_server_message(m);
        auto back = decode_server_message(body);
        ASSERT_TRUE(back) << body << " " << back.error();
        // Comparing the encoded texts covers every field that is written, without needing equality
        // on the message types.
        EXPECT_EQ(encode_server_message(*back), body);

        ClientMessage c{ClientMessage::Hello{static_cast<uint32_t>(rng()), text(), text()}};
        std::string cbody = encode_client_message(c);
        auto cback = decode_client_message(cbody);
        ASSERT_TRUE(cback) << cbody;
        EXPECT_EQ(encode_client_message(*cback), cbody);

        // Mutate the body: the readers answer or refuse, never crash.
        std::string bent = cbody;
        // Up to three bytes take any value, including ones that are not valid UTF-8. The result
        // may still happen to be a valid message, so nothing is expected of the outcome. The last
        // call below cuts the server body at least one byte short.
        for (int k = 0; k < 3; ++k) bent[rng() % bent.size()] = static_cast<char>(rng());
        (void)decode_client_message(bent);
        (void)decode_server_message(bent);
        (void)decode_server_message(body.substr(0, rng() % body.size()));
    }
}

}  // namespace
}  // namespace shell::ai
