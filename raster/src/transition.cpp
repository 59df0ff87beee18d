/*
 * Converts bytes to directions, and directions and transition kinds to names, using the enum value
 * or variant index as the array position.
 */
#include "raster/transition.hpp"

#include <utility>

namespace raster {
namespace {

constexpr std::array<std::string_view, 4> direction_names = {"left", "right", "up", "down"};

}  // namespace

std::optional<TransitionDirection> transition_direction_from_byte(std::uint8_t byte) {
    if (byte >= direction_names.size()) return std::nullopt;
    return static_cast<TransitionDirection>(byte);
}

std::string_view transition_direction_name(TransitionDirection direction) {
    const auto i = std::to_underlying(direction);
    return i < direction_names.size() ? direction_names[i] : direction_names[0];
}

std::string_view transition_kind_name(const Transition& transition) {
    // Must follow the order of Transition's alternatives. The size comes from the variant, so a
    // forgotten name still compiles, as an empty string.
    static constexpr std::array<std::string_view, std::variant_size_v<Transition>> names = {
        "cross-dissolve", "dip-to-color", "wipe", "push", "slide", "iris", "zoom"};
    return names[transition.index()];
}

}  // namespace raster
