/*
 * Converts mask modes from bytes and to names through one table; unknown bytes give nothing,
 * unknown modes "none".
 */
#include "raster/frame_mask.hpp"

#include <array>
#include <utility>

namespace raster {
namespace {

// Indexed by the value of MaskMode, so the order must follow the enum.
constexpr std::array<std::string_view, 5> mode_names = {"none", "add", "subtract", "intersect",
                                                        "difference"};

}  // namespace

std::optional<MaskMode> mask_mode_from_byte(std::uint8_t byte) {
    if (byte >= mode_names.size()) return std::nullopt;
    return static_cast<MaskMode>(byte);
}

std::string_view mask_mode_name(MaskMode mode) {
    const auto i = std::to_underlying(mode);
    return i < mode_names.size() ? mode_names[i] : mode_names[0];
}

}  // namespace raster
