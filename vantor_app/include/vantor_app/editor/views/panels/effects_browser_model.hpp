#pragma once
// The effects browser's rows: the catalogue's effects grouped by category, filtered by the
// interface mode, the lower-cased search text and whether background removal can run here.

#include <span>
#include <string_view>
#include <vector>

#include "document/effect_catalog.hpp"
#include "ml/models/catalogue.hpp"

namespace vantor_app::editor::panels {

struct BrowserGroup {
    document::EffectCategory category;
    std::vector<const document::EffectDef*> rows;
};

// The groups with at least one row, in category order, each with its rows in catalogue order.
// Without a search text the simple mode keeps the featured rows only; a search text keeps the
// rows whose lower-cased name, else lower-cased other names, contain it (no trimming), in
// either mode. "remove_bg" is kept only when `people_here`.
std::vector<BrowserGroup> effects_browser_filter(bool advanced, std::string_view search,
                                                 bool people_here);

// The catalogue holds a "people" model with files for this computer.
bool people_model_here(std::span<const ml::models::Model> models);

}  // namespace vantor_app::editor::panels
