// Hostile input through the in-memory request loop: every message drawn, mutated or random,
// must end in a reply, a shutdown or a MediaError, and the output must hold whole replies only.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "drovel/session.hpp"
#include "drovel/testing/wire.hpp"
#include "memory_streams.hpp"

namespace drovel {
namespace {

namespace wire = drovel::test;

// The list is built on the first call and then shared by reference. Mutator::input joins entries
// of it, so a mutated input starts out as well-framed messages.
const std::vector<std::string>& corpus() {
    static const std::vector<std::string> messages = {
        wire::hello(0),
        wire::hello(4294967295u),
        wire::probe,
        wire::shutdown,
        wire::message(R"({"version":7,"type":"hello","extra":[1,2.5e3,{"k":null}]})"),
        wire::message(R"({"type":"probe","x":"\u00e9\ud83d\ude00\n","y":[true,false]})"),
        wire::message(R"({"type":"frame","at":"1001/30000"})"),
        wire::message(R"({"type":"frame","at":" 1.5s ","z":{}})"),
        wire::message(R"({"type":"frame","at":"-3"})"),
        wire::message("{\"type\":\"probe\",\"n\":\"caf\xc3\xa9\"}"),
        wire::message(R"({"type":"probe","deep":[[[[[[[[{"a":[[]]}]]]]]]]]})"),
        wire::message(" \t{\"type\" : \"hello\" , \"version\" : 12 }\r\n"),
    };
    return messages;
}

// What the loop did: the replies must be whole and in the known forms.
void check_outcome(const std::string& input, std::size_t chunk) {
    // The chunk bounds how many bytes one read hands over, so small values split headers and texts
    // at odd places.
    test::MemorySource source(input, chunk);
    test::MemorySink sink;
    BufferedReader reader(source);
    BufferedWriter writer(sink);
    const std::expected<void, base::MediaError> outcome = serve_requests(reader, writer);
    if (!outcome) {
        // An input that ends early gives Io and a refused message gives Helper; any other kind
        // fails the test.
        const auto kind = outcome.error().kind();
        ASSERT_TRUE(kind == base::MediaErrorKind::Io || kind == base::MediaErrorKind::Helper)
            << outcome.error().debug();
    }
    // Whole replies are stripped from the front until nothing is left. A hello reply has 16 + 43 =
    // 59 bytes, so one cut to 58 matches neither form and reaches FAIL.
    std::string_view output = sink.bytes();
    while (!output.empty()) {
        if (output.starts_with(wire::hello_reply)) {
            output.remove_prefix(wire::hello_reply.size());
        } else if (output.starts_with(wire::unsupported_reply)) {
            output.remove_prefix(wire::unsupported_reply.size());
        } else {
            FAIL() << "not a whole reply: " << ::testing::PrintToString(std::string(output));
        }
    }
}

// Makes the hostile inputs from one seeded generator. The same build draws the same sequence
// again, so the index printed with a failure leads back to its input.
class Mutator {
  public:
    explicit Mutator(std::uint64_t seed) : random_(seed) {}

    // Gives a value from 0 to n - 1, or 0 for an n of 0. That case does arise: an earlier mutation
    // can leave the bytes empty.
    std::size_t below(std::size_t n) { return n == 0 ? 0 : random_() % n; }

    // Joins one to four messages of the corpus, then applies one to four mutations, each to the
    // result of the one before.
    std::string input() {
        std::string bytes;
        const std::size_t messages = 1 + below(4);
        for (std::size_t i = 0; i < messages; ++i) bytes += corpus()[below(corpus().size())];
        const std::size_t mutations = 1 + below(4);
        for (std::size_t i = 0; i < mutations; ++i) mutate(bytes);
        return bytes;
    }

    std::string random_bytes() {
        std::string bytes(below(200), '\0');
        for (char& c : bytes) c = static_cast<char>(random_());
        // Half of the inputs get a valid header announcing 0 to 63 bytes, so that random bytes
        // also reach the text parser instead of failing at the magic.
        if (below(2) == 0) bytes = wire::header(static_cast<std::uint32_t>(below(64))) + bytes;
        return bytes;
    }

  private:
    void mutate(std::string& bytes) {
        // Characters that mean something in JSON, plus 0x80 and 0xFF, which cannot begin a UTF-8
        // sequence.
        static constexpr std::string_view telling = "{}[]\":,\\-.0123456789eEtfnu \t\n\x80\xff";
        // The position may equal the size. That is valid for inserting, erasing and resizing, but
        // not for overwriting, hence the checks in the first two cases.
        const std::size_t at = below(bytes.size() + 1);
        switch (below(8)) {
            case 0:
                if (at < bytes.size()) bytes[at] = static_cast<char>(bytes[at] ^ (1 << below(8)));
                break;
            case 1:
                if (at < bytes.size()) bytes[at] = telling[below(telling.size())];
                break;
            case 2:
                bytes.insert(at, 1, static_cast<char>(random_()));
                break;
            case 3:
                bytes.insert(at, 1, telling[below(telling.size())]);
                break;
            case 4:
                bytes.erase(at, below(8));
                break;
            case 5:
                bytes.resize(at);
                break;
            case 6:
                // The start is at most the size, so substr cannot throw even on empty bytes, and
                // it yields a separate string before the insertion moves anything.
                bytes.insert(at, bytes.substr(below(bytes.size()), below(16)));
                break;
            default: {
                // A length field of some header: off by a little, or one of the limits.
                const std::size_t header = below(bytes.size() / 16 + 1) * 16;
                if (header + 8 > bytes.size()) break;
                static constexpr std::uint32_t lengths[] = {0, 1, 262144, 262145, 0xFFFFFFFF};
                std::uint32_t length =
                    below(2) == 0 ? lengths[below(5)] : static_cast<std::uint32_t>(below(80));
                // The length occupies bytes 4 to 7 of the header, lowest byte first: 262144 is
                // written as 00 00 04 00.
                for (int i = 0; i < 4; ++i)
                    bytes[header + 4 + i] = static_cast<char>(length >> (8 * i));
                break;
            }
        }
    }

    std::mt19937_64 random_;
};

TEST(SessionHostile, MutatedMessagesEndInARepliesOrAnError) {
    Mutator mutator(0x0D50E1);
    for (int i = 0; i < 100000; ++i) {
        const std::string input = mutator.input();
        // One input in three is read in pieces of 1 to 5 bytes. The draws come from the generator
        // that makes the inputs, so one draw more or less here changes all later inputs.
        const std::size_t chunk = mutator.below(3) == 0 ? 1 + mutator.below(5) : SIZE_MAX;
        check_outcome(input, chunk);
        // A fatal assertion in check_outcome returns from that function only, so the loop has to
        // stop itself, and it prints the input.
        if (HasFatalFailure()) {
            FAIL() << "input " << i << ": " << ::testing::PrintToString(input);
        }
    }
}

TEST(SessionHostile, RandomBytesEndInAnError) {
    Mutator mutator(42);
    for (int i = 0; i < 20000; ++i) {
        const std::string input = mutator.random_bytes();
        check_outcome(input, SIZE_MAX);
        if (HasFatalFailure()) {
            FAIL() << "input " << i << ": " << ::testing::PrintToString(input);
        }
    }
}

TEST(SessionHostile, WrittenMessagesReadBackByTheirHeaders) {
    // Any text up to the limit goes out with a header that the reading side accepts and that
    // frames exactly that text.
    std::mt19937_64 random(7);
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, std::size_t{8191}, std::size_t{8192}, std::size_t{100000},
          std::size_t{max_json_length}}) {
        std::string text(size, '\0');
        // The bytes are arbitrary and seldom JSON: write_message frames a text without parsing it.
        for (char& c : text) c = static_cast<char>(random());
        test::MemorySink sink;
        BufferedWriter writer(sink);
        ASSERT_TRUE(write_message(writer, text));
        // Nothing here flushes the writer, so write_message must have done so for the sink to hold
        // the bytes.
        test::MemorySource source(sink.bytes());
        BufferedReader reader(source);
        HeaderBytes header;
        ASSERT_TRUE(reader.read_exact(header));
        const auto decoded = decode_header(header);
        ASSERT_TRUE(decoded) << size;
        EXPECT_EQ(decoded->json_length, size);
        std::string body(decoded->json_length, '\0');
        ASSERT_TRUE(reader.read_exact(std::as_writable_bytes(std::span(body))));
        EXPECT_EQ(body, text);
        EXPECT_EQ(source.position(), sink.bytes().size());
    }
}

}  // namespace
}  // namespace drovel
