/*
 * Words every failure as one English sentence. Each text() visits its variant with one handler per
 * alternative, and RasterError passes AnimationError and ColourError values on to their own
 * text(), so a nested error keeps its wording.
 */
#include "raster/raster_error.hpp"

#include <type_traits>

#include "base/overload.hpp"

namespace raster {
namespace {

std::string num(std::uint64_t v) {
    return std::to_string(v);
}

}  // namespace

std::string AnimationError::text() const {
    // An alternative that no handler accepts stops this from compiling.
    return std::visit(
        base::Overload{
            [](const Invalid& e) { return "the animation is invalid: " + std::string(e.message); },
            [](const NewerFormat& e) {
                // With stored 7 and supported 5 the message ends in "(format 7, this app reads up
                // to 5)".
                return "this animation was saved by a newer version (format " + num(e.stored) +
                       ", this app reads up to " + num(e.supported) + ")";
            },
        },
        value);
}

std::string RasterError::text() const {
    return std::visit(
        base::Overload{
            [](const InvalidComposition& e) {
                return "the composition is invalid: " + std::string(e.detail);
            },
            [](const PictureTooLarge& e) {
                return "the picture is too large (" + num(e.width) + " x " + num(e.height) +
                       " pixels)";
            },
            [](const MemoryBusy& e) {
                return "the memory for pictures is held by other renders (" + num(e.width) + " x " +
                       num(e.height) + " pixels)";
            },
            [](const DrawFailed& e) { return "the frame could not be drawn: " + e.detail; },
            [](const NestedTooDeeply&) {
                // std::visit needs one return type from all handlers; a bare literal here would
                // return a const char* and not compile.
                return std::string("compositions are nested too deeply");
            },
            [](const AnimationError& e) { return e.text(); },
            [](const color::ColourError& e) { return e.text(); },
        },
        value);
}

}  // namespace raster
