#pragma once
// What the media panel shows, as plain data: the media items a clip uses, whether the kind
// filter is offered and which segment it marks, the items that pass the folder, name and kind
// filters, the empty state's wording, a card's duration text and its tooltip.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/time.hpp"
#include "document/project.hpp"
#include "ui/i18n/app_texts.hpp"

namespace vantor_app::editor::panels {

// The kind filter's value for every kind.
inline constexpr std::uint8_t media_kinds_all = 255;

// The media items a clip uses, over every sequence and both kinds of track.
std::set<std::uint64_t> used_media(const document::Project& project);

// How many different kinds the project's media list holds.
std::size_t kinds_present(const document::Project& project);

// Offered unless it shows every kind and the project holds fewer than two.
bool kind_filter_shown(std::uint8_t filter, std::size_t kinds);
// The segment of the filter: All (255), Videos (0), Sound (1), Pictures (2); All for others.
std::size_t kind_filter_segment(std::uint8_t filter);

struct MediaFilter {
    // None: every folder. A folder that is gone shows nothing.
    std::optional<std::uint64_t> folder;
    // Lower-cased, not trimmed; empty matches every name.
    std::string search;
    std::uint8_t kind = media_kinds_all;
};

// The items that pass the three filters, in the media list's order.
std::vector<const document::MediaItem*> shown_media(const document::Project& project,
                                                    const MediaFilter& filter);

// "Nothing found" with a search text, else "No media yet"; and the hint under each.
struct EmptyText {
    ui::AppText title;
    ui::AppText body;
};
EmptyText media_empty_text(std::string_view search);

// The clock text (ai::clock_text) of an item's duration; none for a picture.
std::optional<std::string> media_duration_text(const document::MediaItem& item);

// The card's tooltip body for a used or an unused item.
ui::AppText media_card_tip(bool used);

}  // namespace vantor_app::editor::panels
