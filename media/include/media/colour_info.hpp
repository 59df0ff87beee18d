#pragma once
// The colour description of a video track or frame, as four one-byte codes.

#include <cstdint>

namespace media {

enum class YCbCrMatrix : std::uint8_t {
    Identity = 0,
    Bt709 = 1,
    Bt601 = 2,
    Bt2020 = 3,
    Unknown = 4
};

enum class ColourPrimaries : std::uint8_t {
    Bt709 = 0,
    Ebu3213 = 1,
    SmpteC = 2,
    Bt2020 = 3,
    DciP3 = 4,
    DisplayP3 = 5,
    Unknown = 6,
};

enum class TransferCurve : std::uint8_t {
    Bt709 = 0,
    Srgb = 1,
    Linear = 2,
    Pq = 3,
    Hlg = 4,
    Gamma22 = 5,
    Gamma28 = 6,
    Unknown = 7,
};

// Default-constructed, it knows nothing.
struct ColourInfo {
    bool full_range = false;
    YCbCrMatrix matrix = YCbCrMatrix::Unknown;
    ColourPrimaries primaries = ColourPrimaries::Unknown;
    TransferCurve transfer = TransferCurve::Unknown;
    friend bool operator==(const ColourInfo&, const ColourInfo&) = default;
};

// The codes of ITU-T H.273 colour primaries, transfer characteristics and matrix coefficients
// (as 'colr' boxes and codec headers carry them) in our terms; unlisted codes are Unknown.
ColourInfo colour_from_h273(std::uint16_t primaries, std::uint16_t transfer, std::uint16_t matrix,
                            bool full_range);

}  // namespace media
