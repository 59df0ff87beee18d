// The limits of resolution and layer evaluation, with their exact errors.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "composition_fixtures.hpp"
#include "compositor/layer_evaluation.hpp"

namespace compositor {
namespace {

using namespace test;
using raster::RasterError;

// `levels` compositions nested below the top one, the lowest through a transition.
std::shared_ptr<const Composition> chain(int levels, bool transition_at_top) {
    // The innermost composition holds one solid, so the result has levels + 1 compositions and its
    // deepest one is resolved at depth `levels`.
    auto c = shared(settings(), {solid_layer(1)});
    for (int i = 0; i < levels; ++i) {
        // Each pass wraps the composition built so far, so the last pass makes the top one. With
        // the flag set, that one shows the same composition on both sides of a transition.
        CompositionLayer layer = nested_layer(1, c);
        if (transition_at_top && i + 1 == levels)
            layer.source = CompositionTransition{0.5, raster::CrossDissolveTransition{}, c, c};
        c = shared(settings(), {layer});
    }
    return c;
}

// The layers are copies with the same id, so the limit counts entries of the list and not distinct
// ids.
std::vector<CompositionLayer> many_layers(std::size_t n, bool enabled) {
    std::vector<CompositionLayer> layers(n, solid_layer(1));
    for (auto& l : layers) l.enabled = enabled;
    return layers;
}

CompositionLayer with_masks_and_effects(std::size_t masks, std::size_t effects) {
    CompositionLayer l = solid_layer(1);
    l.masks.resize(masks);
    l.effects.assign(effects, AnimatedLayerEffect{animated::Blur{2.0}, true});
    return l;
}

// A frame whose layers evaluate `samples` samples in all: 10 layers each showing a nested
// composition of 9999 layers, and, for one more, a matte source.
std::shared_ptr<const Composition> sample_budget(bool one_more) {
    // Ten top layers and ten times 9999 nested ones make 100000 samples, exactly the limit.
    auto nested = shared(settings(), many_layers(9999, true));
    std::vector<CompositionLayer> layers;
    // Ids 100 to 109 keep clear of the matte's id 7, so matte_layer can only mean the matte.
    for (int i = 0; i < 10; ++i) layers.push_back(nested_layer(100 + i, nested));
    if (one_more) {
        CompositionLayer matte = solid_layer(7);
        matte.enabled = false;  // a matte source is evaluated whatever its flag
        layers.push_back(matte);
        layers[0].matte_layer = 7;
        layers[0].matte_mode = 0;
    }
    return shared(settings(), layers);
}

// Most cases come in pairs around a limit: the largest value that resolves and the next one, which
// must fail with the exact text.
TEST(ResolutionLimits, LimitsAndTheirErrors) {
    struct Case {
        const char* name;
        std::function<std::expected<FrameDescription, RasterError>()> resolve;
        // Empty when the frame resolves.
        std::string error;
    };
    // Starting at a given depth acts as if the composition were already nested that deep, which
    // tests the limit without building the levels.
    const auto at_depth = [](std::uint32_t depth) {
        return [depth] {
            std::uint64_t counter = 0;
            return Composition::resolve_at(*shared(settings(), {solid_layer(1)}), 0, depth,
                                           counter);
        };
    };
    // The closure shares ownership of the composition, which keeps it alive until the loop below
    // resolves it.
    const auto of = [](std::shared_ptr<const Composition> c) {
        return [c] { return resolve(*c); };
    };
    const auto sized = [](std::uint32_t w, std::uint32_t h) {
        return [w, h] { return resolve(*shared(settings(w, h), {solid_layer(1)})); };
    };
    const std::string too_many =
        "the composition is invalid: a layer has too many effects or masks";
    // The source gets id 2 for the user's matte to find. It lies outside its own range at time 0,
    // yet its masks and effects still count against the limits.
    const auto matte_source = [](CompositionLayer source) {
        source.id = 2;
        source.start = 5;  // outside its range at 0
        source.end = 6;
        CompositionLayer user = solid_layer(1);
        user.matte_layer = 2;
        user.matte_mode = 1;
        return shared(settings(), {user, source});
    };
    // Compositions are built with the table, but nothing resolves until the loop calls each case.
    // The 10001 layers are disabled to show that the layer limit counts them anyway.
    const std::vector<Case> cases = {
        {"depth 16", at_depth(16), ""},
        {"depth 17", at_depth(17), "compositions are nested too deeply"},
        {"16 nested levels", of(chain(16, false)), ""},
        {"17 nested levels", of(chain(17, false)), "compositions are nested too deeply"},
        {"16 levels, the top through a transition", of(chain(16, true)), ""},
        {"17 levels, the top through a transition", of(chain(17, true)),
         "compositions are nested too deeply"},
        {"16384 x 16384", sized(16384, 16384), ""},
        {"16385 x 1080", sized(16385, 1080), "the picture is too large (16385 x 1080 pixels)"},
        {"0 x 1080", sized(0, 1080), "the picture is too large (0 x 1080 pixels)"},
        {"1080 x 16385", sized(1080, 16385), "the picture is too large (1080 x 16385 pixels)"},
        {"a nested side of 0",
         of(shared(settings(), {nested_layer(1, shared(settings(0, 4), {}))})),
         "the picture is too large (0 x 4 pixels)"},
        {"10000 layers", of(shared(settings(), many_layers(10000, true))), ""},
        {"10001 disabled layers", of(shared(settings(), many_layers(10001, false))),
         "the composition is invalid: the composition has too many layers"},
        {"64 masks and 64 effects", of(shared(settings(), {with_masks_and_effects(64, 64)})), ""},
        {"65 masks", of(shared(settings(), {with_masks_and_effects(65, 0)})), too_many},
        {"65 effects", of(shared(settings(), {with_masks_and_effects(0, 65)})), too_many},
        {"a matte source with 65 masks outside its range",
         of(matte_source(with_masks_and_effects(65, 0))), too_many},
        {"a matte source with 64 masks outside its range",
         of(matte_source(with_masks_and_effects(64, 64))), ""},
        {"100000 samples", of(sample_budget(false)), ""},
        {"100001 samples", of(sample_budget(true)),
         "the composition is invalid: the composition is too complex"},
    };
    for (const Case& c : cases) {
        const auto result = c.resolve();
        if (c.error.empty()) {
            // gtest evaluates the streamed text only when the check fails, so error() is not
            // reached on a result that holds a value.
            EXPECT_TRUE(result.has_value()) << c.name << ": " << result.error().text();
        } else {
            ASSERT_FALSE(result.has_value()) << c.name;
            EXPECT_EQ(result.error().text(), c.error) << c.name;
        }
    }
}

TEST(ResolutionLimits, ErrorsCarryTheirAlternatives) {
    const auto large = resolve(*shared(settings(16385, 1080), {}));
    ASSERT_FALSE(large.has_value());
    const auto* sides = std::get_if<RasterError::PictureTooLarge>(&large.error().value);
    ASSERT_NE(sides, nullptr);
    EXPECT_EQ(sides->width, 16385u);
    EXPECT_EQ(sides->height, 1080u);
    std::uint64_t counter = 0;
    // This composition breaks two limits, depth 17 and sides of 0. The depth error comes back, so
    // depth must be checked before the size.
    const auto deep = Composition::resolve_at(*shared(settings(0, 0), {}), 0, 17, counter);
    ASSERT_FALSE(deep.has_value());
    EXPECT_TRUE(std::holds_alternative<RasterError::NestedTooDeeply>(deep.error().value));
    const auto layers = resolve(*shared(settings(), many_layers(10001, true)));
    ASSERT_FALSE(layers.has_value());
    EXPECT_TRUE(std::holds_alternative<RasterError::InvalidComposition>(layers.error().value));
}

// The sample counter covers the whole frame and keeps what was counted before a failure.
TEST(ResolutionLimits, TheCounterSpansTheFrame) {
    std::uint64_t counter = 0;
    ASSERT_TRUE(Composition::resolve_at(*sample_budget(false), 0, 0, counter).has_value());
    // The counter was passed in as 0 and ends at the full total, nested layers included.
    EXPECT_EQ(counter, 100000u);
    counter = 0;
    ASSERT_FALSE(Composition::resolve_at(*sample_budget(true), 0, 0, counter).has_value());
    // The sample that would be number 100001 is refused before it is counted, so the counter stops
    // at the limit.
    EXPECT_EQ(counter, 100000u);
}

}  // namespace
}  // namespace compositor
