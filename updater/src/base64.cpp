#include "updater/base64.hpp"

#include <sodium.h>

#include "sodium_ready.hpp"

namespace updater {

std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
    detail::ensure_sodium();
    if (text.size() % 4 != 0) return std::nullopt;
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
