#include "raster/cpu_effect_dispatch.hpp"

#include <variant>

namespace raster {

CpuEffect as_cpu_effect(const LayerEffect& effect) {
    return std::visit(
        []<class Record>(const Record& record) {
            if constexpr (requires { CpuKernel<Record>::none; })
                return CpuEffect();
            else
                return CpuEffect::of<CpuKernel<Record>>(record);
        },
        effect);
}

}  // namespace raster
