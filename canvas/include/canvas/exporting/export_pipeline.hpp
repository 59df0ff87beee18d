#pragma once
// The picture side of a movie export: one frame worker ("export: frames") builds the frames'
// compositions in order, V draw workers ("export: draw 0" ...) draw them in parallel (at most
// frames_walked_at_once of them walking a frame on the processor), and the
// movie writer takes them back in order by number through ExportFrameSource. They meet only
// through a request channel of capacity V, a reply channel of capacity 2V, a stop flag and the
// window of frames in flight: the frame worker builds frame n only once every frame before
// n - frames_in_flight_limit + 1 was handed to the writer, so however far the encoder falls
// behind, or one slow frame holds the others back, at most that many frames are built, drawn or
// waiting to be written at once.
//
// The pipeline owns its threads: dropping it raises the stop flag, closes both channels and
// joins every thread, each of which ends once the frame it works on is done. Nothing outlives
// the export that made it.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/bounded_channel.hpp"
#include "base/time.hpp"
#include "compositor/composition.hpp"
#include "compositor/export_gpu_worker.hpp"
#include "document/sequence.hpp"
#include "media/frame_rate.hpp"
#include "media/movie_writer.hpp"

namespace canvas::exporting {

// The composition of `sequence` at `t` with `scale` output pixels per sequence pixel.
using BuildFrame = std::function<std::shared_ptr<const compositor::Composition>(
    const document::Sequence& sequence, base::Time t, double scale)>;

// Starts a thread that runs `body` under `name`; may throw, and the thread is then skipped.
using StartThread = std::function<std::thread(const std::string& name, std::function<void()> body)>;

// A thread of the runtime's default stack size, named on Linux (at most 15 bytes).
std::thread start_named_thread(const std::string& name, std::function<void()> body);

struct PipelineSettings {
    document::Sequence sequence;
    base::Time start;
    media::FrameRate rate;
    // The export's frame size; frames of another size are centred on black.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Frames 0 ... frame_limit - 1 are built at most.
    std::uint64_t frame_limit = 0;
    // Whether draw workers may draw on the GPU.
    bool gpu = false;
    std::uint32_t draw_workers = 2;
};

// The bytes of 8-bit frames an export keeps in flight at most, beyond its least window.
inline constexpr std::uint64_t export_in_flight_budget = std::uint64_t{64} << 20;

// The frames an export with `draw_workers` draw workers keeps in flight at most: as many of
// width x height x 4 bytes as fit in export_in_flight_budget (a frame in flight holds its
// picture, and its sources' pictures until it is drawn), at least 4 (the frame the writer waits
// for, one drawn, one queued and the next being built) and at most 2 per worker and 2 (one
// drawn by each worker, as many again queued or drawn out of order).
std::uint64_t frames_in_flight_limit(std::uint32_t draw_workers, std::uint32_t width,
                                     std::uint32_t height);

// The bytes of float pictures the walks of an export's processor draw workers hold together:
// three walks at a time at 1080p, one from 4K up. A walk's steps run on the data-parallel pool
// one after the other, with serial stretches between them, so further walks keep the processor
// busy through a dissolve where the encoder would otherwise wait for its frames.
inline constexpr std::uint64_t export_walk_budget = std::uint64_t{384} << 20;

// The float pictures of the export's size a walk holds at once: a dissolve of two film frames
// holds its two sides, its mix and the frame's canvas.
inline constexpr std::uint32_t export_walk_pictures = 4;

// The frames an export's processor draw workers walk at once, while the others pass pictures
// shown unchanged through: as many as fit in export_walk_budget at export_walk_pictures float
// pictures of width x height each, at least 1 and at most the draw workers.
std::uint32_t frames_walked_at_once(std::uint32_t width, std::uint32_t height,
                                    std::uint32_t draw_workers);

// max(1, ceil(rate x duration)) in double precision, saturated, plus 16.
std::uint64_t export_frame_limit(media::FrameRate rate, base::Time duration);

// The time of frame n: start + n / rate, exact; a rate of 0 frames a second gives the largest
// offset.
base::Time export_frame_time(base::Time start, media::FrameRate rate, std::uint64_t n);

// `inner` as the export's frame: itself when it is width x height, else centred unscaled in a
// width x height composition over opaque black with the inner frame rate.
std::shared_ptr<const compositor::Composition> fit_to_export_size(
    std::shared_ptr<const compositor::Composition> inner, std::uint32_t width,
    std::uint32_t height);

class ExportPipeline {
  public:
    // Starts the frame worker and the draw workers; a thread that cannot be started is left out
    // and the others go on (with no draw worker, or no frame worker, no frame ever comes).
    ExportPipeline(PipelineSettings settings, BuildFrame build, compositor::DrawExportFrame draw,
                   const StartThread& start_thread = start_named_thread);
    // Stops, closes and joins.
    ~ExportPipeline();
    ExportPipeline(const ExportPipeline&) = delete;
    ExportPipeline& operator=(const ExportPipeline&) = delete;

    // The next drawn frame in the order they finish; nothing once every draw worker has ended
    // and every reply was taken.
    std::optional<compositor::ExportDrawReply> next_reply() { return replies_.receive(); }
    std::size_t draw_workers_started() const { return draw_threads_; }
    // Frames 0 ... n - 1 were handed to the writer, which opens the window past them.
    void handed_on(std::uint64_t n);

  private:
    void frame_worker();
    void draw_worker_ended();
    // Waits until frame n is inside the window; false once the pipeline stops.
    bool wait_for_window(std::uint64_t n);

    PipelineSettings settings_;
    BuildFrame build_;
    compositor::DrawExportFrame draw_;
    std::shared_ptr<const compositor::ExportShares> shares_;
    base::BoundedChannel<compositor::ExportDrawRequest> requests_;
    base::BoundedChannel<compositor::ExportDrawReply> replies_;
    std::atomic<bool> stop_{false};
    std::mutex window_mutex_;
    std::condition_variable window_moved_;
    std::uint64_t handed_on_ = 0;  // under window_mutex_
    std::atomic<std::uint32_t> live_draw_workers_{0};
    std::size_t draw_threads_ = 0;
    std::vector<std::thread> threads_;
};

// The pictures handed to the movie writer: replies put back in frame order, each a packed
// B, G, R, A frame of its drawn size, the pipeline's window moved past each one given. Dropping
// it ends the pipeline.
class ExportFrameSource final : public media::FrameSource {
  public:
    explicit ExportFrameSource(std::unique_ptr<ExportPipeline> pipeline)
        : pipeline_(std::move(pipeline)) {}

    // Invalid "the frames stopped coming" when the replies end before frame n came (or n is
    // negative); Invalid with the reply's text ("a frame could not be drawn") for a frame that
    // was not drawn.
    std::expected<media::VideoFrame, base::MediaError> frame(std::int64_t n) override;

  private:
    std::unique_ptr<ExportPipeline> pipeline_;
    std::map<std::uint64_t, std::variant<compositor::Bgra8Frame, std::string>> waiting_;
};

}  // namespace canvas::exporting
