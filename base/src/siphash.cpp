/*
 * Computes a keyed 64-bit SipHash with one mixing round per full 8-byte word and three rounds at
 * the end. `write` gathers bytes into `tail_` and has `absorb` mix the word in once eight have
 * come, so the hash doesn't depend on how the input is split across calls.
 */
#include "base/siphash.hpp"

namespace base {
namespace {

constexpr std::uint64_t rotate(std::uint64_t x, int bits) {
    return (x << bits) | (x >> (64 - bits));
}

void sip_round(std::array<std::uint64_t, 4>& v) {
    v[0] += v[1];
    v[1] = rotate(v[1], 13) ^ v[0];
    v[0] = rotate(v[0], 32);
    v[2] += v[3];
    v[3] = rotate(v[3], 16) ^ v[2];
    v[0] += v[3];
    v[3] = rotate(v[3], 21) ^ v[0];
    v[2] += v[1];
    v[1] = rotate(v[1], 17) ^ v[2];
    v[2] = rotate(v[2], 32);
}

}  // namespace

SipHasher13::SipHasher13(std::uint64_t k0, std::uint64_t k1)
    : v_{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
         k1 ^ 0x7465646279746573ULL} {}

void SipHasher13::absorb(std::uint64_t word) {
    v_[3] ^= word;
    sip_round(v_);
    v_[0] ^= word;
}

void SipHasher13::write(std::string_view bytes) {
    for (const char byte : bytes) {
        // The first byte of a word lands in its lowest 8 bits, whatever the machine's byte order.
        tail_ |= std::uint64_t{static_cast<unsigned char>(byte)} << (8 * (length_ % 8));
        if (++length_ % 8 == 0) {
            absorb(tail_);
            tail_ = 0;
        }
    }
}

void SipHasher13::write_u64(std::uint64_t value) {
    char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
    write({bytes, 8});
}

std::uint64_t SipHasher13::finish() const {
    // Works on a copy, so more bytes can be written after a hash is taken.
    std::array<std::uint64_t, 4> v = v_;
    // At most 7 bytes are pending here, so the top byte is free for the length modulo 256.
    const std::uint64_t last = tail_ | (std::uint64_t{length_ & 0xFF} << 56);
    v[3] ^= last;
    sip_round(v);
    v[0] ^= last;
    v[2] ^= 0xFF;
    for (int i = 0; i < 3; ++i) sip_round(v);
    return v[0] ^ v[1] ^ v[2] ^ v[3];
}

}  // namespace base
