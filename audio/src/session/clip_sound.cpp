/*
 * Finds or makes the sound a clip plays, with the offset at which the clip starts in it. A source
 * that already fits is shared whole; otherwise a window around the used part is cut out, resampled
 * to the graph's rate and, if needed, stretched and pitched. Results are kept in the source table
 * under a key made from the window and the settings, so the same work is not repeated.
 */
#include "audio/session/clip_sound.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/session/resample.hpp"
#include "audio/session/stretch_buffer.hpp"
#include "base/log.hpp"

namespace audio {
namespace {

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    // Compares with the room left above a, since the sum itself could wrap.
    return b > ~std::uint64_t{0} - a ? ~std::uint64_t{0} : a + b;
}

// x * num / den with a 128-bit product, rounded down or up, held to 64 bits.
std::uint64_t scale(std::uint64_t x, std::uint64_t num, std::uint64_t den, bool up) {
    // For 5 frames from 48000 to 44100 Hz the exact result is 4.59: 4 rounded down, 5 rounded up.
    // The divisor must not be 0.
    const unsigned __int128 p = static_cast<unsigned __int128>(x) * num;
    const unsigned __int128 v = up ? (p + den - 1) / den : p / den;
    return v > ~std::uint64_t{0} ? ~std::uint64_t{0} : static_cast<std::uint64_t>(v);
}

// A whole count held to 64 bits; a negative or not-a-number one is 0.
std::uint64_t saturated_count(double x) {
    constexpr double beyond = 18446744073709551616.0;  // 2^64
    // Written as a negation so that not-a-number is caught too; a plain x <= 0 would let it
    // through.
    if (!(x > 0)) return 0;
    return x >= beyond ? ~std::uint64_t{0} : static_cast<std::uint64_t>(x);
}

// Rounded half away from zero, held to 64 bits; a negative or not-a-number offset is 0.
std::uint64_t frame_of(double x) {
    return saturated_count(std::round(x));
}

// Source frames [start, end) of every channel.
media::AudioBuffer slice(const media::AudioBuffer& sound, std::uint64_t start, std::uint64_t end) {
    // Needs start <= end <= the source's frame count, which clip_window ensures.
    media::AudioBuffer out{.channels = {}, .sample_rate = sound.sample_rate};
    out.channels.reserve(sound.channels.size());
    for (const auto& ch : sound.channels)
        out.channels.emplace_back(ch.begin() + static_cast<std::ptrdiff_t>(start),
                                  ch.begin() + static_cast<std::ptrdiff_t>(end));
    return out;
}

}  // namespace

bool plays_source_as_is(const SessionClip& clip, std::uint32_t source_rate, FrameRates rates) {
    // A source rate of 0 counts as 1, as in clip_window.
    return std::max<std::uint32_t>(source_rate, 1) == rates.graph && clip.stretch == 1 &&
           clip.pitch == 0;
}

// Works out which source frames a clip needs and where the clip begins in the sound made from
// them. Empty when the window holds no source frame, for example when it starts past the end.
std::optional<ClipWindow> clip_window(const SessionClip& clip, const media::AudioBuffer& source,
                                      FrameRates rates) {
    const std::uint64_t g = rates.graph, d = rates.description;
    const std::uint64_t r = std::max<std::uint32_t>(source.sample_rate, 1);
    // The window in description frames, then in the source's own frames.
    const std::uint64_t margin =
        static_cast<std::uint64_t>(kClipSoundMargin * static_cast<double>(d));
    // Stretch is output length over source length: a clip of 96000 frames at stretch 2 uses 48000
    // frames of source. Rounded up so the last part is not cut off.
    const std::uint64_t played =
        saturated_count(std::ceil(static_cast<double>(clip.length) / clip.stretch));
    // Extra sound is kept on both sides of the used part, as far as the source has it.
    const std::uint64_t from = clip.source_offset > margin ? clip.source_offset - margin : 0;
    const std::uint64_t to = saturating_add(saturating_add(clip.source_offset, played), margin);
    // Start rounds down and end rounds up, so the window never misses a frame the clip needs.
    const std::uint64_t start = scale(from, r, d, false);
    const std::uint64_t end = std::min(scale(to, r, d, true), source.frames());
    if (start >= end) return std::nullopt;
    // The distance from the window's start to the clip's start, turned from source frames to
    // seconds, then to graph frames, then stretched. With a 44100 Hz source, a 48000 Hz graph, the
    // clip at source frame 44100, a window start of 22050 and stretch 2, that is 0.5 s, 24000
    // frames, then 48000.
    const double offset =
        (static_cast<double>(clip.source_offset) * static_cast<double>(r) / static_cast<double>(d) -
         static_cast<double>(start)) /
        static_cast<double>(r) * static_cast<double>(g) * clip.stretch;
    const std::uint64_t converted =
        resampled_frames(end - start, static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(g));
    // Gain, fades and the clip's place on the track are not part of the key, so changing them
    // keeps the prepared sound.
    return ClipWindow{.key = PreparedKey::of(clip.media, static_cast<std::uint32_t>(g),
                                             clip.stretch, clip.pitch, start, end),
                      .start = start,
                      .end = end,
                      .offset = frame_of(offset),
                      .converted = converted,
                      .frames = clip.stretch == 1 && clip.pitch == 0
                                    ? converted
                                    : frame_of(clip.stretch * static_cast<double>(converted))};
}

// Tries the cheapest way first: a stream of the media, the source itself, a stream prepared for
// this clip, a stored sound, and only then new work. An empty result means the clip is left out
// and the build goes on.
std::expected<std::optional<ClipSound>, base::AudioError> prepare_clip_sound(
    const SessionClip& clip, SourceTable& table, FrameRates rates) {
    // A stream wins over a loaded sound of the same media. It is not resampled or stretched here,
    // so a clip that would need either is left out with a warning.
    if (const auto streamed = table.streams.find(clip.media); streamed != table.streams.end()) {
        if (streamed->second->sample_rate() == rates.graph && clip.stretch == 1 && clip.pitch == 0)
            return ClipSound{.sound = nullptr,
                             .source_offset = rates.convert(clip.source_offset),
                             .stream = streamed->second};
        base::log_record(
            spdlog::level::warn, "audio",
            "clip " + std::to_string(clip.id) + " left out: its stream plays only at its own rate");
        return std::nullopt;
    }
    const auto found = table.sounds.find(clip.media);
    if (found == table.sounds.end() || !found->second) return std::nullopt;
    const media::SharedAudio& source = found->second;
    // Here the source runs at the graph's rate, so an offset in graph frames is also one in source
    // frames: 24000 at a description rate of 48000 becomes 48000 at 96000.
    if (plays_source_as_is(clip, source->sample_rate, rates))
        return ClipSound{
            source,
            frame_of(static_cast<double>(clip.source_offset) * static_cast<double>(rates.graph) /
                     static_cast<double>(rates.description)),
            nullptr};
    const std::optional<ClipWindow> window = clip_window(clip, *source, rates);
    if (!window) return std::nullopt;
    // These are found by clip, not by key, so the key is compared as well: after a trim or a pitch
    // change the old stream no longer matches and is passed over.
    if (const auto made = table.prepared_streams.find(clip.id);
        made != table.prepared_streams.end() && made->second.key == window->key)
        return ClipSound{nullptr, window->offset, made->second.stream};
    if (const auto it = table.prepared.find(window->key); it != table.prepared.end())
        return ClipSound{it->second, window->offset, nullptr};

    const std::uint32_t g = rates.graph;
    const std::uint64_t start = window->start, end = window->end;
    // Resampling comes first because window->frames counts frames at the graph's rate. A failure
    // here is returned as an error, while a failed stretch only drops the clip.
    auto part = resample_buffer(slice(*source, start, end), g);
    if (!part) return std::unexpected(part.error());
    if (clip.stretch != 1 || clip.pitch != 0) {
        // Stretch and pitch in one pass of the stretcher.
        auto stretched = stretch_buffer(*part, window->frames, clip.pitch);
        if (!stretched) {
            base::log_record(
                spdlog::level::warn, "audio",
                "clip " + std::to_string(clip.id) + " left out: " + stretched.error().text());
            return std::nullopt;
        }
        part = std::move(stretched);
    }
    auto shared = std::make_shared<const media::AudioBuffer>(std::move(*part));
    // Stored under the window's key, so another clip or a later build with this table finds it in
    // the lookup above.
    table.prepared.insert_or_assign(window->key, shared);
    return ClipSound{std::move(shared), window->offset, nullptr};
}

}  // namespace audio
