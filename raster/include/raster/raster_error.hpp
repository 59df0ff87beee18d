#pragma once
// The error of the processor picture engine, with the animation and colour errors it nests.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "color/colour_error.hpp"

namespace raster {

// A keyframed animation that cannot be used.
struct AnimationError {
    // "the animation is invalid: {message}"
    struct Invalid {
        std::string_view message;
        friend bool operator==(const Invalid&, const Invalid&) = default;
    };
    // Saved in a format newer than this program reads.
    struct NewerFormat {
        std::uint32_t stored;
        std::uint32_t supported;
        friend bool operator==(const NewerFormat&, const NewerFormat&) = default;
    };

    std::variant<Invalid, NewerFormat> value;

    std::string text() const;
    friend bool operator==(const AnimationError&, const AnimationError&) = default;
};

struct RasterError {
    // "the composition is invalid: {detail}"
    struct InvalidComposition {
        std::string_view detail;
    };
    struct PictureTooLarge {
        std::uint64_t width;
        std::uint64_t height;
    };
    // "the memory for pictures is held by other renders ({width} x {height} pixels)": a
    // picture that fits on its own, refused after waiting for other renders' bytes.
    struct MemoryBusy {
        std::uint64_t width;
        std::uint64_t height;
    };
    struct DrawFailed {
        std::string detail;
    };
    struct NestedTooDeeply {};

    // A colour error shows its own text, with nothing in front.
    std::variant<InvalidComposition, PictureTooLarge, MemoryBusy, DrawFailed, NestedTooDeeply,
                 AnimationError, color::ColourError>
        value;

    std::string text() const;
};

}  // namespace raster
