#pragma once
// A movie export of the active sequence, or of a time range of it: the writer's settings from
// the export choice, the pictures through the export pipeline, the sound mixed down at
// 48000 Hz, both handed to the movie writer, which replaces the target only once the file is
// complete.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "base/time.hpp"
#include "canvas/exporting/draw_export_frame.hpp"
#include "canvas/exporting/export_pipeline.hpp"
#include "canvas/render/build_context.hpp"
#include "document/jobs/progress.hpp"
#include "document/project.hpp"
#include "media/cache/media_cache.hpp"
#include "media/export_preset.hpp"

namespace canvas::exporting {

struct ExportFailure {
    // A cancel by the user, whose text is "cancelled"; every other failure is not.
    bool cancelled = false;
    std::string text;
    friend bool operator==(const ExportFailure&, const ExportFailure&) = default;
};

// Where draw workers draw: the GPU when a full device exists, or either one by force.
enum class DrawPath : std::uint8_t { Automatic, Gpu, Processor };

// Builds a frame of the project's sequence for the export, captions burned in when asked and
// backgrounds removed with the person masks of `people` (none: pictures stay whole).
using BuildExportFrame = std::function<std::shared_ptr<const compositor::Composition>(
    const std::shared_ptr<const document::Project>& project,
    const std::shared_ptr<media::MediaCache>& cache, const document::Sequence& sequence,
    base::Time t, double scale, bool burn_in,
    const std::shared_ptr<render::PersonMaskProvider>& people)>;

// The sequence's own frames: canvas::render::build_frame_with_captions, the video frames decoded
// for them used once, not kept in the cache.
BuildExportFrame sequence_frames();

struct ExportOptions {
    DrawPath path = DrawPath::Automatic;
    // The person masks of background removal; the program passes its people model's
    // (ml::people::people_masks), and without any, clips that remove their background export
    // whole.
    std::shared_ptr<render::PersonMaskProvider> people;
    BuildExportFrame build_frame = sequence_frames();
    // While the frames are built, the cache's video readers that no request used for this long
    // close (looked at once a period), so that a clip the export has passed gives back its
    // decoder.
    std::chrono::steady_clock::duration idle_reader_rest = std::chrono::seconds(1);
    // Once a frame is built, the cache is hinted to prepare the video frames shown this far
    // after it within the export's time (render::prepare_frame_media), so that a clip's reader
    // opens and reaches its first frame before the export needs it; 0 hints nothing.
    base::Time prepare_ahead{1, 1};
    // The pieces below are replaced only by tests.
    compositor::DrawExportFrame draw;  // empty: draw_export_frame
    StartThread start_thread = start_named_thread;
    std::optional<long> online_processors = online_processor_count();
};

// The number of draw workers and whether they may use the GPU.
struct DrawPlan {
    std::uint32_t workers = 2;
    bool gpu = false;
};
DrawPlan plan_draw_workers(DrawPath path, bool full_gpu_device, std::optional<long> processors);

// Failures, in the order they are checked: "no sequence" (no active one); the localised
// "There is nothing in the timeline to export yet." (no range with a positive duration and an
// empty sequence); "no such preset"; the mixdown's text; "invalid request: {detail}" of the
// settings checks; the writer's text ("the frames stopped coming", "a frame could not be
// drawn", ...); Encode "the encoder produced nothing". A cancel during the mixdown or the
// writing fails with `cancelled` set and the text "cancelled". Progress: 0.1 x the mixdown's
// fraction, then 0.1 + 0.9 x the writer's. Once it ends, done or not, the cache's preparations
// are dropped or waited for and its video readers that no request is using close (a later frame
// opens its reader again).
std::expected<std::filesystem::path, ExportFailure> export_sequence(
    const std::shared_ptr<const document::Project>& project,
    const std::shared_ptr<media::MediaCache>& cache, std::optional<base::TimeRange> range,
    const std::filesystem::path& target, const media::ExportPresetAlias& choice, bool burn_in,
    document::jobs::ProgressSink& progress, const ExportOptions& options = {});

}  // namespace canvas::exporting
