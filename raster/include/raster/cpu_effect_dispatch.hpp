#pragma once
// The processor kernel of every layer effect kind.

#include "raster/cpu_effect.hpp"
#include "raster/layer_effect.hpp"

namespace raster {

// The kernel of one effect record type. A kind that has a kernel specialises this with its apply
// (cpu_effect.hpp) in its own header, which cpu_effect_dispatch.cpp includes; the others keep
// this default, whose apply changes nothing. Margins do not come from kernels: every kind's
// margin is the one of effect_margins.hpp.
template <class Record>
struct CpuKernel {
    static constexpr bool none = true;
};

// The implementation of the effect's kind, borrowing the effect's record, so the effect must
// outlive it. Defined for every kind; allocates nothing; never fails.
CpuEffect as_cpu_effect(const LayerEffect& effect);

}  // namespace raster
