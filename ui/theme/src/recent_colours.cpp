/*
 * Keeps the recently used colours newest first and loads and saves them through callbacks held in
 * an app global. Without a store or callback, loading gives an empty list and saving does nothing.
 */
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

RecentColours with_recent_colour(const RecentColours& colours, std::array<std::uint8_t, 3> colour) {
    RecentColours out;
    out[0] = colour;
    std::size_t next = 1;
    // A repeated colour moves to the front instead of appearing twice; in a full list without it,
    // the last one drops off.
    for (const ColourSlot& slot : colours)
        if (slot && *slot != colour && next < out.size()) out[next++] = slot;
    return out;
}

void remember_recent_colour(std::array<std::uint8_t, 3> colour, platform::ui::App& app) {
    save_recent_colours(with_recent_colour(load_recent_colours(app), colour), app);
}

}  // namespace ui
