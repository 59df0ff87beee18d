#pragma once
// The vocabulary shared by the ZIP reader and writer: compression methods and errors.

#include <cstdint>
#include <optional>
#include <string>

#include "base/io_error.hpp"

namespace base {

// The compression methods written and read, by their ZIP method numbers.
enum class ZipMethod : std::uint16_t { Stored = 0, Deflate = 8, Zstd = 93 };

// A failure of the ZIP layer, classified by kind, with a plain text.
class ZipError {
  public:
    enum class Kind {
        Io,           // the system's error while reading or writing the file
        Format,       // the archive's structure is broken or hostile
        Unsupported,  // encryption, several disks, an unknown method
        Size,         // an entry's data is not as long as its directory record says
        Corrupt,      // compressed data that does not decode, or a CRC mismatch
        Name,         // an entry name the writer refuses
    };

    ZipError(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}
    // An Io error with the system's error and its text.
    explicit ZipError(IoError error)
        : kind_(Kind::Io), text_(error.text()), io_(std::move(error)) {}

    Kind kind() const { return kind_; }
    const std::string& text() const { return text_; }
    // The system's error of an Io error made from one, else null.
    const IoError* io_error() const { return io_ ? &*io_ : nullptr; }

    friend bool operator==(const ZipError&, const ZipError&) = default;

  private:
    Kind kind_;
    std::string text_;
    std::optional<IoError> io_;
};

}  // namespace base
