// A seeded, bounded fuzz of the AI Connect readers: random messages read back as written, and
// mutated bodies and frames are refused or read without harm. Run it in a LUMORA_SANITIZE
// build to have the sanitizers watch the readers.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>
#include <thread>

#include "base/unique_fd.hpp"
#include "shell/ai/bridge_frames.hpp"
#include "shell/ai/bridge_messages.hpp"

namespace shell::ai {
namespace {

// Builds random messages, encodes them and feeds them to the decoders, first intact, then damaged
// by mutate, and last as framed or raw bytes over a socket pair. The generators take the random
// engine by reference, so each draw moves the one sequence of the test on, and an added draw
// changes the messages after it. The intact and damaged bodies are checked by encoding what was
// decoded, while the socket test passes by coming to an end.
constexpr std::string_view kPieces[] = {"a", "é", "\"", "\\", "\t", "\x01", "\x7f", "🎬", " ",
                                        "{", "}", "\u202e", "\u200b", "0", "\n"};

// Joins 0 to 9 pieces. Each piece is a whole character, so the text is valid UTF-8 until mutate
// cuts into it.
std::string random_text(std::mt19937_64& random) {
    std::string text;
    const std::size_t length = random() % 10;
    for (std::size_t i = 0; i < length; ++i) text += kPieces[random() % std::size(kPieces)];
    return text;
}

base::JsonValue random_json(std::mt19937_64& random, int depth) {
    // Beyond depth 3 only the first five cases can be drawn, which are the ones without children.
    // Containers thus stop at depth 3 and plain values at depth 4, which bounds the recursion.
    switch (random() % (depth > 3 ? 5 : 7)) {
        case 0: return base::JsonValue();
        case 1: return base::JsonValue(random() % 2 == 0);
        case 2: return base::JsonValue::unsigned_integer(random());
        // A multiple of 1/64 is exact in binary and has at most six decimals, such as 99999 / 64 =
        // 1562.484375, so no rounding disturbs the round trip.
        case 3: return base::JsonValue::number(static_cast<double>(random() % 100000) / 64.0);
        case 4: return base::JsonValue(random_text(random));
        case 5: {
            base::JsonArray array;
            for (std::size_t i = random() % 4; i > 0; --i) array.push_back(random_json(random, depth + 1));
            return base::JsonValue(std::move(array));
        }
        default: {
            base::JsonObject object;
            // The compiler may evaluate the two arguments in either order, so a seed repeats the
            // same objects for one build but not necessarily under another compiler.
            for (std::size_t i = random() % 4; i > 0; --i)
                object.insert(random_text(random), random_json(random, depth + 1));
            return base::JsonValue(std::move(object));
        }
    }
}

ClientMessage random_client(std::mt19937_64& random) {
    if (random() % 3 == 0)
        return {ClientMessage::Hello{static_cast<uint32_t>(random()), random_text(random), random_text(random)}};
    // One call in four keeps this default value instead of an object, so absent arguments are
    // tried too.
    base::JsonValue args;
    if (random() % 4 != 0) {
        base::JsonObject object;
        // The object itself counts as depth 0, so its members start at 1.
        for (std::size_t i = random() % 4; i > 0; --i) object.insert(random_text(random), random_json(random, 1));
        args = base::JsonValue(std::move(object));
    }
    return {ClientMessage::Call{random(), random_text(random), std::move(args)}};
}

ServerMessage random_server(std::mt19937_64& random) {
    switch (random() % 4) {
        case 0: return {ServerMessage::Welcome{random_text(random), random_text(random)}};
        case 1: return {ServerMessage::Refused{random_text(random)}};
        case 2: {
            ToolOutput output{random_text(random), std::nullopt, std::nullopt};
            if (random() % 2) output.data = random_json(random, 0);
            // random_json can yield null. The data is then dropped, so that no reply is built with
            // a null in place of absent data.
            if (output.data && output.data->is_null()) output.data.reset();
            if (random() % 2) output.image = ToolImage{random_text(random), random_text(random)};
            return {ServerMessage::Reply{random(), std::move(output)}};
        }
        default:
            // Error codes are drawn from 0 to 12.
            return {ServerMessage::Reply{
                random(), std::unexpected(ToolError{static_cast<ToolErrorCode>(random() % 13),
                                                    random_text(random)})}};
    }
}

// Applies 1 to 4 edits and stops early once the body is empty, since the position is taken modulo
// its size. An edit may split a multi-byte character or put back the byte that was there, so the
// result can be invalid UTF-8 or unchanged.
std::string mutate(std::string body, std::mt19937_64& random) {
    const std::size_t edits = 1 + random() % 4;
    for (std::size_t i = 0; i < edits && !body.empty(); ++i) {
        const std::size_t at = random() % body.size();
        switch (random() % 4) {
            case 0: body[at] = static_cast<char>(random()); break;
            // A count that runs past the end is cut to what is left.
            case 1: body.erase(at, 1 + random() % 8); break;
            case 2: body.insert(at, std::string(kPieces[random() % std::size(kPieces)])); break;
            // Cuts the body off at the position; at 0 nothing remains and the loop ends.
            default: body.resize(at); break;
        }
    }
    return body;
}

TEST(BridgeFuzz, RandomMessagesReadBackAsWritten) {
    std::mt19937_64 random(52);
    for (int round = 0; round < 5000; ++round) {
        const std::string client = encode_client_message(random_client(random));
        auto read = decode_client_message(client);
        ASSERT_TRUE(read) << client << "\n" << read.error();
        // Comparing the encoded forms covers every encoded field without needing equality on the
        // message types.
        EXPECT_EQ(encode_client_message(*read), client);
        const std::string server = encode_server_message(random_server(random));
        auto reply = decode_server_message(server);
        ASSERT_TRUE(reply) << server << "\n" << reply.error();
        EXPECT_EQ(encode_server_message(*reply), server);
    }
}

TEST(BridgeFuzz, MutatedBodiesAreRefusedOrReadConsistently) {
    std::mt19937_64 random(5252);
    for (int round = 0; round < 20000; ++round) {
        const std::string body = mutate(encode_client_message(random_client(random)), random);
        if (auto read = decode_client_message(body)) {
            // A damaged body may still be a valid message in another spelling, so the new encoding
            // need not equal it; it only has to decode again.
            const std::string again = encode_client_message(*read);
            ASSERT_TRUE(decode_client_message(again)) << body;
        } else {
            EXPECT_FALSE(read.error().empty());
        }
        const std::string reply = mutate(encode_server_message(random_server(random)), random);
        if (auto read = decode_server_message(reply)) {
            ASSERT_TRUE(decode_server_message(encode_server_message(*read))) << reply;
        }
    }
}

// Random bytes on a socket: every read ends in a message or an error, never a hang or a crash.
TEST(BridgeFuzz, RandomStreamsEndInAMessageOrAnError) {
    std::mt19937_64 random(525252);
    for (int round = 0; round < 500; ++round) {
        int fds[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
        // Both ends get an owner at once, so they are closed however the round ends.
        base::UniqueFd reader(fds[0]), writer(fds[1]);
        std::string bytes;
        if (random() % 2) {
            const std::string body = mutate(encode_client_message(random_client(random)), random);
            // One frame in four announces a random length, which may be far more or less than the
            // body that follows.
            const uint32_t size = random() % 4 == 0 ? static_cast<uint32_t>(random())
                                                    : static_cast<uint32_t>(body.size());
            // Writes the length with its highest byte first: 300 goes out as 00 00 01 2C.
            for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(size >> shift);
            bytes += body;
        } else {
            for (std::size_t i = random() % 64; i > 0; --i) bytes += static_cast<char>(random());
        }
        // Writing from a second thread keeps a full socket buffer from blocking the reader's
        // thread. The shutdown marks the end of the stream, without which a reader told to expect
        // more bytes than were sent would wait forever.
        std::thread feed([&] {
            (void)!::write(writer.get(), bytes.data(), bytes.size());
            ::shutdown(writer.get(), SHUT_WR);
        });
        // The first failed read ends the round, and the bound ends it even if reads kept
        // succeeding.
        for (int messages = 0; messages < 4; ++messages) {
            if (!read_client_message(reader.get())) break;
        }
        // The thread uses bytes and writer by reference, so it must finish before they go out of
        // scope. The reading end is also still open until then, so the write does not meet a
        // closed peer.
        feed.join();
    }
}

}  // namespace
}  // namespace shell::ai
