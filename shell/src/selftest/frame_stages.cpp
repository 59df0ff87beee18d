/*
 * Connects the checks to the real renderer, PNG writer and video exporter. built_frame_stages
 * hands these out as function pointers, so a check depends on the FrameStages table and not on the
 * renderer itself. Each call wraps a copy of the project in a shared constant object and makes a
 * new media cache from the project's current media list, so a frame drawn after an edit doesn't
 * reuse an earlier call's cache.
 */
#include "shell/selftest/frame_stages.hpp"

#include <cstdlib>
#include <memory>

#include "audio/decode/file_sound_decoder.hpp"
#include "canvas/exporting/export_sequence.hpp"
#include "canvas/exporting/frame_png.hpp"
#include "canvas/render/frame_layers.hpp"
#include "compositor/frame_renderer.hpp"
#include "document/edit/project_access.hpp"
#include "media/cache/media_cache.hpp"
#include "ml/people/people_masks.hpp"

namespace shell::selftest {
namespace {

base::Time at_seconds(double seconds) {
    return base::time_from_seconds(1'000'000, seconds);
}

// Composes the active sequence at one moment and draws it, returning a packed copy of the pixels
// that doesn't depend on the renderer.
std::expected<TestFrame, std::string> draw_frame(const document::Project& project, double seconds,
                                                 double scale, bool captions) {
    const std::optional<std::size_t> index = document::edit::active_index(project);
    if (!index) return std::unexpected("no sequence");
    auto shared = std::make_shared<const document::Project>(project);
    // The sequence is taken from the shared copy, not from the argument, so it belongs to the same
    // project object that the frame builder receives.
    const document::Sequence& sequence = *(*shared->timeline.sequences)[*index];
    const base::Time t = at_seconds(seconds);
    const compositor::Composition frame = canvas::render::build_frame_with_captions(
        shared, sequence, t, selftest_media_cache(project), scale, captions,
        ml::people::people_masks());
    compositor::FrameRenderer renderer;
    std::optional<compositor::Bgra8Frame> drawn =
        compositor::render_composition_checked(renderer, frame, t.seconds());
    if (!drawn) return std::unexpected("the frame could not be drawn");
    return TestFrame{drawn->width, drawn->height, *drawn->bytes};
}

// Draws at a quarter of the sequence's size, 480 x 270 for the demo's 1920 x 1080, and without
// captions, so the picture checks see only clips, titles and effects.
std::expected<TestFrame, std::string> render_frame(const document::Project& project,
                                                   double seconds) {
    return draw_frame(project, seconds, 0.25, false);
}

std::expected<void, std::string> write_frame_png(const document::Project& project, double seconds,
                                                 const std::filesystem::path& target) {
    return canvas::exporting::write_frame_png(std::make_shared<const document::Project>(project),
                                              selftest_media_cache(project), at_seconds(seconds),
                                              target, ml::people::people_masks());
}

// The exporter requires a progress sink; this one discards the progress and lets the export run to
// its end.
class NeverCancelled final : public document::jobs::ProgressSink {
  public:
    void report(float) override {}
    bool is_cancelled() const override { return false; }
};

// Captions are switched on because the export check looks for its cue in the film.
std::expected<void, std::string> export_second(const document::Project& project,
                                               const std::filesystem::path& target) {
    return export_first_second(project, target, true);
}

}  // namespace

// Exports the range from 0 to 1 s, 25 frames at the demo's 25 per second. The web_small preset
// decides the film's size, so callers must read the size from the film and not from the sequence.
std::expected<void, std::string> export_first_second(const document::Project& project,
                                                     const std::filesystem::path& target,
                                                     bool captions) {
    NeverCancelled progress;
    canvas::exporting::ExportOptions options;
    options.people = ml::people::people_masks();
    auto exported = canvas::exporting::export_sequence(
        std::make_shared<const document::Project>(project), selftest_media_cache(project),
        base::TimeRange{base::Time{0, 1}, base::Time{1, 1}}, target, {"web_small", {}, {}, {}},
        captions, progress, options);
    if (!exported) return std::unexpected(exported.error().text);
    return {};
}

std::shared_ptr<media::MediaCache> selftest_media_cache(const document::Project& project) {
    media::CacheBudgets budgets;
    budgets.frames = 268435456;
    auto cache = media::MediaCache::create(
        budgets, media::CacheServices{media::MemoryCeiling::process(),
                                      std::make_shared<audio::FileSoundDecoder>()});
    // The cache finds files through this map from media id to path. It is filled from the list as
    // it stands now, so media added to the project later needs a new cache.
    media::SourceMap sources;
    for (const auto& item : *project.timeline.media) sources.emplace(item->id, item->path);
    cache->set_sources(std::move(sources));
    return cache;
}

// The table is made once, on the first call, and the reference stays valid afterwards. The order
// of the pointers must follow the fields of FrameStages; draw_frame takes the last place, where
// the export check calls it as export_frame.
const FrameStages& built_frame_stages() {
    static const FrameStages stages{&render_frame, &write_frame_png, &export_second, &draw_frame};
    return stages;
}

// The stage is worded to start the sentence, as in "exporting video is not available in this
// build".
std::string stage_missing(std::string_view stage) {
    return std::string(stage) + " is not available in this build";
}

// Adds up the differences in green between horizontal neighbours, so a softer picture gives a
// smaller sum. The sum grows with the picture's size, so compare only pictures of equal size.
double horizontal_detail(std::uint32_t width, const std::vector<std::uint8_t>& pixels) {
    const std::size_t count = pixels.size() / 4;
    double sum = 0;
    for (std::size_t j = 1; j < count; ++j) {
        // The first pixel of a row is skipped, as its predecessor ends the row above. Width 2 with
        // greens 10, 50, 200, 190 gives 40 + 10 = 50. A width of 0 is caught before the modulo and
        // gives 0.
        if (width == 0 || j % width == 0) continue;
        sum += std::abs(int{pixels[(j - 1) * 4 + 1]} - int{pixels[j * 4 + 1]});
    }
    return sum;
}

}  // namespace shell::selftest
