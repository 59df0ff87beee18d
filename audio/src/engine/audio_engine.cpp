#include "audio/engine/audio_engine.hpp"

#include <algorithm>
#include <cmath>

#include "audio/session/mix_render.hpp"

namespace audio {

namespace {

constexpr std::uint64_t max_outstanding = 64;

base::AudioError device_error(const char* text) {
    return base::AudioError::with_detail(base::AudioErrorKind::Device, text);
}

void free_payload(EngineCommand& command) {
    delete command.graph;
    command.graph = nullptr;
}

// `frames` of the graph from `position` into `out` at `offset`, in as many of its blocks as
// they need.
void render_graph(MixGraph& graph, std::uint64_t position, std::uint64_t frames, float* out[2],
                  std::uint64_t offset) {
    if (graph.block_frames == 0) return;
    for (std::uint64_t done = 0; done < frames;) {
        const std::uint64_t n = std::min(frames - done, graph.block_frames);
        mix_render(graph, position + done, n, std::span<float* const>(out, 2), offset + done);
        done += n;
    }
}

}  // namespace

EngineCommand EngineCommand::set_graph(std::unique_ptr<MixGraph> graph) {
    return {.kind = EngineCommandKind::SetGraph, .graph = graph.release()};
}

EngineCommand EngineCommand::play_prerolled(std::unique_ptr<MixGraph> graph) {
    return {.kind = EngineCommandKind::PlayPrerolled, .graph = graph.release()};
}

EngineRings::EngineRings(std::uint32_t sample_rate)
    : tap(2 * std::max<std::uint64_t>(sample_rate, 1000)) {}

EngineRings::~EngineRings() {
    EngineCommand command;
    while (commands.pop(command)) free_payload(command);
    ReturnedObject object;
    while (returns.pop(object)) delete object.graph;
}

void reset_graph_state(MixGraph& graph) {
    for (GraphTrack& track : graph.tracks) {
        for (RackSlot& slot : track.rack)
            if (slot.processor) slot.processor->reset();
        if (track.delay)
            for (std::vector<float>& line : track.delay->lines)
                std::fill(line.begin(), line.end(), 0.0f);
    }
    for (GraphBus& bus : graph.buses)
        for (RackSlot& slot : bus.rack)
            if (slot.processor) slot.processor->reset();
    for (RackSlot& slot : graph.master_rack)
        if (slot.processor) slot.processor->reset();
    graph.duck_follower = 0;
    graph.duck_envelope = 0;
}

void preroll_graph(MixGraph& graph, std::uint64_t from, std::uint64_t frames) {
    PrerolledBlock block{from, std::vector<float>(frames, 0.0f), std::vector<float>(frames, 0.0f)};
    float* out[2] = {block.left.data(), block.right.data()};
    render_graph(graph, from, frames, out, 0);
    graph.preroll = std::move(block);
}

EngineCore::EngineCore(std::shared_ptr<EngineRings> rings, std::shared_ptr<EngineStatus> status,
                       std::uint32_t sample_rate, std::uint64_t block_frames)
    : rings_(std::move(rings)),
      status_(std::move(status)),
      left_(block_frames, 0.0f),
      right_(block_frames, 0.0f),
      interleaved_(2 * block_frames, 0.0f),
      block_frames_(block_frames),
      sample_rate_(sample_rate) {}

void EngineCore::return_graph(std::unique_ptr<MixGraph> graph) {
    if (!graph) return;
    if (rings_->returns.push({graph.get()})) {
        graph.release();
        return;
    }
    graph.reset();
    status_->freed_on_render_thread.fetch_add(1, std::memory_order_relaxed);
}

void EngineCore::install(std::unique_ptr<MixGraph> graph) {
    std::swap(graph_, graph);
    return_graph(std::move(graph));
}

void EngineCore::apply(const EngineCommand& command) {
    switch (command.kind) {
        case EngineCommandKind::SetGraph: {
            std::unique_ptr<MixGraph> next(command.graph);
            if (next) reset_graph_state(*next);
            install(std::move(next));
            preroll_live_ = false;
            break;
        }
        case EngineCommandKind::PlayPrerolled: {
            std::unique_ptr<MixGraph> next(command.graph);
            preroll_live_ = next && next->preroll;
            if (preroll_live_) {
                playhead_ = preroll_next_ = next->preroll->from;
            } else if (next) {
                reset_graph_state(*next);
            }
            install(std::move(next));
            playing_ = true;
            break;
        }
        case EngineCommandKind::Play:
            playing_ = true;
            break;
        case EngineCommandKind::Stop:
            playing_ = false;
            preroll_live_ = false;
            if (graph_) reset_graph_state(*graph_);
            break;
        case EngineCommandKind::Seek:
            playhead_ = command.start;
            preroll_live_ = false;
            if (graph_) reset_graph_state(*graph_);
            break;
        case EngineCommandKind::SetLoop:
            loop_on_ = command.loop_on;
            if (command.has_range && command.end > command.start)
                loop_range_ = std::pair{command.start, command.end};
            else
                loop_range_.reset();
            break;
    }
}

// Copies up to `frames` of the prerolled block at the playhead to `offset` of the chunk; 0, and
// the block ended, once the playhead is not where the block goes on.
std::uint64_t EngineCore::play_preroll(std::uint64_t frames, std::uint64_t offset) {
    if (!preroll_live_) return 0;
    const PrerolledBlock& block = *graph_->preroll;
    const std::uint64_t end = block.from + block.left.size();
    if (playhead_ != preroll_next_ || playhead_ >= end) {
        preroll_live_ = false;
        return 0;
    }
    const std::uint64_t n = std::min(frames, end - playhead_);
    const std::uint64_t at = playhead_ - block.from;
    std::copy_n(block.left.begin() + std::ptrdiff_t(at), n, left_.begin() + std::ptrdiff_t(offset));
    std::copy_n(block.right.begin() + std::ptrdiff_t(at), n,
                right_.begin() + std::ptrdiff_t(offset));
    preroll_next_ += n;
    return n;
}

std::pair<std::span<const float>, std::span<const float>> EngineCore::render_chunk(
    std::uint64_t frames) {
    const std::uint64_t n = std::min(frames, block_frames_);
    std::fill_n(left_.begin(), n, 0.0f);
    std::fill_n(right_.begin(), n, 0.0f);
    if (playing_) {
        float* out[2] = {left_.data(), right_.data()};
        for (std::uint64_t done = 0; done < n;) {
            std::uint64_t f = n - done;
            if (loop_on_ && loop_range_) {
                const auto [s, e] = *loop_range_;
                if (playhead_ >= e) playhead_ = s;
                if (playhead_ < e) f = std::min(f, e - playhead_);
            }
            if (const std::uint64_t held = play_preroll(f, done); held > 0)
                f = held;
            else if (graph_)
                render_graph(*graph_, playhead_, f, out, done);
            playhead_ += f;
            done += f;
        }
    }
    for (std::uint64_t i = 0; i < n; ++i) {
        if (!std::isfinite(left_[i])) left_[i] = 0;
        if (!std::isfinite(right_[i])) right_[i] = 0;
    }
    if (playing_) {
        for (std::uint64_t i = 0; i < n; ++i) {
            interleaved_[2 * i] = left_[i];
            interleaved_[2 * i + 1] = right_[i];
        }
        rings_->tap.push_all(std::span<const float>(interleaved_.data(), 2 * n));
    }
    return {std::span<const float>(left_.data(), n), std::span<const float>(right_.data(), n)};
}

void EngineCore::render(std::span<float> out, std::uint64_t channels) {
    EngineCommand command;
    while (rings_->commands.pop(command)) apply(command);
    const std::uint64_t ch = std::max<std::uint64_t>(channels, 1);
    const std::uint64_t frames = out.size() / ch;
    for (std::uint64_t f = 0; f < frames;) {
        const auto [l, r] = render_chunk(frames - f);
        for (std::size_t i = 0; i < l.size(); ++i, ++f) {
            float* frame = out.data() + f * ch;
            if (ch == 1) {
                frame[0] = std::clamp((l[i] + r[i]) * 0.5f, -1.0f, 1.0f);
                continue;
            }
            frame[0] = std::clamp(l[i], -1.0f, 1.0f);
            frame[1] = std::clamp(r[i], -1.0f, 1.0f);
            std::fill(frame + 2, frame + ch, 0.0f);
        }
    }
    status_->position.store(playhead_, std::memory_order_relaxed);
    status_->playing.store(playing_, std::memory_order_relaxed);
}

std::pair<AudioEngine, EngineCore> AudioEngine::create(std::uint32_t sample_rate,
                                                       std::uint64_t block_frames) {
    auto rings = std::make_shared<EngineRings>(sample_rate);
    auto status = std::make_shared<EngineStatus>();
    const std::uint64_t block = std::clamp<std::uint64_t>(block_frames, 16, 8192);
    return {AudioEngine(rings, status, sample_rate), EngineCore(rings, status, sample_rate, block)};
}

std::expected<void, base::AudioError> AudioEngine::send(EngineCommand command,
                                                        bool expects_return) {
    reclaim_returned_objects();
    if (expects_return && outstanding_ >= max_outstanding) {
        free_payload(command);
        return std::unexpected(device_error("the audio thread is not running; try again"));
    }
    if (!rings_->commands.push(command)) {
        free_payload(command);
        return std::unexpected(device_error("the audio thread is not keeping up"));
    }
    if (expects_return) ++outstanding_;
    return {};
}

void AudioEngine::reclaim_returned_objects() {
    ReturnedObject object;
    while (rings_->returns.pop(object)) {
        delete object.graph;
        if (outstanding_ > 0) --outstanding_;
    }
    const std::uint64_t freed = status_->freed_on_render_thread.load(std::memory_order_relaxed);
    for (; render_frees_seen_ < freed; ++render_frees_seen_)
        if (outstanding_ > 0) --outstanding_;
}

}  // namespace audio
