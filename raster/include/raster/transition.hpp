#pragma once
// The transition between the two sides of a transition layer.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace raster {

enum class TransitionDirection : std::uint8_t { Left, Right, Up, Down };

// The direction numbered `byte`; nothing for bytes above 3.
std::optional<TransitionDirection> transition_direction_from_byte(std::uint8_t byte);

// "left", "right", "up", "down"; a value outside the enumeration reads as "left".
std::string_view transition_direction_name(TransitionDirection direction);

struct CrossDissolveTransition {
    friend bool operator==(const CrossDissolveTransition&,
                           const CrossDissolveTransition&) = default;
};
struct DipToColorTransition {
    // R, G, B sRGB-encoded and straight alpha, each expected in 0..1.
    std::array<double, 4> color{};
    friend bool operator==(const DipToColorTransition&, const DipToColorTransition&) = default;
};
struct WipeTransition {
    // Direction of travel of the front, in degrees.
    double angle = 0;
    // Width of the soft edge in pixels.
    double feather = 0;
    friend bool operator==(const WipeTransition&, const WipeTransition&) = default;
};
struct PushTransition {
    TransitionDirection direction = TransitionDirection::Left;
    friend bool operator==(const PushTransition&, const PushTransition&) = default;
};
struct SlideTransition {
    TransitionDirection direction = TransitionDirection::Left;
    friend bool operator==(const SlideTransition&, const SlideTransition&) = default;
};
struct IrisTransition {
    double feather = 0;
    friend bool operator==(const IrisTransition&, const IrisTransition&) = default;
};
struct ZoomTransition {
    friend bool operator==(const ZoomTransition&, const ZoomTransition&) = default;
};

// The alternative's index is the kind number, which the GPU shader shares.
using Transition = std::variant<CrossDissolveTransition, DipToColorTransition, WipeTransition,
                                PushTransition, SlideTransition, IrisTransition, ZoomTransition>;

// "cross-dissolve", "dip-to-color", "wipe", "push", "slide", "iris", "zoom".
std::string_view transition_kind_name(const Transition& transition);

}  // namespace raster
