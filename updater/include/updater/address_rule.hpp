#pragma once
// Which addresses the update feed and downloads may name, and the text of a digest.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace updater {

// True for "https://" followed by at least one byte. With `allow_local`, also for plain HTTP to
// the local machine: "http://127.0.0.1:", "http://127.0.0.1/" or "http://localhost:" at the
// start of an address of at least 17 bytes. Bytes, case-sensitive.
bool is_allowed_url(bool allow_local, std::string_view address);

// 64 lower-case hexadecimal digits of a SHA-256 digest, most significant digit first.
std::string hex_digest(const std::array<std::uint8_t, 32>& digest);

}  // namespace updater
