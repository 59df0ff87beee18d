/*
 * Compiles a session description into the mix graph that gets rendered. The description is checked
 * first, then the buses are ordered, the tracks compiled with their clips, effects and sends, and
 * the tracks delayed to a common latency; buses, master and working buffers follow. Times are
 * converted from the description's rate to the graph's on the way. Clip sounds come from the
 * source table, which can gain newly prepared ones during the build.
 */
#include "audio/session/build_audio_session.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/session/bus_order.hpp"
#include "audio/session/clip_sound.hpp"
#include "audio/session/session_check.hpp"

namespace audio {
namespace {

using Channels = std::vector<std::vector<float>>;

Channels zero_channels(std::uint64_t channels, std::uint64_t frames) {
    return Channels(channels, std::vector<float>(frames, 0.0f));
}

// -144 dB and below is exact silence; 0 dB gives 1 and -20 dB gives 0.1.
float linear_gain(float db) {
    return db <= -144 ? 0.0f : std::pow(10.0f, db / 20.0f);
}

// Keeps references to the description and the table, so both must outlive it.
class GraphCompiler {
  public:
    GraphCompiler(const AudioSession& s, SourceTable& table, std::uint32_t rate,
                  std::uint64_t block)
        : s_(s), table_(table), rates_(FrameRates::of(rate, s.sample_rate)), block_(block) {
        // For a repeated identifier the first index stays, just as in order_buses, so the order
        // and the routing mean the same bus.
        for (std::size_t i = 0; i < s.buses->size(); ++i)
            bus_index_.try_emplace((*s.buses)[i]->id, i);
    }

    std::expected<MixGraph, base::AudioError> run(std::uint32_t rate) {
        MixGraph g;
        // Done before the tracks, so a loop of buses fails before any clip is resampled or
        // stretched.
        auto order = order_buses(*s_.buses);
        if (!order) return std::unexpected(order.error());
        g.bus_order = std::move(*order);

        g.tracks.reserve(s_.tracks->size());
        for (const auto& track : *s_.tracks) {
            auto compiled = compile_track(*track);
            // One failing track ends the whole build, but sounds already prepared stay in the
            // table.
            if (!compiled) return std::unexpected(compiled.error());
            g.latency_frames = std::max(g.latency_frames, compiled->latency);
            g.tracks.push_back(std::move(*compiled));
        }
        // A second pass, because the largest latency is known only after every track is compiled.
        // With latencies of 0, 256 and 1024 frames the delays are 1024, 768 and none, so all
        // tracks come out aligned.
        for (GraphTrack& t : g.tracks)
            if (t.latency < g.latency_frames)
                t.delay = LatencyDelay{zero_channels(t.channels, g.latency_frames - t.latency), 0};

        g.buses.reserve(s_.buses->size());
        for (const auto& bus : *s_.buses) {
            GraphBus b;
            b.strip = strip(bus->levels, bus->muted, bus->solo, bus->pan_law);
            b.output = bus_of(bus->output);
            b.sends = sends(bus->sends);
            b.rack = build_effect_rack(bus->effects, rates_.graph, 2, rates_);
            b.buffers = zero_channels(2, block_);
            b.id = bus->id;
            g.buses.push_back(std::move(b));
        }

        // One meter for each track and bus and one for the master: 3 tracks and 2 buses make 6.
        g.meters = std::make_shared<LevelMeters>(g.tracks.size() + g.buses.size() + 1);
        g.feeder = table_.feeder;
        // Only tracks count here; a solo on a bus or the master does not set it.
        g.any_solo =
            std::ranges::any_of(g.tracks, [](const GraphTrack& t) { return t.strip.solo; });
        // Converted once as a whole, after the latest end is found in description frames.
        g.length_frames = rates_.convert(description_length());

        g.master = strip(s_.master.levels, s_.master.muted, s_.master.solo, s_.master.pan_law);
        g.master_rack = build_effect_rack(s_.master_effects, rates_.graph, 2, rates_);
        g.master_buffers = zero_channels(2, block_);
        g.strip_buffers = zero_channels(2, block_);
        g.gain_values.assign(block_, 0.0f);
        g.pan_values.assign(block_, 0.0f);
        g.duck_values.assign(block_, 0.0f);
        // The buffers above were sized by this count, so the graph carries it with them.
        g.block_frames = block_;
        g.sample_rate = rate;
        return g;
    }

  private:
    std::expected<GraphTrack, base::AudioError> compile_track(const SessionTrack& track) {
        GraphTrack t;
        for (const auto& clip : *track.clips) {
            // Skipped before its sound is prepared, so a muted clip costs no work and cannot make
            // the build fail.
            if (clip->muted || clip->length == 0) continue;
            auto sound = prepare_clip_sound(*clip, table_, rates_);
            // Two outcomes are kept apart: an error ends the build, while an empty result leaves
            // out just this clip.
            if (!sound) return std::unexpected(sound.error());
            if (!*sound) continue;
            // Start, length and fades are converted here, but source_offset already counts frames
            // of the prepared sound and must not be converted again.
            t.clips.push_back({
                .fade_in = {rates_.convert(clip->fade_in.frames), clip->fade_in.curve},
                .fade_out = {rates_.convert(clip->fade_out.frames), clip->fade_out.curve},
                .sound = std::move((*sound)->sound),
                .stream = std::move((*sound)->stream),
                .start = rates_.convert(clip->start),
                .length = rates_.convert(clip->length),
                .source_offset = (*sound)->source_offset,
                .gain = linear_gain(clip->gain_db),
            });
        }
        // Stable, so clips that start on the same frame keep their order from the description.
        std::ranges::stable_sort(t.clips, {}, &GraphClip::start);
        t.rack = build_effect_rack(track.effects, rates_.graph, track.channels, rates_);
        t.latency = rack_latency(t.rack);
        // With clips sorted by start, this bounds how far before a frame a clip that still covers
        // it can begin. If the longest is 48000 frames, none that starts at 0 reaches frame 48000.
        for (const GraphClip& c : t.clips) t.longest_clip = std::max(t.longest_clip, c.length);
        t.strip = strip(track.levels, track.muted, track.solo, track.pan_law);
        t.output = bus_of(track.output);
        t.sends = sends(track.sends);
        t.ducked = track.ducking.has_value();
        // The depth is given as positive decibels of reduction: 20 gives a gain of 0.1. Tracks
        // that are not ducked get 1, which changes nothing.
        t.duck_depth_gain = t.ducked ? std::pow(10.0f, -*track.ducking / 20.0f) : 1.0f;
        t.buffers = zero_channels(track.channels, block_);
        t.id = track.id;
        t.channels = track.channels;
        t.role = track.role;
        return t;
    }

    // Volume stays in decibels here, unlike the clip gain, which is made linear at once.
    ChannelStrip strip(const StripLevels& levels, bool muted, bool solo,
                       std::uint8_t pan_law) const {
        return {.volume_lane = convert_lane(levels.volume_lane, rates_),
                .pan_lane = convert_lane(levels.pan_lane, rates_),
                .volume_db = levels.volume_db,
                .pan = levels.pan,
                .mute_gain = muted ? 0.0f : 1.0f,
                .muted = muted,
                .solo = solo,
                .pan_law = pan_law};
    }

    std::vector<GraphSend> sends(const std::vector<SessionSend>& list) const {
        std::vector<GraphSend> out;
        out.reserve(list.size());
        // A send always names a bus, so bus_of returns a value here and can be dereferenced.
        for (const SessionSend& send : list)
            out.push_back({.level_lane = convert_lane(send.level_lane, rates_),
                           .bus = *bus_of(send.bus),
                           .level_db = send.level_db,
                           .pre_fader = send.pre_fader});
        return out;
    }

    // The first bus with that identifier (the check made sure there is one).
    std::optional<std::size_t> bus_of(std::optional<std::uint64_t> id) const {
        // No identifier gives an empty output. An unknown one would make the lookup below throw.
        if (!id) return std::nullopt;
        return bus_index_.at(*id);
    }

    // The end of the latest clip of every track, muted and empty clips included.
    std::uint64_t description_length() const {
        // An end past 64 bits is held to the largest value; a wrapped sum would make a very late
        // clip look early.
        constexpr auto top = std::numeric_limits<std::uint64_t>::max();
        std::uint64_t end = 0;
        for (const auto& track : *s_.tracks)
            for (const auto& clip : *track->clips)
                end = std::max(end,
                               clip->length > top - clip->start ? top : clip->start + clip->length);
        return end;
    }

    const AudioSession& s_;
    // Not const, because preparing a clip may store its sound here for reuse.
    SourceTable& table_;
    FrameRates rates_;
    std::uint64_t block_;
    std::map<std::uint64_t, std::size_t> bus_index_;
};

}  // namespace

std::expected<MixGraph, base::AudioError> build_audio_session(const AudioSession& description,
                                                              SourceTable& table,
                                                              std::uint32_t sample_rate,
                                                              std::uint64_t block_frames) {
    // Must come before compiling, which looks up buses without handling a missing one.
    if (auto checked = check_audio_session(description); !checked)
        return std::unexpected(checked.error());
    return GraphCompiler(description, table, sample_rate, block_frames).run(sample_rate);
}

}  // namespace audio
