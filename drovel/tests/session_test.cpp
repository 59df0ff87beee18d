/*
 * Drives serve_requests over in-memory streams and checks its replies, how much input it takes and
 * how it ends. Most tests go through serve, which runs one session and returns its outcome, output
 * and input position. The others build the streams themselves, to make the sink fail or to watch
 * the order of reads and writes. Feeding one byte a read keeps the reader from running ahead, so
 * the input position then shows exactly what the loop asked for.
 */
#include "drovel/session.hpp"

#include <gtest/gtest.h>

#include <string>

#include "drovel/testing/wire.hpp"
#include "memory_streams.hpp"

namespace drovel {
namespace {

using base::MediaError;
using test::MemorySink;
using test::MemorySource;
namespace wire = drovel::test;

struct Served {
    std::expected<void, MediaError> outcome;
    std::string output;
    std::size_t consumed = 0;
};

// Runs one session to its end. The streams are local, so what the tests look at is copied out
// before they go away.
Served serve(std::string input, std::size_t chunk = SIZE_MAX) {
    MemorySource source(std::move(input), chunk);
    MemorySink sink;
    BufferedReader reader(source);
    BufferedWriter writer(sink);
    // The session runs while this is initialized; the output and the position mean something only
    // afterwards and are filled in below.
    Served served{serve_requests(reader, writer), {}, 0};
    served.output = sink.bytes();
    served.consumed = source.position();
    return served;
}

const std::string hello_7 = wire::hello(7);
const std::string frame = wire::message(R"({"type":"frame","at":"1001/30000"})");

TEST(ServeRequests, AnswersEachRequestInOrderUntilShutdown) {
    const std::string input = hello_7 + wire::probe + frame + wire::hello(0) + wire::shutdown;
    // Three bytes a read do not line up with the 16-byte header: five reads give 15 bytes and the
    // sixth spans the header and the text. The replies must not depend on that.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{SIZE_MAX}}) {
        const Served served = serve(input, chunk);
        EXPECT_TRUE(served.outcome) << served.outcome.error().debug();
        // Both hellos get the same reply whatever version they carry, the probe and the frame get
        // the unsupported one, and the shutdown gets none.
        EXPECT_EQ(served.output, wire::hello_reply + wire::unsupported_reply +
                                     wire::unsupported_reply + wire::hello_reply);
    }
}

TEST(ServeRequests, TheHelloReplyIsItsExactBytes) {
    const Served served = serve(hello_7);
    // Four bytes of magic, the text length 0x2B = 43 with its lowest byte first, and eight zero
    // bytes for the payload length. The explicit 16 keeps the nuls in the string.
    EXPECT_EQ(served.output, std::string("\x43\x44\x58\x31\x2B\0\0\0\0\0\0\0\0\0\0\0", 16) +
                                 R"({"type":"hello","version":1,"backend":null})");
    EXPECT_EQ(wire::unsupported_reply.substr(4, 4), std::string("\x43\0\0\0", 4));
}

TEST(ServeRequests, NothingIsReadAfterAShutdown) {
    const std::string input = wire::shutdown + hello_7;
    // With larger reads the buffered reader could take the hello along with the shutdown, and the
    // position would prove nothing.
    MemorySource source(input, 1);
    MemorySink sink;
    BufferedReader reader(source);
    BufferedWriter writer(sink);
    EXPECT_TRUE(serve_requests(reader, writer));
    EXPECT_EQ(sink.bytes(), "");
    EXPECT_EQ(source.position(), wire::shutdown.size());
}

TEST(ServeRequests, EachReplyIsFlushedBeforeTheNextRequestIsRead) {
    // The sink is checked when the source is asked for more.
    class WatchedSource final : public ByteSource {
      public:
        WatchedSource(std::string bytes, const MemorySink& sink) : inner_(bytes, 1), sink_(sink) {}
        std::expected<std::size_t, base::IoError> read_some(std::span<std::byte> into) override {
            // Recorded before the read is passed on. As each read gives one byte, entry n is the
            // size of the output when byte n was asked for.
            outputs_at_reads_.push_back(sink_.bytes().size());
            return inner_.read_some(into);
        }
        std::vector<std::size_t> outputs_at_reads_;

      private:
        MemorySource inner_;
        const MemorySink& sink_;
    };
    MemorySink sink;
    WatchedSource source(hello_7 + wire::probe, sink);
    BufferedReader reader(source);
    BufferedWriter writer(sink);
    // The input stops without a shutdown, so the session ends in an error after both replies.
    EXPECT_FALSE(serve_requests(reader, writer));
    // The first byte of the probe is read after the whole hello reply went out.
    EXPECT_EQ(source.outputs_at_reads_.at(hello_7.size()), wire::hello_reply.size());
    EXPECT_EQ(sink.flushes(), 2);
}

// One way a session can end. The input follows a hello that is answered first, and the consumed
// count leaves that hello out.
struct Ending {
    std::string name;
    std::string input;
    MediaError error;
    // The bytes read before the loop ended, when that matters.
    std::optional<std::size_t> consumed = std::nullopt;
};

TEST(ServeRequests, EveryEndingBeforeAShutdownIsItsError) {
    const MediaError ended = MediaError::io(base::IoError::custom(EIO, "the input ended early"));
    const MediaError unknown = MediaError::helper("the helper spoke an unknown protocol");
    const MediaError too_large = MediaError::helper("a helper message is too large");
    const auto bad = [](const std::string& detail) {
        return MediaError::helper("bad helper message: " + detail);
    };
    const std::string hello_json = R"({"type":"hello","version":7})";
    std::string deep_brackets = R"({"type":"hello","version":1,"x":)";
    // Fills the text up to the length limit, so it is refused for its nesting and not its size.
    // The brackets start at byte 32 and the object is level 1, so the 128th bracket, at byte 32 +
    // 127 = 159, opens level 129.
    deep_brackets.resize(max_json_length, '[');
    // Byte positions in the errors count from the start of the text. The hello text has 28 bytes,
    // so a stray one after it is at 28; the surrogate's backslash is at 21, behind 16 bytes of the
    // first member, four of the key and colon, and a quote.
    const Ending cases[] = {
        {"end of input", "", ended},
        {"cut header", wire::header(2).substr(0, 15), ended},
        {"cut text", wire::header(10) + "{}", ended},
        {"magic", "CDX2" + hello_7.substr(4), unknown},
        {"length over the limit", wire::header(262145), too_large, 16},
        {"payload", wire::header(uint32_t(hello_json.size()), 1) + hello_json, too_large, 16},
        {"largest payload", wire::header(uint32_t(hello_json.size()), UINT64_MAX) + hello_json,
         too_large, 16},
        {"empty text", wire::header(0), bad("expected a request at byte 0")},
        {"stray byte", wire::message(hello_json + "x"), bad("trailing characters at byte 28")},
        {"lone surrogate", wire::message(R"({"type":"hello","x":"\udead","version":1})"),
         bad("lone surrogate at byte 21")},
        {"brackets as deep as the largest text allows", wire::message(deep_brackets),
         bad("nesting deeper than 128 at byte 159")},
        {"bad time", wire::message(R"({"type":"frame","at":"1/0"})"),
         bad("\"at\": \"1/0\" is not a time")},
    };
    for (const auto& c : cases) {
        // One byte a read, so what was consumed is what the loop asked for.
        const Served served = serve(hello_7 + c.input, 1);
        // The earlier reply has gone out whole, and the failing message adds nothing to the
        // output.
        EXPECT_EQ(served.output, wire::hello_reply) << c.name;
        EXPECT_EQ(served.outcome, std::unexpected(c.error))
            << c.name << ": " << (served.outcome ? "success" : served.outcome.error().debug());
        // A count of 16 means that the header alone was read: the message was refused before any
        // of its text was asked for.
        if (c.consumed) {
            EXPECT_EQ(served.consumed, hello_7.size() + *c.consumed) << c.name;
        }
    }
}

TEST(ServeRequests, TheLargestTextIsReadWhole) {
    std::string padded = R"({"type":"hello","version":1})";
    // Spaces after the object are legal JSON, unlike the stray byte above, so the text has exactly
    // the largest length and still parses.
    padded.resize(max_json_length, ' ');
    const Served served = serve(wire::message(padded) + wire::shutdown);
    EXPECT_TRUE(served.outcome);
    EXPECT_EQ(served.output, wire::hello_reply);
}

TEST(ServeRequests, AFailedWriteEndsTheSession) {
    // The error 0 makes the sink take no bytes without a system error, which must end the session
    // as well.
    for (const int error : {EPIPE, 0}) {
        MemorySource source(hello_7 + hello_7);
        MemorySink sink;
        // Byte 10 lies inside the first reply, which is 59 bytes long.
        sink.fail_at(10, error);
        BufferedReader reader(source);
        BufferedWriter writer(sink);
        const auto outcome = serve_requests(reader, writer);
        ASSERT_FALSE(outcome);
        EXPECT_EQ(outcome.error().kind(), base::MediaErrorKind::Io);
        // Both hellos were taken by one buffered read, so the position covers the second although
        // the session ended at the first reply.
        EXPECT_EQ(source.position(), 2 * hello_7.size());
    }
}

TEST(WriteMessage, RefusesATextOverTheLimit) {
    MemorySink sink;
    BufferedWriter writer(sink);
    // One byte over the limit is enough, and the writing side refuses it with its own text, not
    // the one used for an incoming message.
    EXPECT_EQ(write_message(writer, std::string(max_json_length + 1, ' ')),
              std::unexpected(MediaError::helper("a message header is too large")));
    EXPECT_EQ(sink.bytes(), "");
}

}  // namespace
}  // namespace drovel
