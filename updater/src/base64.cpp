#include "updater/base64.hpp"

#include <sodium.h>

#include <algorithm>

#include "sodium_ready.hpp"

namespace updater {

std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
    detail::ensure_sodium();
    if (text.size() % 4 != 0) return std::nullopt;
    // libsodium takes no null buffer, which an empty vector may give, and reads bytes above
    // 0x7F as characters of the alphabet.
    if (text.empty()) return std::vector<std::uint8_t>{};
    if (std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) > 0x7F; }))
        return std::nullopt;
    std::vector<std::uint8_t> bytes(text.size() / 4 * 3);
    std::size_t length = 0;
    const char* end = nullptr;
    // The original variant insists on "=" padding and refuses non-zero padding bits; without an
    // ignore set, any byte outside the alphabet stops it, so the whole text must be consumed.
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length,
                          &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    bytes.resize(length);
    return bytes;
}

}  // namespace updater
