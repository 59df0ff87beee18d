/*
 * Draws an export's frames on several threads and gives them out in order. One frame thread builds
 * compositions and sends them through requests_, draw workers turn them into replies, and
 * ExportFrameSource::frame sorts the replies, which may arrive in any order, back into sequence. A
 * window holds the frame thread back until handed_on reports that the reader has moved on. Closing
 * a channel is how one side tells the other that it has ended, and the destructor stops the
 * threads the same way before joining them.
 */
#include "canvas/exporting/export_pipeline.hpp"

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <limits>


namespace canvas::exporting {

using compositor::Composition;
using compositor::ExportDrawReply;
using compositor::ExportDrawRequest;

std::thread start_named_thread(const std::string& name, std::function<void()> body) {
    return std::thread([name, body = std::move(body)] {
        pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
        body();
    });
}

// The ceiling is two frames for each worker plus two, so 10 for 4 workers. The floor is 4, so
// frames too large for the budget, whose quotient is 0, still move through the pipeline.
std::uint64_t frames_in_flight_limit(std::uint32_t draw_workers, std::uint32_t width,
                                     std::uint32_t height) {
    const std::uint64_t most = 2 * std::uint64_t{std::max<std::uint32_t>(draw_workers, 1)} + 2;
    const std::uint64_t frame = std::max<std::uint64_t>(std::uint64_t{width} * height * 4, 1);
    return std::clamp<std::uint64_t>(export_in_flight_budget / frame, std::min<std::uint64_t>(4, most),
                                     most);
}

// A walk is counted as export_walk_pictures pictures of four floats a pixel, 33,177,600 bytes each
// at 1920 by 1080. The result is at least 1, even when one walk exceeds the budget, and no more
// than the workers that could do the walking.
std::uint32_t frames_walked_at_once(std::uint32_t width, std::uint32_t height,
                                    std::uint32_t draw_workers) {
    const std::uint64_t walk = std::max<std::uint64_t>(
        export_walk_pictures * std::uint64_t{width} * height * 4 * sizeof(float), 1);
    const std::uint64_t fitting = std::max<std::uint64_t>(export_walk_budget / walk, 1);
    return std::uint32_t(std::min<std::uint64_t>(fitting, std::max<std::uint32_t>(draw_workers, 1)));
}

// Rounds the length up to whole frames and adds 16 to spare: 10 s at 30000/1001 is 299.7 frames,
// so 300, and the limit is 316. The range is tested before the cast, because converting a double
// of 2^64 or more is undefined, and the addition stops at the largest value instead of wrapping.
std::uint64_t export_frame_limit(media::FrameRate rate, base::Time duration) {
    constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    const double fps = double(rate.num) / double(rate.den);
    const double frames = std::max(1.0, std::ceil(fps * duration.seconds()));
    // NaN (a zero rate over a zero denominator) counts as one frame.
    const std::uint64_t count = std::isnan(frames)       ? 1
                                : frames >= 0x1p64       ? largest
                                                         : std::uint64_t(frames);
    return count > largest - 16 ? largest : count + 16;
}

// Worked out from the frame number each time rather than by adding a step to the last time, so
// rounding cannot build up over a long export. Frame 50 at 25 fps is start plus 2 s.
base::Time export_frame_time(base::Time start, media::FrameRate rate, std::uint64_t n) {
    const std::int64_t frames =
        n > std::uint64_t(std::numeric_limits<std::int64_t>::max()) ? std::numeric_limits<std::int64_t>::max()
                                                                      : std::int64_t(n);
    return start + base::frames_to_time(rate.num, rate.den, frames);
}

std::shared_ptr<const Composition> fit_to_export_size(std::shared_ptr<const Composition> inner,
                                                      std::uint32_t width, std::uint32_t height) {
    const compositor::CompositionSettings& in = inner->settings();
    if (in.width == width && in.height == height) return inner;
    compositor::CompositionSettings settings;
    settings.width = width;
    settings.height = height;
    settings.background = std::array<double, 4>{0, 0, 0, 1};
    settings.frame_rate = in.frame_rate;
    settings.duration = 1'000'000;
    settings.shutter_angle = 180;
    settings.shutter_phase = -90;
    settings.motion_blur_samples = 16;
    compositor::CompositionLayer layer;
    layer.id = 1;
    layer.start = -std::numeric_limits<double>::infinity();
    layer.end = std::numeric_limits<double>::infinity();
    // The inner centre is pinned to the output centre: 1920 by 1080 inside 1920 by 1200 puts the
    // point (960, 540) at (960, 600).
    layer.anchor = compositor::PointKind::Value{in.width / 2.0, in.height / 2.0};
    layer.position = compositor::PointKind::Value{width / 2.0, height / 2.0};
    layer.source = compositor::CompositionNested{std::move(inner)};
    std::vector<compositor::CompositionLayer> layers;
    layers.push_back(std::move(layer));
    return std::make_shared<const Composition>(settings, std::move(layers));
}

ExportPipeline::ExportPipeline(PipelineSettings settings, BuildFrame build,
                               compositor::DrawExportFrame draw, const StartThread& start_thread)
    : settings_(std::move(settings)),
      build_(std::move(build)),
      draw_(std::move(draw)),
      shares_(std::make_shared<const compositor::ExportShares>(
          compositor::export_cache_budget(settings_.width, settings_.height),
          frames_walked_at_once(settings_.width, settings_.height, settings_.draw_workers))),
      requests_(std::max<std::uint32_t>(settings_.draw_workers, 1)),
      replies_(2 * std::size_t(std::max<std::uint32_t>(settings_.draw_workers, 1))) {
    // Counted before any starts, so that an early end cannot close the channels for the rest.
    live_draw_workers_ = settings_.draw_workers;
    for (std::uint32_t j = 0; j < settings_.draw_workers; ++j) {
        // A worker whose thread cannot start is counted out here, and the export goes on with the
        // others. If none starts, the last count closes both channels, so the reader gets an end
        // instead of waiting.
        try {
            threads_.push_back(start_thread("export: draw " + std::to_string(j), [this] {
                compositor::export_gpu_worker(
                    replies_, requests_, settings_.gpu,
                    compositor::export_cache_budget(settings_.width, settings_.height),
                    shares_, draw_);
                draw_worker_ended();
            }));
            ++draw_threads_;
        } catch (...) {
            draw_worker_ended();
        }
    }
    try {
        // Closing requests_ when the frames end, for whatever reason, lets the draw workers finish
        // what is queued and leave; the last of them then closes replies_.
        threads_.push_back(start_thread("export: frames", [this] {
            frame_worker();
            requests_.close();
        }));
    } catch (...) {
        requests_.close();
    }
}

void ExportPipeline::draw_worker_ended() {
    // The last one out leaves nobody to take requests or give replies.
    if (live_draw_workers_.fetch_sub(1) == 1) {
        requests_.close();
        replies_.close();
    }
}

void ExportPipeline::frame_worker() {
    const document::Sequence& sequence = settings_.sequence;
    const double w = settings_.width, h = settings_.height;
    // The smaller ratio fits the whole picture in: a 1920 by 1080 sequence exported at 1080 by
    // 1080 is built at 0.5625, and fit_to_export_size fills the rest with black.
    const double scale = std::fmin(w / std::max<std::uint32_t>(sequence.video.width, 1),
                                   h / std::max<std::uint32_t>(sequence.video.height, 1));
    for (std::uint64_t n = 0; n < settings_.frame_limit; ++n) {
        // Waits before the build, so the window also bounds the memory of frames built but not yet
        // drawn.
        if (!wait_for_window(n)) return;
        const base::Time t = export_frame_time(settings_.start, settings_.rate, n);
        std::shared_ptr<const Composition> frame = build_(sequence, t, scale);
        if (!frame) return;
        frame = fit_to_export_size(std::move(frame), settings_.width, settings_.height);
        if (!requests_.send(ExportDrawRequest{std::move(frame), n, t.seconds()})) return;
    }
}

// With a window of 10 and nothing handed on, frames 0 to 9 pass and frame 10 waits for
// handed_on(1). False means the pipeline is stopping.
bool ExportPipeline::wait_for_window(std::uint64_t n) {
    const std::uint64_t window =
        frames_in_flight_limit(settings_.draw_workers, settings_.width, settings_.height);
    std::unique_lock lock(window_mutex_);
    window_moved_.wait(lock, [&] { return stop_.load() || n < handed_on_ + window; });
    return !stop_.load();
}

// Takes the count of frames the reader is done with, not a frame number. A count that is not
// higher is ignored, so the window never moves back.
void ExportPipeline::handed_on(std::uint64_t n) {
    {
        const std::lock_guard lock(window_mutex_);
        if (n <= handed_on_) return;
        handed_on_ = n;
    }
    window_moved_.notify_one();
}

ExportPipeline::~ExportPipeline() {
    {
        // Set under the mutex so that the frame thread cannot test stop_, miss the notice and then
        // sleep for good.
        const std::lock_guard lock(window_mutex_);
        stop_ = true;
    }
    window_moved_.notify_all();
    // Closed before the join, since a thread blocked in a send or receive would otherwise keep the
    // join waiting.
    requests_.close();
    replies_.close();
    // Frames queued but not taken are dropped here rather than drawn for nobody.
    while (requests_.receive()) {
    }
    while (replies_.receive()) {
    }
    for (std::thread& thread : threads_) thread.join();
}

std::expected<media::VideoFrame, base::MediaError> ExportFrameSource::frame(std::int64_t n) {
    const auto stopped = [] { return std::unexpected(base::MediaError::invalid("the frames stopped coming")); };
    if (n < 0) return stopped();
    const std::uint64_t wanted = std::uint64_t(n);
    std::variant<compositor::Bgra8Frame, std::string> result;
    // Replies for other frames are parked in waiting_. If frame 5 arrives while frame 3 is wanted,
    // it is kept, and the call for frame 5 takes it from here without asking the pipeline.
    if (auto held = waiting_.find(wanted); held != waiting_.end()) {
        result = std::move(held->second);
        waiting_.erase(held);
    } else {
        while (true) {
            std::optional<ExportDrawReply> reply = pipeline_->next_reply();
            if (!reply) return stopped();
            if (reply->frame == wanted) {
                result = std::move(reply->result);
                break;
            }
            waiting_.insert_or_assign(reply->frame, std::move(reply->result));
        }
    }
    // Moves the window even when this frame's result is an error text, which is only looked at
    // afterwards.
    pipeline_->handed_on(wanted + 1);
    if (std::string* text = std::get_if<std::string>(&result))
        return std::unexpected(base::MediaError::invalid(std::move(*text)));
    compositor::Bgra8Frame& drawn = std::get<compositor::Bgra8Frame>(result);
    return media::VideoFrame::from_bgra8(drawn.width, drawn.height, std::move(drawn.bytes));
}

}  // namespace canvas::exporting
