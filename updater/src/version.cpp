/*
 * Parses and prints versions of exactly three decimal numbers, and supplies the running program's
 * own version, which is parsed once and must be valid.
 */
#include "updater/version.hpp"

#include <array>

#include "base/app_identity.hpp"
#include "base/panic.hpp"

namespace updater {

std::string Version::text() const {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

std::optional<Version> parse_version(std::string_view text) {
    std::array<std::uint32_t, 3> parts{};
    std::size_t start = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::size_t dot = text.find('.', start);
        const bool last = i + 1 == parts.size();
        if (last != (dot == std::string_view::npos)) return std::nullopt;
        const std::string_view part =
            text.substr(start, last ? std::string_view::npos : dot - start);
        // Nine digits give at most 999999999, which fits in 32 bits, so the sum below cannot
        // overflow. Leading zeros are refused, leaving one spelling per version: "1.02.0" fails,
        // "1.0.2" passes.
        if (part.empty() || part.size() > 9 || (part.size() > 1 && part[0] == '0'))
            return std::nullopt;
        std::uint32_t value = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
        }
        parts[i] = value;
        start = dot + 1;
    }
    return Version{parts[0], parts[1], parts[2]};
}

Version running_version() {
    static const std::optional<Version> version = parse_version(base::kAppVersion);
    if (!version) base::panic("the program's version is not a version text");
    return *version;
}

}  // namespace updater
