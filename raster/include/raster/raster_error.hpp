#pragma once
// The error of the processor picture engine, with the animation and colour errors it nests.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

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

// The errors of the colour-table, swatch and colour-profile readers.
struct ColourError {
    struct ProfileTooLarge {
        std::uint64_t limit;
    };
    // The profile reader's own error, kept as its display text.
    struct ProfileUnreadable {
        std::string detail;
    };
    struct UnsupportedColourSpace {};
    struct PixelFormatMismatch {};
    struct BufferLengthMismatch {};
    struct SwatchFileTooLarge {
        std::uint64_t limit;
    };
    struct TooManySwatches {
        std::uint64_t limit;
    };
    struct SwatchFileDamaged {
        std::string_view detail;
    };
    struct LutTooLarge {
        std::uint64_t limit;
    };
    struct LutUnreadable {
        std::string_view detail;
    };

    std::variant<ProfileTooLarge, ProfileUnreadable, UnsupportedColourSpace, PixelFormatMismatch,
                 BufferLengthMismatch, SwatchFileTooLarge, TooManySwatches, SwatchFileDamaged,
                 LutTooLarge, LutUnreadable>
        value;

    std::string text() const;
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
    struct DrawFailed {
        std::string detail;
    };
    struct NestedTooDeeply {};

    std::variant<InvalidComposition, PictureTooLarge, DrawFailed, NestedTooDeeply, AnimationError,
                 ColourError>
        value;

    std::string text() const;
};

}  // namespace raster
