/*
 * Gives the media items of a document their small pictures without holding up the caller.
 * request_thumbnails picks the items that still lack one, marks them as attempted and starts a
 * background job; the job decodes and shrinks a picture per item, and store_thumbnails puts the
 * results into the tab. The job carries the document's id instead of the tab itself, so the tab is
 * looked up again when the pictures arrive.
 */
#include "vantor_app/editor/state/media/thumbnails.hpp"

#include <algorithm>
#include <utility>

#include "vantor_app/editor/state/background_result.hpp"
#include "vantor_app/editor/state/media/look_previews.hpp"

namespace vantor_app::editor {

std::vector<ThumbnailWanted> thumbnails_wanted(const OpenDocument& tab) {
    std::vector<ThumbnailWanted> wanted;
    for (const auto& item : *tab.project().timeline.media) {
        // An item whose decoding failed gets no entry in thumbnails, so the attempted set is what
        // keeps it from being asked for again.
        if (item->kind == document::MediaKind::Audio || tab.thumbnails.contains(item->id) ||
            tab.thumbnails_attempted.contains(item->id) ||
            std::ranges::find(tab.missing_media, item->id) != tab.missing_media.end())
            continue;
        std::optional<media::FrameRate> rate;
        if (item->rate) rate = media::FrameRate{item->rate->num, item->rate->den};
        // The picture is taken a tenth of the way in, at most one second: a 4 s item gives 0.4 s,
        // a 30 s item 1.0 s.
        wanted.push_back({item->id, item->kind == document::MediaKind::Image,
                          std::min(item->duration.seconds() * 0.1, 1.0), rate});
    }
    return wanted;
}

std::vector<Thumbnail> thumbnail_job(std::span<const ThumbnailWanted> wanted,
                                     media::MediaCache& cache) {
    std::vector<Thumbnail> made;
    for (const ThumbnailWanted& item : wanted) {
        std::optional<raster::Picture> picture =
            item.still
                ? cache.still_picture(item.media, thumbnail_fetch_width)
                : cache.video_frame(item.media, item.rate, thumbnail_fetch_width, item.seconds);
        // A failed item is left out and the job goes on with the others.
        if (!picture) continue;
        raster::Picture shrunk = media::shrink_picture_by_factor(*picture, thumbnail_width_limit);
        const std::vector<std::uint8_t> bgra = raster::Picture::to_bgra8_frame(*shrunk.data());
        auto image = platform::ui::Image::from_bgra8(std::uint32_t(shrunk.width()),
                                                     std::uint32_t(shrunk.height()), bgra, false);
        if (!image) continue;
        made.push_back({item.media, std::move(*image), std::move(shrunk)});
    }
    return made;
}

void store_thumbnails(EditorCx& cx, DocumentId document, std::vector<Thumbnail> thumbnails) {
    // The tab may have been closed while the job ran; its pictures are then dropped.
    if (OpenDocument* tab = cx.editor.find_tab(document)) {
        for (Thumbnail& thumbnail : thumbnails) {
            tab->thumbnails.insert_or_assign(thumbnail.media, std::move(thumbnail.image));
            // This copies the picture, since the original is moved into thumbnail_pictures just
            // below.
            store_media_picture(
                *tab, thumbnail.media, std::make_shared<const raster::Picture>(thumbnail.picture));
            tab->thumbnail_pictures.insert_or_assign(thumbnail.media, std::move(thumbnail.picture));
            // The keys are pairs that begin with the media id, so this drops the item's panel
            // images whatever the second half says.
            std::erase_if(tab->media_panel_images,
                          [&](const auto& entry) { return entry.first.first == thumbnail.media; });
        }
    }
    cx.notify();
}

void request_thumbnails(EditorCx& cx) {
    OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    std::vector<ThumbnailWanted> wanted = thumbnails_wanted(*tab);
    if (wanted.empty()) return;
    // Marked before the job starts, so that a call made while it runs does not ask again.
    for (const ThumbnailWanted& item : wanted) tab->thumbnails_attempted.insert(item.media);
    run_in_background(
        cx, "store_thumbnails",
        [wanted = std::move(wanted), cache = tab->media_cache] {
            return thumbnail_job(wanted, *cache);
        },
        [document = tab->document_id](EditorCx& cx, std::vector<Thumbnail> thumbnails) {
            store_thumbnails(cx, document, std::move(thumbnails));
        });
}

}  // namespace vantor_app::editor
