/*
 * Answers the media panel's questions about a project: which media the clips use, which items pass
 * the filter, and which texts go with them. The functions keep no state and only read the project,
 * so they can be called in any order.
 */
#include "vantor_app/editor/views/panels/media_panel_model.hpp"

#include <algorithm>

#include "base/case_mapping.hpp"
#include "vantor_app/ai/tool_time.hpp"

namespace vantor_app::editor::panels {

// Walks every sequence's video and audio tracks. Clips whose source is not a MediaSource are
// skipped, and media used by several clips appears once.
std::set<std::uint64_t> used_media(const document::Project& project) {
    std::set<std::uint64_t> used;
    for (const auto& sequence : *project.timeline.sequences)
        for (const document::TrackList* tracks : {&sequence->video_tracks, &sequence->audio_tracks})
            for (const auto& track : **tracks)
                for (const document::ClipRef clip : track->clips)
                    if (const auto* source = std::get_if<document::MediaSource>(&clip->source))
                        used.insert(source->media);
    return used;
}

std::size_t kinds_present(const document::Project& project) {
    std::set<document::MediaKind> kinds;
    for (const auto& item : *project.timeline.media) kinds.insert(item->kind);
    return kinds.size();
}

// An active filter keeps the control visible even when one kind is left, so the user can still
// clear it.
bool kind_filter_shown(std::uint8_t filter, std::size_t kinds) {
    return filter != media_kinds_all || kinds >= 2;
}

std::size_t kind_filter_segment(std::uint8_t filter) {
    // Segment 0 is the unfiltered choice, so kinds shift up by one: filter 2 gives segment 3, and
    // anything above 2 gives 0.
    return filter <= 2 ? std::size_t(filter) + 1 : 0;
}

// The returned pointers refer to items held by the project, so they must not outlive them. Order
// follows the project's media list, not the folder's.
std::vector<const document::MediaItem*> shown_media(const document::Project& project,
                                                    const MediaFilter& filter) {
    const std::vector<std::uint64_t>* folder = nullptr;
    if (filter.folder) {
        const auto bin = std::ranges::find(project.bins, *filter.folder, &document::Bin::id);
        // A folder id that no longer matches a bin shows nothing rather than everything.
        if (bin == project.bins.end()) return {};
        folder = &bin->media;
    }
    std::vector<const document::MediaItem*> shown;
    for (const auto& shared : *project.timeline.media) {
        const document::MediaItem& item = *shared;
        if (folder && std::ranges::find(*folder, item.id) == folder->end()) continue;
        if (filter.kind != media_kinds_all && std::uint8_t(item.kind) != filter.kind) continue;
        // Only the name is lowered here, so filter.search must already be lower case to match.
        if (!filter.search.empty() && !base::to_lower(item.name).contains(filter.search)) continue;
        shown.push_back(&item);
    }
    return shown;
}

EmptyText media_empty_text(std::string_view search) {
    using ui::AppText;
    if (search.empty()) return {AppText::media_empty_title, AppText::media_empty_hint};
    return {AppText::media_search_empty_title, AppText::media_search_empty_hint};
}

std::optional<std::string> media_duration_text(const document::MediaItem& item) {
    if (item.kind == document::MediaKind::Image) return std::nullopt;
    return ai::clock_text(item.duration);
}

ui::AppText media_card_tip(bool used) {
    return used ? ui::AppText::media_item_used_tip : ui::AppText::media_item_tip;
}

}  // namespace vantor_app::editor::panels
