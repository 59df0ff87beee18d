#pragma once
// srgb_encode_span and srgb_decode_span one value at a time: the loops whose bits the wide
// paths keep.

#include <span>

namespace raster {

void srgb_encode_span_one_by_one(std::span<float> values);
void srgb_decode_span_one_by_one(std::span<float> values);

}  // namespace raster
