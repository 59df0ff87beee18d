#pragma once
// SipHash-1-3 over the bytes written to it, under a 128-bit key given as two words.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace base {

class SipHasher13 {
  public:
    SipHasher13(std::uint64_t k0, std::uint64_t k1);

    void write(std::string_view bytes);
    // The value as 8 little-endian bytes.
    void write_u64(std::uint64_t value);
    std::uint64_t finish() const;

  private:
    void absorb(std::uint64_t word);

    std::array<std::uint64_t, 4> v_;
    std::uint64_t tail_ = 0;  // bytes not yet forming a whole word, little-endian
    std::size_t length_ = 0;
};

}  // namespace base
