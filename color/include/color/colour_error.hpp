#pragma once
// The errors of the colour-table, swatch and colour-profile readers.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace color {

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
    // The lookup-table reader's fixed detail text.
    struct LutUnreadable {
        std::string_view detail;
    };

    std::variant<ProfileTooLarge, ProfileUnreadable, UnsupportedColourSpace, PixelFormatMismatch,
                 BufferLengthMismatch, SwatchFileTooLarge, TooManySwatches, SwatchFileDamaged,
                 LutTooLarge, LutUnreadable>
        value;

    // "kind: detail", lower case, no final full stop.
    std::string text() const;
};

}  // namespace color
