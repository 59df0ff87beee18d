#pragma once
// Record layouts of the ZIP format shared by the reader and the writer: signatures, fixed
// field values and little-endian field access.

#include <cstdint>
#include <span>
#include <string>

namespace base::zip {

inline constexpr std::uint32_t kLocalSignature = 0x04034b50;
inline constexpr std::uint32_t kCentralSignature = 0x02014b50;
inline constexpr std::uint32_t kEndSignature = 0x06054b50;
inline constexpr std::uint32_t kEnd64Signature = 0x06064b50;
inline constexpr std::uint32_t kEnd64LocatorSignature = 0x07064b50;
inline constexpr std::uint16_t kZip64ExtraId = 0x0001;

inline constexpr std::size_t kLocalSize = 30;
inline constexpr std::size_t kCentralSize = 46;
inline constexpr std::size_t kEndSize = 22;
inline constexpr std::size_t kEnd64Size = 56;
inline constexpr std::size_t kEnd64LocatorSize = 20;
inline constexpr std::size_t kMaxComment = 0xffff;

// A 16- or 32-bit field holding this value defers to the ZIP64 record or extra field.
inline constexpr std::uint32_t kMax32 = 0xffffffff;
inline constexpr std::uint16_t kMax16 = 0xffff;

inline constexpr std::uint16_t kFlagEncrypted = 0x0001;
inline constexpr std::uint16_t kFlagStrongEncryption = 0x0040;

// Appends little-endian fields to a record.
class RecordWriter {
  public:
    RecordWriter& u16(std::uint16_t v) { return put(v, 2); }
    RecordWriter& u32(std::uint32_t v) { return put(v, 4); }
    RecordWriter& u64(std::uint64_t v) { return put(v, 8); }
    RecordWriter& bytes(std::span<const std::uint8_t> b) {
        bytes_.append(reinterpret_cast<const char*>(b.data()), b.size());
        return *this;
    }
    RecordWriter& text(std::string_view t) {
        bytes_.append(t);
        return *this;
    }
    std::span<const std::uint8_t> data() const {
        return {reinterpret_cast<const std::uint8_t*>(bytes_.data()), bytes_.size()};
    }
    std::size_t size() const { return bytes_.size(); }

  private:
    RecordWriter& put(std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) bytes_.push_back(char((v >> (8 * i)) & 0xff));
        return *this;
    }
    std::string bytes_;
};

// Reads little-endian fields of a record in order; reading past its end yields zeros and
// marks the reader as overrun.
class RecordReader {
  public:
    explicit RecordReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint16_t u16() { return std::uint16_t(get(2)); }
    std::uint32_t u32() { return std::uint32_t(get(4)); }
    std::uint64_t u64() { return get(8); }
    std::span<const std::uint8_t> take(std::size_t n) {
        if (n > remaining()) {
            overrun_ = true;
            pos_ = bytes_.size();
            return {};
        }
        auto piece = bytes_.subspan(pos_, n);
        pos_ += n;
        return piece;
    }
    void skip(std::size_t n) { take(n); }
    std::size_t remaining() const { return bytes_.size() - pos_; }
    bool overrun() const { return overrun_; }

  private:
    std::uint64_t get(int n) {
        auto piece = take(std::size_t(n));
        std::uint64_t v = 0;
        for (std::size_t i = piece.size(); i-- > 0;) v = (v << 8) | piece[i];
        return v;
    }
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool overrun_ = false;
};

}  // namespace base::zip
