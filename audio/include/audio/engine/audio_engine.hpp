#pragma once
// The real-time audio engine in two halves that share no lock. `EngineCore` belongs to whoever
// runs the render callback (the device's real-time thread, or the main thread without a device);
// `AudioEngine` is its handle on the main thread. Commands travel to the core through a ring
// of 256 fixed slots; displaced graphs come back through a ring of 64 to be freed on the main
// thread; the playhead and transport flag are relaxed atomics; while playing the core copies
// its output into a one-second tap ring for the live loudness meter.

#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "audio/engine/spsc_ring.hpp"
#include "audio/session/mix_graph.hpp"
#include "base/media_error.hpp"

namespace audio {

enum class EngineCommandKind : std::uint8_t {
    SetGraph = 0,  // installs `graph`, reset, and returns the previous one
    Play = 1,
    Stop = 2,     // and resets the installed graph's state
    Seek = 3,     // to `start`, resetting the installed graph's state
    SetLoop = 4,  // `loop_on`; the range [start, end) when `has_range` and end > start
    // Installs `graph` as its preroll left it, moves the playhead to the prerolled block and
    // plays that block before rendering on; returns the previous graph. A graph without a
    // preroll installs as SetGraph does and plays from the playhead.
    PlayPrerolled = 5,
};

// A fixed-size value. A SetGraph owns its graph until the core takes it, or until `send` frees
// it on a refusal.
struct EngineCommand {
    EngineCommandKind kind = EngineCommandKind::Play;
    bool loop_on = false;
    bool has_range = false;
    MixGraph* graph = nullptr;
    std::uint64_t start = 0;
    std::uint64_t end = 0;

    static EngineCommand set_graph(std::unique_ptr<MixGraph> graph);
    static EngineCommand play_prerolled(std::unique_ptr<MixGraph> graph);
    static EngineCommand play() { return {.kind = EngineCommandKind::Play}; }
    static EngineCommand stop() { return {.kind = EngineCommandKind::Stop}; }
    static EngineCommand seek(std::uint64_t frame) {
        return {.kind = EngineCommandKind::Seek, .start = frame};
    }
    static EngineCommand set_loop(bool on,
                                  std::optional<std::pair<std::uint64_t, std::uint64_t>> range) {
        return {.kind = EngineCommandKind::SetLoop,
                .loop_on = on,
                .has_range = range.has_value(),
                .start = range ? range->first : 0,
                .end = range ? range->second : 0};
    }
};
static_assert(sizeof(EngineCommand) <= 32);

// A displaced graph on its way back to the main thread.
struct ReturnedObject {
    MixGraph* graph = nullptr;
};

struct EngineStatus {
    std::atomic<std::uint64_t> position{0};  // the playhead after the last callback
    std::atomic<bool> playing{false};
    // Graphs the render thread had to free itself because the return ring was full.
    std::atomic<std::uint64_t> freed_on_render_thread{0};
};

inline constexpr std::uint64_t command_slots = 256;
inline constexpr std::uint64_t return_slots = 64;

// Both ends of the three rings; graphs still in a ring when the last end goes are freed.
struct EngineRings {
    explicit EngineRings(std::uint32_t sample_rate);
    ~EngineRings();
    EngineRings(const EngineRings&) = delete;
    EngineRings& operator=(const EngineRings&) = delete;
    SpscRing<EngineCommand> commands{command_slots};
    SpscRing<ReturnedObject> returns{return_slots};
    SpscRing<float> tap;  // one second of interleaved stereo
};

// The render side. Movable to the thread that renders; the graph it holds is dropped with it.
class EngineCore {
  public:
    EngineCore(std::shared_ptr<EngineRings> rings, std::shared_ptr<EngineStatus> status,
               std::uint32_t sample_rate, std::uint64_t block_frames);
    EngineCore(EngineCore&&) = default;
    EngineCore& operator=(EngineCore&&) = default;

    // Applies every pending command, then renders out.size() / max(channels, 1) frames in chunks
    // of at most the block size into the interleaved buffer: left and right in the first two
    // channels (zeros after them), or their mean for one channel, each clamped to -1 ... 1.
    // Publishes the playhead and the transport state.
    void render(std::span<float> out, std::uint64_t channels);

    // At most one block: the mix of the installed graph from the playhead while playing, with
    // the loop wrapped and non-finite samples silenced; also written to the tap while playing.
    // The installed graph's prerolled block plays while the playhead goes on through it from
    // its start; a seek, a stop, a loop's wrap or another graph ends it.
    std::pair<std::span<const float>, std::span<const float>> render_chunk(std::uint64_t frames);

    std::uint64_t playhead() const { return playhead_; }
    std::uint64_t block_frames() const { return block_frames_; }
    const MixGraph* graph() const { return graph_.get(); }

  private:
    void apply(const EngineCommand& command);
    void install(std::unique_ptr<MixGraph> graph);
    void return_graph(std::unique_ptr<MixGraph> graph);
    std::uint64_t play_preroll(std::uint64_t frames, std::uint64_t offset);

    std::shared_ptr<EngineRings> rings_;
    std::shared_ptr<EngineStatus> status_;
    std::unique_ptr<MixGraph> graph_;
    std::vector<float> left_;
    std::vector<float> right_;
    std::vector<float> interleaved_;  // 2 x block_frames, for the tap
    std::optional<std::pair<std::uint64_t, std::uint64_t>> loop_range_;
    std::uint64_t block_frames_;
    std::uint64_t playhead_ = 0;
    std::uint64_t preroll_next_ = 0;  // the prerolled block's next frame to play
    std::uint32_t sample_rate_;
    bool loop_on_ = false;
    bool playing_ = false;
    bool preroll_live_ = false;
};

// The render callback of an output stream, or of the editor without a device.
inline void audio_render_callback(EngineCore& core, std::span<float> out, std::uint64_t channels) {
    core.render(out, channels);
}

// Every processor, delay line and the ducking state of the graph back to silence; allocates
// nothing.
void reset_graph_state(MixGraph& graph);

// Mixes the graph's first `frames` from session frame `from` into `graph.preroll`, in blocks as
// the engine renders them, so that a Play there hands them to the device at once: the clip
// streams are claimed there and the feeder renders on ahead of them. For a graph as built
// (or reset); off the real-time thread.
void preroll_graph(MixGraph& graph, std::uint64_t from, std::uint64_t frames);

// The main-thread handle.
class AudioEngine {
  public:
    // The handle and its core; the block size is held to 16 ... 8192.
    static std::pair<AudioEngine, EngineCore> create(std::uint32_t sample_rate,
                                                     std::uint64_t block_frames);

    AudioEngine(AudioEngine&&) = default;
    AudioEngine& operator=(AudioEngine&&) = default;

    // Reclaims first. A counted send (`expects_return`) fails while 64 are outstanding, and any
    // send fails when the command ring is full: Device "the audio thread is not running; try
    // again" and Device "the audio thread is not keeping up", the payload freed either way.
    std::expected<void, base::AudioError> send(EngineCommand command, bool expects_return);

    // Frees every graph the core has handed back; each one, and each the core freed itself,
    // settles one outstanding send.
    void reclaim_returned_objects();

    std::uint64_t outstanding() const { return outstanding_; }
    std::uint32_t sample_rate() const { return sample_rate_; }
    const EngineStatus& status() const { return *status_; }
    SpscRing<float>& tap() { return rings_->tap; }

  private:
    AudioEngine(std::shared_ptr<EngineRings> rings, std::shared_ptr<EngineStatus> status,
                std::uint32_t sample_rate)
        : rings_(std::move(rings)), status_(std::move(status)), sample_rate_(sample_rate) {}

    std::shared_ptr<EngineRings> rings_;
    std::shared_ptr<EngineStatus> status_;
    std::uint64_t outstanding_ = 0;
    std::uint64_t render_frees_seen_ = 0;
    std::uint32_t sample_rate_;
};

}  // namespace audio
