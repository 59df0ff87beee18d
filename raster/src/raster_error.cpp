#include "raster/raster_error.hpp"

#include <type_traits>

namespace raster {
namespace {

template <class... F>
struct Overload : F... {
    using F::operator()...;
};

std::string num(std::uint64_t v) {
    return std::to_string(v);
}

}  // namespace

std::string AnimationError::text() const {
    return std::visit(
        Overload{
            [](const Invalid& e) { return "the animation is invalid: " + std::string(e.message); },
            [](const NewerFormat& e) {
                return "this animation was saved by a newer version (format " + num(e.stored) +
                       ", this app reads up to " + num(e.supported) + ")";
            },
        },
        value);
}

std::string ColourError::text() const {
    return std::visit(
        Overload{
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

std::string RasterError::text() const {
    return std::visit(
        Overload{
            [](const InvalidComposition& e) {
                return "the composition is invalid: " + std::string(e.detail);
            },
            [](const PictureTooLarge& e) {
                return "the picture is too large (" + num(e.width) + " x " + num(e.height) +
                       " pixels)";
            },
            [](const DrawFailed& e) { return "the frame could not be drawn: " + e.detail; },
            [](const NestedTooDeeply&) {
                return std::string("compositions are nested too deeply");
            },
            [](const AnimationError& e) { return e.text(); },
            [](const ColourError& e) { return e.text(); },
        },
        value);
}

}  // namespace raster
