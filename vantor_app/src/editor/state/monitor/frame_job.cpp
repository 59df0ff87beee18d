/*
 * Renders one monitor picture from a request that carries what the job needs. A source request
 * fetches a picture of a single media item from the cache, while a program request composes the
 * active sequence at the requested time and draws it with a renderer. Both give BGRA bytes with
 * their size, or nothing when there is no picture to show.
 */
#include "vantor_app/editor/state/monitor/frame_job.hpp"

#include <algorithm>

#include "canvas/render/frame_layers.hpp"
#include "document/edit/project_access.hpp"

namespace vantor_app::editor::monitor {

namespace {

std::optional<MonitorFrame> program_frame(const MonitorFrameRequest& request) {
    const document::Project& project = *request.project;
    const auto index = document::edit::active_index(project);
    if (!index) return std::nullopt;
    const document::Sequence& sequence = *(*project.timeline.sequences)[*index];
    // Shrinks to the requested width but does not enlarge: 960 asked of a 1920 wide sequence gives
    // 0.5, and of a 640 wide one 1.0. The inner max keeps a width of zero from dividing by zero.
    const double scale =
        std::min(1.0, double(request.width) / double(std::max(sequence.video.width, 1u)));
    const compositor::Composition composition = canvas::render::build_frame_with_captions(
        request.project, sequence, request.time, request.cache, scale, request.captions,
        request.people);
    std::optional<compositor::Bgra8Frame> drawn;
    {
        // The renderer can be shared between requests, so drawing holds its mutex. The composition
        // is built before that, which keeps the lock short.
        std::scoped_lock lock(request.renderer->mutex);
        drawn = compositor::render_composition_checked(request.renderer->renderer, composition,
                                                       request.time.seconds());
    }
    if (!drawn) return std::nullopt;
    return MonitorFrame{std::move(drawn->bytes), drawn->width, drawn->height};
}

std::optional<MonitorFrame> source_frame(const MonitorFrameRequest& request) {
    const document::MediaItem* item =
        document::edit::find_media(request.project->timeline.media, request.media);
    if (!item || !request.cache) return std::nullopt;
    std::optional<raster::Picture> picture;
    switch (item->kind) {
        case document::MediaKind::Video: {
            std::optional<media::FrameRate> rate;
            if (item->rate) rate = media::FrameRate{item->rate->num, item->rate->den};
            picture = request.cache->video_frame(item->id, rate, request.width,
                                                 request.source_position.seconds());
            break;
        }
        case document::MediaKind::Image:
            picture = request.cache->still_picture(item->id, request.width);
            break;
        // Sound has no picture, so the empty result below tells the caller that there is nothing
        // to show.
        case document::MediaKind::Audio:
            break;
    }
    if (!picture) return std::nullopt;
    // The picture's own bytes are shared when it offers them, which saves a conversion; otherwise
    // a new BGRA buffer is made.
    std::shared_ptr<const std::vector<std::uint8_t>> bgra = picture->opaque_bytes();
    if (!bgra)
        bgra = std::make_shared<const std::vector<std::uint8_t>>(
            raster::Picture::to_bgra8_frame(*picture->data()));
    return MonitorFrame{std::move(bgra), std::uint32_t(picture->width()),
                        std::uint32_t(picture->height())};
}

}  // namespace

std::optional<MonitorFrame> render_monitor_frame_job(MonitorFrameRequest request) {
    if (!request.project) return std::nullopt;
    if (request.kind == FrameKind::Source) return source_frame(request);
    // A program request without a renderer gets one for this call alone. Source requests have
    // returned by now, as they draw nothing.
    if (!request.renderer) request.renderer = std::make_shared<SharedFrameRenderer>();
    return program_frame(request);
}

}  // namespace vantor_app::editor::monitor
