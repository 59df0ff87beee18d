/*
 * Moves bytes between file descriptors and callers that want exact lengths. FdSource and FdSink
 * retry a call broken off by a signal but may still transfer less than asked; read_exact and
 * write_all loop until everything is through. The reader's unread bytes lie in buffer_ from begin_
 * up to end_, and the writer's unsent bytes are the first used_ of its buffer_.
 */
#include "drovel/streams.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace drovel {

std::expected<std::size_t, base::IoError> FdSource::read_some(std::span<std::byte> into) {
    for (;;) {
        const ssize_t got = ::read(fd_, into.data(), into.size());
        // 0 is the end of the input, which read_exact turns into an error.
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) return std::unexpected(base::IoError::last());
    }
}

std::expected<std::size_t, base::IoError> FdSink::write_some(std::span<const std::byte> bytes) {
    for (;;) {
        const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
        if (put >= 0) return static_cast<std::size_t>(put);
        if (errno != EINTR) return std::unexpected(base::IoError::last());
    }
}

std::expected<void, base::IoError> write_all(ByteSink& sink, std::span<const std::byte> bytes) {
    while (!bytes.empty()) {
        const auto put = sink.write_some(bytes);
        if (!put) return std::unexpected(put.error());
        // Without this check a sink that takes nothing would keep the loop running forever.
        if (*put == 0)
            return std::unexpected(base::IoError::custom(EIO, "the output took no bytes"));
        bytes = bytes.subspan(std::min(*put, bytes.size()));
    }
    return {};
}

std::expected<void, base::IoError> BufferedReader::read_exact(std::span<std::byte> into) {
    while (!into.empty()) {
        // The buffer is refilled only once it is drained, which keeps the bytes in order. If 16
        // bytes are wanted and a refill brings 40, 16 are copied out and 24 wait for the next
        // call.
        if (begin_ == end_) {
            // A request at least as large as the buffer is read in place.
            const bool direct = into.size() >= buffer_.size();
            const auto got = direct ? source_.read_some(into) : source_.read_some(buffer_);
            if (!got) return std::unexpected(got.error());
            if (*got == 0) {
                return std::unexpected(base::IoError::custom(EIO, "the input ended early"));
            }
            if (direct) {
                into = into.subspan(std::min(*got, into.size()));
                continue;
            }
            begin_ = 0;
            end_ = std::min(*got, buffer_.size());
        }
        const std::size_t take = std::min(into.size(), end_ - begin_);
        std::memcpy(into.data(), buffer_.data() + begin_, take);
        begin_ += take;
        into = into.subspan(take);
    }
    return {};
}

std::expected<void, base::IoError> BufferedWriter::write(std::span<const std::byte> bytes) {
    // Bytes that fill the buffer exactly stay in it; only going beyond it forces a flush. With 8
    // bytes of room in all and 6 used, writing 2 just stores them, while writing 3 sends the 6
    // first.
    if (used_ + bytes.size() > buffer_.size()) {
        if (auto out = flush_buffer(); !out) return out;
    }
    // Nothing is held back at this point, because any buffered bytes plus a write this large would
    // have caused the flush above. So the direct write cannot overtake earlier output.
    if (bytes.size() >= buffer_.size()) return write_all(sink_, bytes);
    std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
    return {};
}

std::expected<void, base::IoError> BufferedWriter::flush() {
    if (auto out = flush_buffer(); !out) return out;
    return sink_.flush();
}

std::expected<void, base::IoError> BufferedWriter::flush_buffer() {
    // The count is reset before the write, so after a failure the buffered bytes are dropped and a
    // later flush does not send part of them twice.
    const std::size_t used = std::exchange(used_, 0);
    return write_all(sink_, std::span(buffer_).first(used));
}

}  // namespace drovel
