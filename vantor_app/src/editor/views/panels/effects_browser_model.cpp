/*
 * Decides which effects the browser lists, grouped by category, and whether the people model can
 * be used.
 */
#include "vantor_app/editor/views/panels/effects_browser_model.hpp"

#include "base/case_mapping.hpp"
#include "ml/models/model_store.hpp"

namespace vantor_app::editor::panels {

namespace {

constexpr std::string_view people_cutout_id = "remove_bg";

bool passes(const document::EffectDef& row, bool advanced, std::string_view search,
            bool people_here) {
    // Comes before the search test, so that typing the effect's name does not bring it back.
    if (row.id == people_cutout_id && !people_here) return false;
    // An empty search shows featured effects, or all in advanced mode. A typed search ignores both
    // and also finds effects that are not featured.
    if (search.empty()) return advanced || row.featured;
    // Only the names are lowered here, so `search` must arrive in lower case: "Blur" would never
    // match.
    return base::to_lower(row.name()).contains(search) ||
           base::to_lower(row.also_known_as).contains(search);
}

}  // namespace

std::vector<BrowserGroup> effects_browser_filter(bool advanced, std::string_view search,
                                                 bool people_here) {
    std::vector<BrowserGroup> groups;
    // Groups follow the enum's numbers, and RevealAndHide must stay the highest one.
    for (std::uint8_t c = 0; c <= std::uint8_t(document::EffectCategory::RevealAndHide); ++c) {
        BrowserGroup group{document::EffectCategory(c), {}};
        for (const document::EffectDef& row : document::EffectDef::listed())
            if (row.category == group.category && passes(row, advanced, search, people_here))
                group.rows.push_back(&row);
        if (!group.rows.empty()) groups.push_back(std::move(group));
    }
    return groups;
}

bool people_model_here(std::span<const ml::models::Model> models) {
    const ml::models::Model* people = ml::models::find_model(models, "people");
    return people && ml::models::model_is_available_here(*people, models);
}

}  // namespace vantor_app::editor::panels
