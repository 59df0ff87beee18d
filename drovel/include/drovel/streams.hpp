#pragma once
// The byte streams a session reads and writes: sources and sinks over descriptors or memory,
// and the buffered reader and writer of 8192 bytes the request loop runs on.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>

#include "base/io_error.hpp"

namespace drovel {

// Where bytes come from. `read_some` returns at least one byte, or 0 at the end of input.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    virtual std::expected<std::size_t, base::IoError> read_some(std::span<std::byte> into) = 0;
};

// Where bytes go. `write_some` takes at least one byte of a non-empty span (0 counts as a
// failure); `flush` hands on what the sink itself holds.
class ByteSink {
  public:
    virtual ~ByteSink() = default;
    virtual std::expected<std::size_t, base::IoError> write_some(
        std::span<const std::byte> bytes) = 0;
    virtual std::expected<void, base::IoError> flush() { return {}; }
};

// A descriptor read with `read`, restarted after EINTR; the descriptor is not owned.
class FdSource final : public ByteSource {
  public:
    explicit FdSource(int fd) : fd_(fd) {}
    std::expected<std::size_t, base::IoError> read_some(std::span<std::byte> into) override;

  private:
    int fd_;
};

// A descriptor written with `write`, restarted after EINTR; the descriptor is not owned.
class FdSink final : public ByteSink {
  public:
    explicit FdSink(int fd) : fd_(fd) {}
    std::expected<std::size_t, base::IoError> write_some(std::span<const std::byte> bytes) override;

  private:
    int fd_;
};

// Writes all of `bytes`, accepting short counts.
std::expected<void, base::IoError> write_all(ByteSink& sink, std::span<const std::byte> bytes);

inline constexpr std::size_t stream_buffer_size = 8192;

class BufferedReader {
  public:
    explicit BufferedReader(ByteSource& source) : source_(source) {}

    // Fills `into` completely. The end of input before that is an EIO error ("the input ended
    // early"); the bytes read up to then stay consumed.
    std::expected<void, base::IoError> read_exact(std::span<std::byte> into);

  private:
    ByteSource& source_;
    std::array<std::byte, stream_buffer_size> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

class BufferedWriter {
  public:
    explicit BufferedWriter(ByteSink& sink) : sink_(sink) {}

    std::expected<void, base::IoError> write(std::span<const std::byte> bytes);
    // Writes out everything buffered, then flushes the sink.
    std::expected<void, base::IoError> flush();

  private:
    // Writes out the buffered bytes; they are dropped from the buffer even when that fails.
    std::expected<void, base::IoError> flush_buffer();

    ByteSink& sink_;
    std::array<std::byte, stream_buffer_size> buffer_;
    std::size_t used_ = 0;
};

}  // namespace drovel
