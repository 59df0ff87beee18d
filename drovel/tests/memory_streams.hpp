#pragma once
// Sources and sinks in memory, handing out or taking bytes in chunks of a chosen size and
// failing where a test says.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "drovel/streams.hpp"

namespace drovel::test {

class MemorySource final : public ByteSource {
  public:
    explicit MemorySource(std::string bytes, std::size_t chunk = SIZE_MAX)
        : bytes_(std::move(bytes)), chunk_(chunk) {}

    // Reads fail with `error` once `offset` bytes have been handed out.
    void fail_at(std::size_t offset, int error) { failure_ = {offset, error}; }

    std::expected<std::size_t, base::IoError> read_some(std::span<std::byte> into) override {
        ++calls_;
        if (failure_ && position_ >= failure_->first) {
            return std::unexpected(base::IoError::from_errno(failure_->second));
        }
        std::size_t take = std::min({into.size(), chunk_, bytes_.size() - position_});
        if (failure_) take = std::min(take, failure_->first - position_);
        std::memcpy(into.data(), bytes_.data() + position_, take);
        position_ += take;
        return take;
    }

    // How many bytes were handed out.
    std::size_t position() const { return position_; }
    std::size_t calls() const { return calls_; }

  private:
    std::string bytes_;
    std::size_t chunk_;
    std::size_t position_ = 0;
    std::size_t calls_ = 0;
    std::optional<std::pair<std::size_t, int>> failure_;
};

class MemorySink final : public ByteSink {
  public:
    explicit MemorySink(std::size_t chunk = SIZE_MAX) : chunk_(chunk) {}

    // Writes fail with `error` once `offset` bytes have been taken; 0 as the error makes the
    // sink take no bytes instead.
    void fail_at(std::size_t offset, int error) { failure_ = {offset, error}; }
    void fail_flush(int error) { flush_error_ = error; }

    std::expected<std::size_t, base::IoError> write_some(
        std::span<const std::byte> bytes) override {
        if (failure_ && bytes_.size() >= failure_->first) {
            if (failure_->second == 0) return 0;
            return std::unexpected(base::IoError::from_errno(failure_->second));
        }
        std::size_t take = std::min(bytes.size(), chunk_);
        if (failure_) take = std::min(take, failure_->first - bytes_.size());
        bytes_.append(reinterpret_cast<const char*>(bytes.data()), take);
        return take;
    }
    std::expected<void, base::IoError> flush() override {
        ++flushes_;
        if (flush_error_ != 0) return std::unexpected(base::IoError::from_errno(flush_error_));
        return {};
    }

    const std::string& bytes() const { return bytes_; }
    int flushes() const { return flushes_; }

  private:
    std::size_t chunk_;
    std::string bytes_;
    int flushes_ = 0;
    int flush_error_ = 0;
    std::optional<std::pair<std::size_t, int>> failure_;
};

inline std::span<const std::byte> bytes_of(std::string_view text) {
    return std::as_bytes(std::span(text));
}

}  // namespace drovel::test
