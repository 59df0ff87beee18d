/*
 * Translates the numeric colour codes of H.273 into the library's own enums, with one independent
 * switch for each property. Several codes can share one enum value, so the original number cannot
 * be recovered from the result. A code that a switch does not list raises no error.
 */
#include "media/colour_info.hpp"

namespace media {

ColourInfo colour_from_h273(std::uint16_t primaries, std::uint16_t transfer, std::uint16_t matrix,
                            bool full_range) {
    ColourInfo c;
    c.full_range = full_range;
    switch (primaries) {
        case 1:
            c.primaries = ColourPrimaries::Bt709;
            break;
        case 5:
            c.primaries = ColourPrimaries::Ebu3213;
            break;
        case 6:
        case 7:
            c.primaries = ColourPrimaries::SmpteC;
            break;
        case 9:
            c.primaries = ColourPrimaries::Bt2020;
            break;
        case 11:
            c.primaries = ColourPrimaries::DciP3;
            break;
        case 12:
            c.primaries = ColourPrimaries::DisplayP3;
            break;
        // An unlisted code leaves the field as ColourInfo's own initialisation made it; the other
        // two switches do the same, so one unknown code does not disturb the remaining properties.
        default:
            break;
    }
    switch (transfer) {
        case 1:
        case 6:
        case 14:
        case 15:
            c.transfer = TransferCurve::Bt709;
            break;
        case 4:
            c.transfer = TransferCurve::Gamma22;
            break;
        case 5:
            c.transfer = TransferCurve::Gamma28;
            break;
        case 8:
            c.transfer = TransferCurve::Linear;
            break;
        case 13:
            c.transfer = TransferCurve::Srgb;
            break;
        case 16:
            c.transfer = TransferCurve::Pq;
            break;
        case 18:
            c.transfer = TransferCurve::Hlg;
            break;
        default:
            break;
    }
    switch (matrix) {
        // Code 0 is a real value here and gives Identity, whereas in the two switches above 0
        // falls through to the default.
        case 0:
            c.matrix = YCbCrMatrix::Identity;
            break;
        case 1:
            c.matrix = YCbCrMatrix::Bt709;
            break;
        case 5:
        case 6:
            c.matrix = YCbCrMatrix::Bt601;
            break;
        case 9:
        case 10:
            c.matrix = YCbCrMatrix::Bt2020;
            break;
        default:
            break;
    }
    return c;
}

}  // namespace media
