// The AI Connect frame reader, shell::ai::read_frame, over the input as the bytes a peer sent
// and then closed, in a socket pair of this process: for each direction's limit (and with and
// without a deadline), the frames read are exactly those the bytes hold (a 4-byte big-endian
// length, then that many bytes), and the read that ends the stream fails as the bytes say: the
// stream closed at a frame's start, a length over the limit, or an end inside a frame. Each body
// read goes to its direction's message reader.

#include <sys/socket.h>

#include <chrono>
#include <string>

#include "base/unique_fd.hpp"
#include "shell/ai/bridge_frames.hpp"
#include "support/fuzz_check.hpp"

namespace {

using shell::ai::BridgeFrameError;

std::uint64_t length_at(std::string_view bytes, std::size_t at) {
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < 4; ++i) n = n << 8 | static_cast<unsigned char>(bytes[at + i]);
    return n;
}

// The bytes as a peer's stream that ends after them; none when the pair cannot hold them all.
std::optional<base::UniqueFd> stream_of(std::string_view bytes) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return std::nullopt;
    base::UniqueFd reader(ends[0]);
    const base::UniqueFd writer(ends[1]);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(writer.get(), bytes.data() + sent, bytes.size() - sent,
                                 MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n <= 0) return std::nullopt;
        sent += std::size_t(n);
    }
    return reader;  // the writer's end closes here
}

template <class Decode>
void read_stream(std::string_view bytes, std::size_t limit, shell::ai::FrameDeadline deadline,
                 Decode decode) {
    auto stream = stream_of(bytes);
    if (!stream) return;
    std::size_t at = 0;
    for (;;) {
        auto frame = shell::ai::read_frame(stream->get(), limit, deadline);
        const std::size_t left = bytes.size() - at;
        if (frame) {
            fuzz::check(
                left >= 4 && length_at(bytes, at) <= limit && left - 4 >= length_at(bytes, at),
                "a frame is read only when the bytes hold it whole");
            fuzz::check(*frame == bytes.substr(at + 4, length_at(bytes, at)),
                        "a frame's body is the bytes after its length");
            at += 4 + frame->size();
            (void)decode(*frame);
            continue;
        }
        const BridgeFrameError& error = frame.error();
        if (left == 0) {
            fuzz::check(error.kind == BridgeFrameError::Kind::Closed,
                        "a stream ending at a frame's start is closed");
        } else if (left < 4) {
            fuzz::check(error.kind == BridgeFrameError::Kind::Io,
                        "a stream ending inside a length fails");
        } else if (length_at(bytes, at) > limit) {
            fuzz::check(error.kind == BridgeFrameError::Kind::TooLarge &&
                            error.bytes == length_at(bytes, at),
                        "a length over the limit is refused with its size");
        } else {
            fuzz::check(error.kind == BridgeFrameError::Kind::Io && left - 4 < length_at(bytes, at),
                        "only a stream ending inside a body fails there");
        }
        return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::as_text(data, size);
    read_stream(bytes, shell::ai::kClientMessageLimit,
                std::chrono::steady_clock::now() + std::chrono::seconds(30),
                shell::ai::decode_client_message);
    read_stream(bytes, shell::ai::kServerMessageLimit, std::nullopt,
                shell::ai::decode_server_message);
    return 0;
}
