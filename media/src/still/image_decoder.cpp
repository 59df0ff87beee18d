/*
 * Describes each colour type by model, alpha, sample width and channel count, and picks the buffer
 * type from that same table, so that the two agree.
 */
#include "image_decoder.hpp"

namespace media::still {

ColourTypeInfo colour_type_info(ColourType type) {
    switch (type) {
        case ColourType::L8: return {ColourModel::Gray, false, 1, 1};
        case ColourType::La8: return {ColourModel::Gray, true, 1, 2};
        case ColourType::Rgb8: return {ColourModel::Rgb, false, 1, 3};
        case ColourType::Rgba8: return {ColourModel::Rgb, true, 1, 4};
        case ColourType::L16: return {ColourModel::Gray, false, 2, 1};
        case ColourType::La16: return {ColourModel::Gray, true, 2, 2};
        case ColourType::Rgb16: return {ColourModel::Rgb, false, 2, 3};
        case ColourType::Rgba16: return {ColourModel::Rgb, true, 2, 4};
        case ColourType::Rgb32F: return {ColourModel::Rgb, false, 4, 3};
        case ColourType::Rgba32F: return {ColourModel::Rgb, true, 4, 4};
    }
    // Reached only by a value outside the enumerators, which is treated like Rgba8.
    return {ColourModel::Rgb, true, 1, 4};
}

// `count` is in samples, not pixels or bytes: a 10 by 10 Rgb16 picture needs 300, which take 600
// bytes.
PictureSamples make_samples(ColourType type, std::size_t count) {
    switch (colour_type_info(type).bytes_per_sample) {
        case 1: return std::vector<std::uint8_t>(count);
        case 2: return std::vector<std::uint16_t>(count);
        default: return std::vector<float>(count);
    }
}

}  // namespace media::still
