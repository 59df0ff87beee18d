#include "updater/address_rule.hpp"

#include "base/hex.hpp"

namespace updater {

bool is_allowed_url(bool allow_local, std::string_view address) {
    if (address.starts_with("https://") && address.size() > 8) return true;
    // Each local prefix is 17 characters long, so a shorter address cannot match.
    if (!allow_local || address.size() < 17) return false;
    return address.starts_with("http://127.0.0.1:") || address.starts_with("http://127.0.0.1/") ||
           address.starts_with("http://localhost:");
}

std::string hex_digest(const std::array<std::uint8_t, 32>& digest) {
    return base::to_hex(digest);
}

}  // namespace updater
