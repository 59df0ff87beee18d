/*
 * Holds a composition's settings and layers, finds layers by id and resolves the composition at a
 * time into a frame description. The id index is built in the constructor and stores positions in
 * `layers_`, so it holds as long as that order does not change. `resolve_at` checks depth, size
 * and layer count before evaluating any layer, then stops at the first layer that fails.
 */
#include "compositor/composition.hpp"

#include <algorithm>

#include "compositor/layer_evaluation.hpp"
#include "sampling.hpp"

namespace compositor {

Composition::Composition(CompositionSettings settings, std::vector<CompositionLayer> layers)
    : settings_(settings), layers_(std::move(layers)) {
    first_by_id_.reserve(layers_.size());
    for (std::size_t i = 0; i < layers_.size(); ++i)
        first_by_id_.emplace_back(layers_[i].id, static_cast<std::uint32_t>(i));
    // The sort must be stable: equal ids keep layer order, so removing duplicates leaves the
    // first. Ids 7, 3, 7 end as 3 at position 1 and 7 at position 0.
    std::stable_sort(first_by_id_.begin(), first_by_id_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    first_by_id_.erase(std::unique(first_by_id_.begin(), first_by_id_.end(),
                                   [](const auto& a, const auto& b) { return a.first == b.first; }),
                       first_by_id_.end());
}

const CompositionLayer* Composition::first_layer_with_id(std::uint64_t id) const {
    const auto found =
        std::lower_bound(first_by_id_.begin(), first_by_id_.end(), id,
                         [](const auto& entry, std::uint64_t key) { return entry.first < key; });
    // For an absent id the search stops at the next greater one, hence the second test.
    if (found == first_by_id_.end() || found->first != id) return nullptr;
    return &layers_[found->second];
}

std::expected<FrameDescription, raster::RasterError> Composition::resolve_at(
    const Composition& composition, double t, std::uint32_t depth, std::uint64_t& counter) {
    using raster::RasterError;
    const CompositionSettings& s = composition.settings_;
    if (depth > max_depth) return std::unexpected(RasterError{RasterError::NestedTooDeeply{}});
    if (s.width < 1 || s.width > max_side || s.height < 1 || s.height > max_side)
        return std::unexpected(RasterError{RasterError::PictureTooLarge{s.width, s.height}});
    if (composition.layers_.size() > max_layers)
        return std::unexpected(
            RasterError{RasterError::InvalidComposition{"the composition has too many layers"}});

    FrameDescription description;
    description.width = s.width;
    description.height = s.height;
    const ResolveContext context{composition, counter, depth};
    for (const CompositionLayer& layer : composition.layers_) {
        // The end is exclusive, so a layer from 2 to 5 shows at 2 but not at 5, and layers that
        // meet do not overlap.
        if (!layer.enabled || !(layer.start <= t && t < layer.end)) continue;
        auto evaluated = evaluate_layer(context, layer, 0, t);
        if (!evaluated) return std::unexpected(std::move(evaluated.error()));
        description.layers.push_back(std::move(*evaluated));
    }
    if (s.background) description.background = decode_colour(*s.background);
    return description;
}

}  // namespace compositor
