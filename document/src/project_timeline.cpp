/*
 * Compares timelines field by field and turns a media list into a JSON array, where the first item
 * that fails ends the work, so a caller gets the whole array or an error.
 */
#include "document/project_timeline.hpp"

namespace document {

bool ProjectTimeline::eq(const ProjectTimeline& o) const {
    return next_id == o.next_id && shared_list_eq(media, o.media) &&
           shared_list_eq(sequences, o.sequences) && base::json_object_eq(extras, o.extras);
}

std::expected<base::JsonValue, std::string> write_media_list(const MediaList& media) {
    base::JsonArray items;
    items.reserve(media->size());
    for (const auto& item : *media) {
        auto json = write_media_item(*item);
        if (!json) return std::unexpected(std::move(json.error()));
        items.push_back(std::move(*json));
    }
    return base::JsonValue(std::move(items));
}

}  // namespace document
