#pragma once
// Version texts of the update feed: "major.minor.patch", ordered as three unsigned numbers.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace updater {

struct Version {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t patch = 0;

    auto operator<=>(const Version&) const = default;
    std::string text() const;
};

// Exactly three "."-separated parts of one to nine ASCII digits, none with a leading zero
// unless it is "0"; nothing else (no sign, prefix, white space, fourth part or suffix).
std::optional<Version> parse_version(std::string_view text);

// The running program's version, "1.2.1".
Version running_version();

}  // namespace updater
