#pragma once
// The built-in picture effect catalogue: 39 rows in browser order and the four rows of the
// colour panel, each with its identifier (an effect's `kind`), texts, search names, icon, group
// and parameter definitions. Constant data, readable from any thread.

#include <cstdint>
#include <span>
#include <string_view>

#include "document/effect_texts.hpp"
#include "document/param_def.hpp"

namespace document {

// The browser group; the number is stored and compared.
enum class EffectCategory : std::uint8_t {
    BlurAndSharpen = 0,
    Colour = 1,
    Style = 2,
    BendAndTwist = 3,
    LightAndShadow = 4,
    CutOut = 5,
    Frame = 6,
    RevealAndHide = 7,
};

// The group's title in the current interface language.
std::string_view category_title(EffectCategory category);

struct EffectDef {
    std::string_view id;
    EffectText name_text;
    EffectText description_text;
    // Other editors' names for the effect, joined by ", "; not translated.
    std::string_view also_known_as;
    // In inspector order.
    std::span<const ParamDef> params;
    // An asset path of the kit's icon set, "icons/<name>.svg".
    std::string_view icon;
    // Listed before the browser is expanded to every row.
    bool featured = false;
    EffectCategory category = EffectCategory::BlurAndSharpen;

    // In the current interface language.
    std::string_view name() const { return effect_texts(name_text); }
    std::string_view description() const { return effect_texts(description_text); }

    // The definition named `name` byte for byte, or null.
    const ParamDef* param(std::string_view name) const;

    // The listed row, then the colour row ("color.lut", "color.look", "color.basic",
    // "color.curves"), whose id equals `id` byte for byte; null for none.
    static const EffectDef* by_id(std::string_view id);
    // The 39 rows of the effects browser in its order.
    static std::span<const EffectDef> listed();
    // The four colour panel rows in lookup order.
    static std::span<const EffectDef> colour_rows();
};

}  // namespace document
