/*
 * Turns a layer effect of whichever kind the variant holds into a single CpuEffect, so callers
 * need not know the kind. The visit picks the Dispatched instance for the held record, which
 * supplies the margin and apply functions.
 */
#include "raster/cpu_effect_dispatch.hpp"

#include <variant>

#include "raster/adjust/adjust_effects.hpp"
#include "raster/adjust/key_effects.hpp"
#include "raster/blur/blur_effect.hpp"
#include "raster/blur/box_blur_effect.hpp"
#include "raster/blur/directional_blur.hpp"
#include "raster/distort/centre_warps.hpp"
#include "raster/distort/displacement_warps.hpp"
#include "raster/distort/projective.hpp"
#include "raster/distort/puppet.hpp"
#include "raster/effect_margins.hpp"
#include "raster/generate/lens_flare.hpp"
#include "raster/generate/paint.hpp"
#include "raster/generate/particles.hpp"
#include "raster/generate/timecode.hpp"
#include "raster/refine/glow_shadow.hpp"
#include "raster/refine/refine_effects.hpp"
#include "raster/reveal/wipe.hpp"
#include "raster/stylize/area_effects.hpp"
#include "raster/stylize/pixel_looks.hpp"

namespace raster {
namespace {

// A kind's margin from the table and its kernel's apply, when it has one.
template <class Record>
struct Dispatched {
    static std::uint64_t margin(const Record& record, const EffectPlacement& placement) {
        return effect_margin(record, placement);
    }
    static void apply(const Record& record, PictureData& picture,
                      const EffectPlacement& placement) {
        // Decided at compile time: a kind whose CpuKernel declares none needs no apply function,
        // and its picture is left untouched, while its margin is still answered.
        if constexpr (!requires { CpuKernel<Record>::none; })
            CpuKernel<Record>::apply(record, picture, placement);
    }
};

}  // namespace

CpuEffect as_cpu_effect(const LayerEffect& effect) {
    return std::visit(
        []<class Record>(const Record& record) {
            // The lambda is instantiated for each alternative of the variant, so a new kind must
            // be accepted by effect_margin and have a CpuKernel.
            return CpuEffect::of<Dispatched<Record>>(record);
        },
        effect);
}

}  // namespace raster
