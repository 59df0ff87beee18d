#include "ui/theme/recent_colours.hpp"

namespace ui {

RecentColours load_recent_colours(platform::ui::App& app) {
    const RecentColorsStore* store = app.try_global<RecentColorsStore>();
    return store && store->load ? store->load(app) : RecentColours{};
}

void save_recent_colours(const RecentColours& colours, platform::ui::App& app) {
    const RecentColorsStore* store = app.try_global<RecentColorsStore>();
    if (store && store->save) store->save(colours, app);
}

}  // namespace ui
