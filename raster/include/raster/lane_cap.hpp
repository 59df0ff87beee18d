#pragma once
// A cap on the vector lanes the processor kernels use, so the eight-lane AVX2 paths that most
// processors take can be measured and tested on a processor that has AVX-512.

namespace raster {

// With false the kernels take their AVX2 paths where they would take the AVX-512 ones, until
// called again with true (the default). Every path gives the same bits. Call it while no kernel
// runs.
void allow_avx512_lanes(bool allowed);

}  // namespace raster
