#pragma once
// The arithmetic around a people model run: the input size of a picture, the normalised input
// tensor sampled from its bytes, and the model's probability map resized back to a byte mask.

#include <cstdint>
#include <span>
#include <vector>

namespace ml::people {

// The model's input sides for a w x h picture: the long side scaled to 512, each side rounded,
// then raised to a multiple of 32 and to at least 32.
struct ModelInputSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const ModelInputSize&, const ModelInputSize&) = default;
};
ModelInputSize model_input_size(std::uint64_t w, std::uint64_t h);

// Fills `tensor` (3 x size.height x size.width floats: red, green, blue planes) from w x h
// straight RGBA bytes by bilinear sampling at pixel centres, each value v / 255 stored as 2v - 1.
void fill_model_input(std::span<const std::uint8_t> rgba, std::uint64_t w, std::uint64_t h,
                      ModelInputSize size, std::span<float> tensor);

// Resizes a mw x mh map of person probabilities to w x h bytes with the same centre mapping;
// values that are not finite count as 0, the rest are held to 0..1 before blending.
std::vector<std::uint8_t> resize_segmentation_mask(std::span<const float> map, std::uint64_t mw,
                                                   std::uint64_t mh, std::uint64_t w,
                                                   std::uint64_t h);

}  // namespace ml::people
