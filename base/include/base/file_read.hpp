#pragma once
// Reading a whole regular file under a size limit.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "base/io_error.hpp"

namespace base {

// The failure of a limited read: the system's error, or the file is too large to be read.
class ReadFileError {
  public:
    enum class Kind { Io, Limit };

    static ReadFileError io(IoError error) { return ReadFileError(std::move(error)); }
    static ReadFileError limit(std::string text) { return ReadFileError(std::move(text)); }

    Kind kind() const { return std::holds_alternative<IoError>(cause_) ? Kind::Io : Kind::Limit; }
    // The I/O error of the Io kind, else null.
    const IoError* io_error() const { return std::get_if<IoError>(&cause_); }
    // The I/O error's text, or the Limit text.
    const std::string& text() const;

    friend bool operator==(const ReadFileError&, const ReadFileError&) = default;

  private:
    explicit ReadFileError(std::variant<IoError, std::string> cause) : cause_(std::move(cause)) {}

    std::variant<IoError, std::string> cause_;
};

// The whole content of the regular file at `path`, at most `limit` bytes. Io: the file cannot
// be opened, examined or read, or is no regular file. Limit: "{path} is {size} bytes" when the
// size exceeds the limit, "does not fit in memory", "{path} grew while read" when more than
// `limit` bytes arrive; the path is quoted as `quote_text` does. Never reads more than
// `limit` + 1 bytes and never blocks on a pipe or device.
std::expected<std::vector<std::uint8_t>, ReadFileError> read_file_limited(
    const std::filesystem::path& path, std::uint64_t limit);

}  // namespace base
