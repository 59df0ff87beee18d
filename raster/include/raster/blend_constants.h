/* Blend numbers both renderers share: included by C++ and by the GLSL compositor shaders, so it
   holds plain defines only. */
#ifndef LUMORA_RASTER_BLEND_CONSTANTS_H
#define LUMORA_RASTER_BLEND_CONSTANTS_H

/* hard-mix gives 1 where backdrop + source reach this, else 0. Just under 1, so that sums of
   filtered values that ought to be 1 still count. */
#define LUMORA_HARD_MIX_EDGE (1.0f - 1e-5f)

/* The seed of the dissolve pattern's position hash. */
#define LUMORA_DISSOLVE_SEED 0x5EEDu

#endif
