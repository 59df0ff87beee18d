#pragma once
// The compiled, render-ready form of a description for one rate and block size. Every buffer,
// delay line and processor is allocated when it is built, so rendering allocates nothing. A
// graph is rendered by one holder at a time; only its clip sounds and meters are shared.

#include <atomic>
#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "audio/automation.hpp"
#include "audio/session/audio_session.hpp"
#include "audio/session/clip_stream.hpp"
#include "audio/session/effect_rack.hpp"
#include "media/cache/audio_buffer.hpp"

namespace audio {

// A left and right level as float bit patterns in atomic cells: the render writes, the editor
// reads.
struct MeterCell {
    std::atomic<std::uint32_t> left{0};
    std::atomic<std::uint32_t> right{0};

    void store(float l, float r) {
        left.store(std::bit_cast<std::uint32_t>(l), std::memory_order_relaxed);
        right.store(std::bit_cast<std::uint32_t>(r), std::memory_order_relaxed);
    }
    float load_left() const { return std::bit_cast<float>(left.load(std::memory_order_relaxed)); }
    float load_right() const { return std::bit_cast<float>(right.load(std::memory_order_relaxed)); }
};

// Cell i belongs to track i, then the buses in order, and the last cell to the master.
struct LevelMeters {
    explicit LevelMeters(std::size_t strips) : peak(strips), rms(strips) {}
    std::vector<MeterCell> peak;
    std::vector<MeterCell> rms;
};

// The level and mute part of a track, bus or master, lanes in graph frames.
struct ChannelStrip {
    std::vector<AutomationPoint> volume_lane;
    std::vector<AutomationPoint> pan_lane;
    float volume_db = 0;
    float pan = 0;
    float mute_gain = 1;  // 0 for a strip muted at build; the render moves it smoothly
    bool muted = false;
    bool solo = false;
    std::uint8_t pan_law = 0;
};

struct GraphClip {
    Fade fade_in;                        // graph frames
    Fade fade_out;                       // graph frames
    media::SharedAudio sound;            // at the graph's rate, stretched and pitch-shifted
    std::shared_ptr<ClipStream> stream;  // in place of `sound`, for a long pre-rendered clip
    std::uint64_t start = 0;
    std::uint64_t length = 0;
    std::uint64_t source_offset = 0;  // first frame of `sound` that plays
    float gain = 1;                   // linear; 0 for -144 dB and below
};

struct GraphSend {
    std::vector<AutomationPoint> level_lane;
    std::size_t bus = 0;  // index into the graph's buses
    float level_db = 0;
    bool pre_fader = false;
};

// Delays a track whose rack is faster than the slowest one so that all line up.
struct LatencyDelay {
    std::vector<std::vector<float>> lines;  // per channel, the missing latency in samples
    std::uint64_t position = 0;
};

struct GraphTrack {
    std::optional<std::size_t> output;  // a bus index; none feeds the master
    std::vector<GraphClip> clips;       // by start, stable
    ChannelStrip strip;
    std::vector<GraphSend> sends;
    std::vector<RackSlot> rack;
    std::vector<std::vector<float>> buffers;  // channels x block_frames
    std::optional<LatencyDelay> delay;
    bool ducked = false;
    float duck_depth_gain = 1;  // the gain the track falls to while dialogue sounds
    std::uint64_t id = 0;
    std::uint64_t channels = 2;
    SessionRole role = SessionRole::None;
    std::uint64_t latency = 0;  // what its enabled slots report together
    std::uint64_t longest_clip = 0;
};

struct GraphBus {
    std::optional<std::size_t> output;
    ChannelStrip strip;
    std::vector<GraphSend> sends;
    std::vector<RackSlot> rack;               // stereo
    std::vector<std::vector<float>> buffers;  // 2 x block_frames
    std::uint64_t id = 0;
};

// The graph's first device block mixed ahead of Play: the mix of frames [from, from + size)
// from the state the graph was built in, which the graph is left in after them.
struct PrerolledBlock {
    std::uint64_t from = 0;
    std::vector<float> left;
    std::vector<float> right;
};

struct MixGraph {
    std::vector<GraphTrack> tracks;      // in description order
    std::vector<GraphBus> buses;         // in description order
    std::vector<std::size_t> bus_order;  // every bus before the buses it feeds
    ChannelStrip master;
    std::vector<RackSlot> master_rack;               // stereo
    std::vector<std::vector<float>> master_buffers;  // 2 x block_frames
    std::vector<std::vector<float>> strip_buffers;   // 2 x block_frames
    std::vector<float> gain_values;                  // block_frames of per-frame scratch each
    std::vector<float> pan_values;
    std::vector<float> duck_values;
    std::shared_ptr<LevelMeters> meters;
    std::shared_ptr<StreamFeed> feeder;  // keeps the clip streams ahead, as long as the graph
    std::optional<PrerolledBlock> preroll;
    std::uint64_t block_frames = 0;
    std::uint64_t length_frames = 0;   // the end of the latest clip, in graph frames
    std::uint64_t latency_frames = 0;  // the slowest track rack; every track is delayed to it
    std::uint32_t sample_rate = 0;
    float duck_follower = 0;
    float duck_envelope = 0;
    bool any_solo = false;
};

}  // namespace audio
