#pragma once
// Reading an effect's parameters through its catalogue row, by parameter name.

#include <initializer_list>
#include <span>
#include <string_view>

#include "base/time.hpp"
#include "document/clip.hpp"
#include "document/param_def.hpp"

namespace document {

// Effect::param_number_at for the row's definition named `name`; 0 when the row has none.
double param_number_by_name(std::span<const ParamDef> defs, const ParamMap& params,
                            std::string_view name, base::Time t);

// True as soon as one of the names that the row defines reads other than 0 at `t`; names the
// row does not define are passed over.
bool any_param_nonzero(std::span<const ParamDef> defs, const ParamMap& params,
                       std::initializer_list<std::string_view> names, base::Time t);

}  // namespace document
