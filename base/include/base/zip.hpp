#pragma once
// The vocabulary shared by the ZIP reader and writer: compression methods and errors.

#include <cstdint>
#include <string>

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

    Kind kind() const { return kind_; }
    const std::string& text() const { return text_; }

    friend bool operator==(const ZipError&, const ZipError&) = default;

  private:
    Kind kind_;
    std::string text_;
};

}  // namespace base
