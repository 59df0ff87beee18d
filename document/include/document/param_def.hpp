#pragma once
// The definition of one effect parameter in the catalogue: its key in the effect's parameters,
// its inspector label, unit text, accepted range and default.

#include <string_view>

#include "document/effect_texts.hpp"

namespace document {

struct ParamDef {
    std::string_view name;
    EffectText label_text;
    // Empty, "%" or "°".
    std::string_view unit;
    // min <= max in every definition.
    double min = 0;
    double max = 0;
    // The value of a new effect, and what readers take when the effect lacks the parameter.
    double default_value = 0;

    // In the current interface language.
    std::string_view label() const { return effect_texts(label_text); }
};

}  // namespace document
