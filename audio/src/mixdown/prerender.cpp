#include "audio/mixdown/prerender.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <span>

#include "audio/effects/stretch_stream.hpp"
#include "audio/mixdown/mixdown_sequence.hpp"
#include "audio/session/resample.hpp"
#include "audio/session/resample_stream.hpp"
#include "audio/session/stretch_buffer.hpp"
#include "base/json_write.hpp"
#include "base/siphash.hpp"
#include "clip_gains.hpp"
#include "document/param_json.hpp"
#include "key_memo.hpp"
#include "prepared_streams.hpp"
#include "written_then_stretched.hpp"

namespace audio {

namespace {

using base::Time;

std::unexpected<base::AudioError> too_much_audio() {
    return std::unexpected(base::AudioError::with_detail(base::AudioErrorKind::Limit,
                                                         "too much audio to hold in memory"));
}

double clamp_speed(double ratio) {
    return std::isnan(ratio) ? 1.0 : std::clamp(ratio, 0.05, 20.0);
}

// The part of the source the render reads: a view of the source itself, at the session's rate
// when `at_rate`, else of a converted copy that `owner` holds, or still at the source's rate
// when its conversion is left to a stream; none without sound or when the part is empty or
// cannot be converted. `first` is the part's first frame in the source's frames.
struct Window {
    media::SharedAudio owner;
    std::span<const float> left, right;
    std::uint64_t first = 0;
    double source_rate = 1;
    bool at_rate = true;
};

// A frame position held to 0..n; not a number is 0.
std::uint64_t frame_within(double x, std::uint64_t n) {
    if (!(x > 0)) return 0;
    return x >= double(n) ? n : std::uint64_t(x);
}

// The part as a view of the source at its own rate.
std::optional<Window> source_window(const media::SharedAudio& source, double in, double span,
                                    double rc, std::uint64_t l, std::uint32_t rate) {
    if (source->channels.empty()) return std::nullopt;
    const double sr = std::max<double>(source->sample_rate, 1);
    const std::uint64_t n = source->frames();
    const std::uint64_t first = frame_within(std::floor(std::max(in - 0.25, 0.0) * sr), n);
    const double reach = std::ceil((std::max(span, rc * double(l) / rate) + in + 0.25) * sr);
    const std::uint64_t last = std::max(first, frame_within(reach, n));
    if (first >= last) return std::nullopt;
    const std::size_t kept = std::min<std::size_t>(source->channels.size(), 2);
    const auto view = [&](std::size_t c) {
        return std::span<const float>(source->channels[std::min(c, kept - 1)])
            .subspan(first, last - first);
    };
    return Window{source, view(0), view(1), first, sr, source->sample_rate == rate};
}

// The window converted to `rate` as a whole.
std::optional<Window> converted(const Window& window, std::uint32_t rate) {
    std::vector<std::vector<float>> channels{{window.left.begin(), window.left.end()}};
    if (window.right.data() != window.left.data())
        channels.emplace_back(window.right.begin(), window.right.end());
    auto sound = resample_buffer(
        media::AudioBuffer{std::move(channels), std::uint32_t(window.source_rate)}, rate);
    if (!sound) return std::nullopt;
    auto owner = std::make_shared<const media::AudioBuffer>(std::move(*sound));
    const std::vector<float>& left = owner->channels[0];
    const std::vector<float>& right = owner->channels.size() >= 2 ? owner->channels[1] : left;
    return Window{owner, left, right, window.first, window.source_rate, true};
}

// Output frames [first, first + left.size()) read by nearest sample from a window of `length`
// frames whose frames from `held_first` on are in `from_left` and `from_right`; the caller
// holds every frame below `length` that the reads reach.
void read_varispeed(std::span<const float> from_left, std::span<const float> from_right,
                    std::uint64_t held_first, std::uint64_t length, std::uint64_t first,
                    bool reverse, double start, double span, double step, std::span<float> left,
                    std::span<float> right) {
    const double len = double(length);
    for (std::size_t i = 0; i < left.size(); ++i) {
        const double k = double(first + i);
        double position = reverse ? (start + span) - k * step : start + k * step;
        if (!(position > 0)) position = 0;
        const double index = std::floor(position);
        if (index >= len) {
            left[i] = right[i] = 0;
            continue;
        }
        left[i] = from_left[std::size_t(index) - held_first];
        right[i] = from_right[std::size_t(index) - held_first];
    }
}

void read_varispeed(std::span<const float> from_left, std::span<const float> from_right,
                    std::uint64_t first, bool reverse, double start, double span, double step,
                    std::span<float> left, std::span<float> right) {
    read_varispeed(from_left, from_right, 0, from_left.size(), first, reverse, start, span, step,
                   left, right);
}

// How one clip renders: its length, the window it reads (none: silence), where its reads go,
// and whether it is stretched to keep its pitch.
struct ClipRender {
    document::Shared<document::ClipAudio> audio;
    std::uint64_t frames = 0;
    std::uint32_t rate = 0;
    std::optional<Window> window;
    double offset = 0;
    double span_frames = 0;
    double step = 1;
    bool reverse = false;
    std::uint64_t pitch_kept_reads = 0;  // 0: varispeed
};

// With `convert` false a window at another rate is left at its own, for a stream to convert.
std::expected<ClipRender, base::AudioError> plan_render(const PrerenderJob& job,
                                                        media::MediaCache& cache,
                                                        std::uint32_t rate, bool convert) {
    const document::Clip& clip = job.clip;
    const double in = clip.source_in.seconds();
    const double dur = clip.duration.seconds();
    const double ratio = clip.speed.ratio;
    const double rc = clamp_speed(ratio);
    const double exact_frames = std::round(std::max(dur, 0.0) * rate);
    if (!(exact_frames <= double(max_mixdown_frames))) return too_much_audio();
    ClipRender plan;
    plan.audio = clip.audio;
    plan.frames = std::uint64_t(exact_frames);
    plan.rate = rate;
    plan.step = rc;
    plan.reverse = clip.speed.reverse;
    const double span = document::microsecond_time(dur * ratio).seconds();
    const std::optional<media::SharedAudio> source = cache.audio(job.media);
    if (!source || !*source) return plan;
    plan.window = source_window(*source, in, span, rc, plan.frames, rate);
    if (plan.window && convert && !plan.window->at_rate)
        plan.window = converted(*plan.window, rate);
    if (!plan.window) return plan;
    plan.offset = std::round(std::max(in, 0.0) * rate) -
                  double(plan.window->first) / plan.window->source_rate * rate;
    plan.span_frames = span * rate;
    const double m = std::round(rc * double(plan.frames));
    if (clip.speed.keep_pitch && std::fabs(rc - 1) > 0.000001 && plan.frames > 0 && m > 0) {
        const double factor = double(plan.frames) / m;
        if (factor >= 0.1 && factor <= 10) {
            if (m > double(max_mixdown_frames)) return too_much_audio();
            plan.pitch_kept_reads = std::uint64_t(m);
        }
    }
    return plan;
}

// Output frames [first, first + left.size()) of the plan's reads from a window at the
// session's rate, without volume and pan.
void read_frames(const ClipRender& plan, std::uint64_t first, std::span<float> left,
                 std::span<float> right) {
    if (!plan.window) {
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        return;
    }
    read_varispeed(plan.window->left, plan.window->right, first, plan.reverse, plan.offset,
                   plan.span_frames, plan.step, left, right);
}

// The window frames [lo, hi), held to `length`, that output frames [first, first + count) read
// going forward, found as the reader finds them.
std::pair<std::uint64_t, std::uint64_t> forward_reach(const ClipRender& plan, std::uint64_t first,
                                                      std::uint64_t count, std::uint64_t length) {
    if (count == 0) return {length, length};
    const auto index = [&](std::uint64_t frame) {
        double position = plan.offset + double(frame) * plan.step;
        if (!(position > 0)) position = 0;
        const double at = std::floor(position);
        return at >= double(length) ? length : std::uint64_t(at);
    };
    return {index(first), std::min(index(first + count - 1) + 1, length)};
}

// The plan's window read from output frame `first` on, without volume and pan: a window at the
// session's rate as it stands, one at the source's rate converted as the reads go forward by
// resamplers from `stock`.
ClipStream::Render window_reads(std::shared_ptr<const ClipRender> shared,
                                std::shared_ptr<StreamStock> stock) {
    if (!shared->window || shared->window->at_rate)
        return [shared](std::uint64_t first, std::span<float> left, std::span<float> right) {
            read_frames(*shared, first, left, right);
        };
    const Window& window = *shared->window;
    std::vector<std::span<const float>> channels{window.left};
    if (window.right.data() != window.left.data()) channels.push_back(window.right);
    auto converter = std::make_shared<ResampleStream>(
        std::move(channels), std::uint32_t(window.source_rate), shared->rate, std::move(stock));
    return [shared, converter](std::uint64_t first, std::span<float> left, std::span<float> right) {
        const ClipRender& plan = *shared;
        const std::uint64_t length = converter->frames();
        const auto [lo, hi] = forward_reach(plan, first, left.size(), length);
        converter->make(lo, hi);
        read_varispeed(converter->held(0), converter->held(1), converter->held_first(), length,
                       first, false, plan.offset, plan.span_frames, plan.step, left, right);
    };
}

// What a stream of the render reads before volume and pan: the varispeed reads, or for a
// pitch-kept plan its reads at speed 1 stretched to the clip's length as they go, by a
// stretcher from `stock` when it `plays` from the start (one that is written behind, or takes
// over from a file, makes its own on its thread).
ClipStream::Render plan_sound(ClipRender plan, const std::shared_ptr<StreamStock>& stock,
                              bool plays = true) {
    if (plan.pitch_kept_reads == 0)
        return window_reads(std::make_shared<const ClipRender>(std::move(plan)), stock);
    const std::uint64_t reads = plan.pitch_kept_reads;
    const std::uint64_t frames = plan.frames;
    const std::uint32_t rate = plan.rate;
    plan.step = 1.0;
    ClipStream::Render read =
        window_reads(std::make_shared<const ClipRender>(std::move(plan)), stock);
    std::shared_ptr<StretchStream> stretch = StretchStream::create(
        2, float(rate), reads, frames,
        [read](std::uint64_t first, std::span<float* const> channels, std::size_t count) {
            read(first, {channels[0], count}, {channels[1], count});
        },
        plays && stock ? stock->take_stretcher(rate, 2, StretchStream::ratio(reads, frames))
                       : nullptr);
    return [stretch](std::uint64_t first, std::span<float> left, std::span<float> right) {
        float* const channels[] = {left.data(), right.data()};
        stretch->render(first, channels, left.size());
    };
}

ClipStream::Render with_volume_and_pan(ClipStream::Render sound,
                                       document::Shared<document::ClipAudio> audio,
                                       std::uint32_t rate) {
    return [sound = std::move(sound), audio = std::move(audio), rate](
               std::uint64_t first, std::span<float> left, std::span<float> right) {
        sound(first, left, right);
        apply_volume_and_pan(*audio, first, left, right, rate);
    };
}

// The keys of a pitch-kept clip's stretched reads on disk: `key` names what they depend on, the
// source file (its path, length and time of change) among it; `of` names the clip of that
// source file alone, whatever its edits.
struct StretchedReadsKeys {
    std::uint64_t key = 0;
    std::uint64_t of = 0;
};

// What the keys of a clip's stretched reads are made of.
struct StretchedReadsInputs {
    std::filesystem::path path;
    std::uint64_t size = 0;
    std::filesystem::file_time_type changed;
    std::uint32_t rate = 0;
    Time source_in, duration;
    double ratio = 1;
    bool reverse = false;
    std::uint64_t clip = 0;
    friend bool operator==(const StretchedReadsInputs&, const StretchedReadsInputs&) = default;
};

StretchedReadsKeys make_stretched_reads_keys(const StretchedReadsInputs& in) {
    std::string source;
    base::append_json_string(source, in.path.string());
    base::JsonObject speed;
    speed.insert("ratio", base::JsonValue::number(in.ratio));
    speed.insert("reverse", in.reverse);
    std::string text = "[\"stretched reads 1\"," + source;
    text += "," + std::to_string(in.size) + "," +
            std::to_string(in.changed.time_since_epoch().count()) + "," + std::to_string(in.rate) +
            ",";
    text += base::write_json(base::format_time(in.source_in)) + ",";
    text += base::write_json(base::format_time(in.duration)) + ",";
    return StretchedReadsKeys{.key = prerender_key(text + base::write_json(speed) + "]"),
                              .of = prerender_key("[\"stretched reads of\"," + source + "," +
                                                  std::to_string(in.clip) + "]")};
}

// None when the file cannot be looked at.
std::optional<StretchedReadsKeys> stretched_reads_keys(const PrerenderJob& job,
                                                       media::MediaCache& cache,
                                                       std::uint32_t rate) {
    std::optional<std::filesystem::path> path = cache.source_path(job.media);
    if (!path) return std::nullopt;
    // One look at the file gives both its length and its time of change, the time as
    // std::filesystem gives it.
    struct stat facts {};
    if (::stat(path->c_str(), &facts) != 0 || !S_ISREG(facts.st_mode)) return std::nullopt;
    const auto changed = std::chrono::file_clock::from_sys(
        std::chrono::sys_seconds(std::chrono::seconds(facts.st_mtim.tv_sec)) +
        std::chrono::nanoseconds(facts.st_mtim.tv_nsec));
    const document::Clip& clip = job.clip;
    StretchedReadsInputs inputs{.path = std::move(*path),
                                .size = std::uint64_t(facts.st_size),
                                .changed = changed,
                                .rate = rate,
                                .source_in = clip.source_in,
                                .duration = clip.duration,
                                .ratio = clip.speed.ratio,
                                .reverse = clip.speed.reverse,
                                .clip = clip.id};
    static KeyMemo<StretchedReadsInputs, StretchedReadsKeys> memo;
    return memo.get(std::move(inputs), make_stretched_reads_keys);
}

// A stream's sound before volume and pan, and whether it is stretched as it plays (slow).
struct StreamSound {
    ClipStream::Render render;
    bool stretched = false;
};

// The stream's sound of a pitch-kept clip: its stretched reads from the render files when they
// hold them whole, else stretched as it plays while the files are given them, written behind
// (a write of the clip's stretch from before an edit stops); while an earlier load's write of
// them is in flight, read from it as far as it is written.
StreamSound pitch_kept_sound(const PrerenderJob& job, media::MediaCache& cache, ClipRender plan,
                             const std::shared_ptr<StreamStock>& stock) {
    media::RenderFiles* files = cache.render_files();
    const std::optional<StretchedReadsKeys> keys =
        files ? stretched_reads_keys(job, cache, plan.rate) : std::nullopt;
    if (!keys) return {plan_sound(std::move(plan), stock), true};
    if (std::shared_ptr<const media::RenderFiles::Reader> file =
            files->open(keys->key, plan.rate, plan.frames, media::RenderFiles::Mark::later))
        // Marked used by its second read, the feeder's first: the Play changes nothing on disk.
        return {[file, reads = 0](std::uint64_t first, std::span<float> left,
                                  std::span<float> right) mutable {
                    file->read(first, left, right);
                    if (++reads == 2) file->mark_used();
                },
                false};
    const std::shared_ptr<const media::RenderFiles::Reader> writing =
        files->open_writing(keys->key, plan.rate, plan.frames);
    files->write_behind(keys->key, plan.rate, plan.frames, plan_sound(plan, stock, false),
                        keys->of);
    // Read from the file at first, it makes its stretcher when it takes over, on the feeder.
    ClipStream::Render stretched = plan_sound(std::move(plan), stock, !writing);
    if (!writing) return {std::move(stretched), true};
    return {written_then_stretched(writing, std::move(stretched)), true};
}

// The whole render: stretched to keep its pitch when planned so and the stretch succeeds,
// else varispeed.
media::AudioBuffer render_whole(const ClipRender& plan) {
    const std::uint64_t l = plan.frames;
    media::AudioBuffer out{{std::vector<float>(l, 0.0f), std::vector<float>(l, 0.0f)}, plan.rate};
    if (plan.window && plan.pitch_kept_reads > 0) {
        const std::uint64_t m = plan.pitch_kept_reads;
        media::AudioBuffer read{{std::vector<float>(m), std::vector<float>(m)}, plan.rate};
        read_varispeed(plan.window->left, plan.window->right, 0, plan.reverse, plan.offset,
                       plan.span_frames, 1.0, read.channels[0], read.channels[1]);
        const double factor = double(l) / double(m);
        const auto result =
            stretch_buffer(read, std::uint64_t(std::round(factor * double(m))), 0.0f);
        if (result && !result->channels.empty()) {
            const auto& c0 = result->channels[0];
            const auto& c1 = result->channels.size() >= 2 ? result->channels[1] : c0;
            std::copy_n(c0.begin(), std::min<std::size_t>(c0.size(), l), out.channels[0].begin());
            std::copy_n(c1.begin(), std::min<std::size_t>(c1.size(), l), out.channels[1].begin());
            apply_volume_and_pan(*plan.audio, 0, out.channels[0], out.channels[1], plan.rate);
            return out;
        }
    }
    read_frames(plan, 0, out.channels[0], out.channels[1]);
    apply_volume_and_pan(*plan.audio, 0, out.channels[0], out.channels[1], plan.rate);
    return out;
}

// What a render's key text is made of: its volume and pan are those of `audio`.
struct RenderKeyInputs {
    std::uint64_t media = 0;
    std::uint32_t rate = 0;
    Time source_in, duration;
    document::Speed speed;
    document::Shared<document::ClipAudio> audio;
    friend bool operator==(const RenderKeyInputs& a, const RenderKeyInputs& b) {
        return a.media == b.media && a.rate == b.rate && a.source_in == b.source_in &&
               a.duration == b.duration && a.speed == b.speed &&
               document::shared_eq(a.audio, b.audio, [](const auto& x, const auto& y) {
                   return x.volume_db == y.volume_db && x.pan == y.pan;
               });
    }
};

// prerender_key(prerender_key_text(job, rate)), kept for the clips loaded last.
std::uint64_t render_key(const PrerenderJob& job, std::uint32_t rate) {
    static KeyMemo<RenderKeyInputs, std::uint64_t> memo;
    const document::Clip& clip = job.clip;
    return memo.get(
        {.media = job.media,
         .rate = rate,
         .source_in = clip.source_in,
         .duration = clip.duration,
         .speed = clip.speed,
         .audio = clip.audio},
        [&](const RenderKeyInputs&) { return prerender_key(prerender_key_text(job, rate)); });
}

// The session frame where each pre-rendered clip starts, by its identifier.
std::map<std::uint64_t, std::uint64_t> prerender_starts(const CollectedSound& collected) {
    std::map<std::uint64_t, std::uint64_t> starts;
    for (const PrerenderJob& job : collected.prerender) starts.emplace(job.id, 0);
    for (const auto& track : *collected.session.tracks)
        for (const auto& clip : *track->clips)
            if (const auto it = starts.find(clip->media); it != starts.end())
                it->second = clip->start;
    return starts;
}

// Loads the direct sources, then each job's render from the store, as a stream when
// `stream_from` is given and the clip streams (`lead_frames` of it rendered there, the rest by
// `feeder`, or by a feeder of their own without one, its parts from that feeder's stock), else
// rendered whole and offered to the store.
std::expected<void, base::AudioError> load_sounds(const CollectedSound& collected,
                                                  media::MediaCache& cache, SourceTable& table,
                                                  std::optional<std::uint64_t> stream_from,
                                                  std::uint64_t lead_frames,
                                                  std::shared_ptr<StreamFeeder> feeder) {
    for (const std::uint64_t id : collected.sources) {
        if (table.sounds.contains(id)) continue;
        if (auto sound = cache.audio(id); sound && *sound)
            table.sounds.emplace(id, std::move(*sound));
    }
    table.prepared_streams.clear();
    std::erase_if(table.streams, [&](const auto& entry) {
        return std::ranges::none_of(collected.prerender,
                                    [&](const PrerenderJob& job) { return job.id == entry.first; });
    });
    const std::uint32_t rate = collected.session.sample_rate;
    media::RenderedClipCache& store = cache.rendered_clips();
    const std::map<std::uint64_t, std::uint64_t> starts =
        stream_from ? prerender_starts(collected) : std::map<std::uint64_t, std::uint64_t>{};
    std::vector<std::shared_ptr<ClipStream>> streams;
    for (const PrerenderJob& job : collected.prerender) {
        const std::uint64_t key = render_key(job, rate);
        if (auto hit = store.get(key)) {
            table.streams.erase(job.id);
            table.sounds[job.id] = std::move(*hit);
            continue;
        }
        auto plan = plan_render(job, cache, rate, !stream_from);
        if (!plan) return std::unexpected(plan.error());
        // A stream converts a window at another rate as it reads it, which goes forward only.
        const bool at_rate = !plan->window || plan->window->at_rate;
        if (stream_from && (at_rate || !plan->reverse) && plan->frames > ClipStream::kRingFrames) {
            const std::uint64_t frames = plan->frames;
            const auto audio = plan->audio;
            if (!feeder) feeder = StreamFeeder::start();
            const std::shared_ptr<StreamStock>& stock = feeder->stock();
            StreamSound sound = plan->pitch_kept_reads > 0
                                    ? pitch_kept_sound(job, cache, std::move(*plan), stock)
                                    : StreamSound{plan_sound(std::move(*plan), stock)};
            auto stream = std::make_shared<ClipStream>(
                frames, rate, with_volume_and_pan(std::move(sound.render), audio, rate),
                ClipStream::kRingFrames,
                sound.stretched ? stretched_piece_frames : ClipStream::kPieceFrames, stock);
            const std::uint64_t start = starts.at(job.id);
            stream->fill_from(std::max(*stream_from, start) - start, lead_frames);
            table.sounds.erase(job.id);
            table.streams[job.id] = stream;
            streams.push_back(std::move(stream));
            continue;
        }
        if (!at_rate) plan->window = converted(*plan->window, rate);
        auto rendered = std::make_shared<const media::AudioBuffer>(render_whole(*plan));
        store.insert(key, rendered, rendered->cost());
        table.streams.erase(job.id);
        table.sounds[job.id] = std::move(rendered);
    }
    if (!stream_from) return {};
    for (std::shared_ptr<ClipStream>& stream :
         stream_prepared_sounds(collected, table, *stream_from, lead_frames, feeder))
        streams.push_back(std::move(stream));
    table.feeder = streams.empty() ? nullptr : feeder->feed(std::move(streams));
    return {};
}

}  // namespace

media::AudioBuffer varispeed_read(const media::AudioBuffer& source, std::uint64_t count,
                                  bool reverse, double start, double span, double step) {
    media::AudioBuffer out{{std::vector<float>(count, 0.0f), std::vector<float>(count, 0.0f)},
                           source.sample_rate};
    if (source.channels.empty()) return out;
    const std::vector<float>& left = source.channels[0];
    const std::vector<float>& right = source.channels.size() >= 2 ? source.channels[1] : left;
    read_varispeed(left, right, 0, reverse, start, span, step, out.channels[0], out.channels[1]);
    return out;
}

std::string prerender_key_text(const PrerenderJob& job, std::uint32_t rate) {
    const document::Clip& clip = job.clip;
    base::JsonObject speed;
    speed.insert("ratio", base::JsonValue::number(clip.speed.ratio));
    speed.insert("reverse", clip.speed.reverse);
    speed.insert("keep_pitch", clip.speed.keep_pitch);
    std::string text = "[" + std::to_string(job.media) + "," + std::to_string(rate) + ",";
    text += base::write_json(base::format_time(clip.source_in)) + ",";
    text += base::write_json(base::format_time(clip.duration)) + ",";
    text += base::write_json(speed);
    document::write_param(text, clip.audio->volume_db, false);
    document::write_param(text, clip.audio->pan, false);
    return text + "]";
}

std::uint64_t prerender_key(std::string_view key_text) {
    base::SipHasher13 hasher(0, 0);
    hasher.write_u64(key_text.size());
    hasher.write(key_text);
    return hasher.finish();
}

std::expected<media::AudioBuffer, base::AudioError> render_clip(const PrerenderJob& job,
                                                                media::MediaCache& cache,
                                                                std::uint32_t rate) {
    auto plan = plan_render(job, cache, rate, true);
    if (!plan) return std::unexpected(plan.error());
    return render_whole(*plan);
}

std::expected<void, base::AudioError> mix_sequence_audio(const CollectedSound& collected,
                                                         media::MediaCache& cache,
                                                         SourceTable& table) {
    return load_sounds(collected, cache, table, std::nullopt, 0, nullptr);
}

std::expected<void, base::AudioError> load_playback_sound(const CollectedSound& collected,
                                                          media::MediaCache& cache,
                                                          SourceTable& table, std::uint64_t from,
                                                          std::uint64_t lead_frames,
                                                          std::shared_ptr<StreamFeeder> feeder) {
    return load_sounds(collected, cache, table, from, lead_frames, std::move(feeder));
}

}  // namespace audio
