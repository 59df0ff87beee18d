/*
 * Builds the English message for a colour error. The error holds one alternative of a variant, and
 * a visitor with a lambda per alternative picks the sentence, adding the size limit or the detail
 * text where that alternative carries one.
 */
#include "color/colour_error.hpp"

#include "base/overload.hpp"

namespace color {
namespace {

std::string num(std::uint64_t v) {
    return std::to_string(v);
}

}  // namespace

std::string ColourError::text() const {
    // std::visit needs a visitor that accepts each alternative and returns one type throughout, so
    // a new alternative without a lambda here does not compile. The fixed sentences are wrapped in
    // std::string for the same reason: a bare literal would give its lambda another return type.
    return std::visit(
        base::Overload{
            [](const ProfileTooLarge& e) {
                return "the colour profile is larger than " + num(e.limit) + " bytes";
            },
            [](const ProfileUnreadable& e) {
                return "the colour profile could not be read: " + e.detail;
            },
            [](const UnsupportedColourSpace&) {
                return std::string("profiles of this colour space are not supported");
            },
            [](const PixelFormatMismatch&) {
                return std::string("the pixel format does not match the profile's colour space");
            },
            [](const BufferLengthMismatch&) {
                return std::string(
                    "the source and destination buffers hold different numbers of pixels");
            },
            [](const SwatchFileTooLarge& e) {
                return "the swatch file is larger than " + num(e.limit) + " bytes";
            },
            [](const TooManySwatches& e) {
                return "the swatch file holds more than " + num(e.limit) + " entries";
            },
            [](const SwatchFileDamaged& e) {
                return "the swatch file is damaged: " + std::string(e.detail);
            },
            [](const LutTooLarge& e) {
                return "the colour lookup table is larger than " + num(e.limit) + " bytes";
            },
            [](const LutUnreadable& e) {
                return "the colour lookup table could not be read: " + std::string(e.detail);
            },
        },
        value);
}

}  // namespace color
