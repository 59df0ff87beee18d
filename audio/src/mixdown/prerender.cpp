#include "audio/mixdown/prerender.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/session/resample.hpp"
#include "audio/session/stretch_buffer.hpp"
#include "base/json_write.hpp"
#include "base/siphash.hpp"
#include "document/param_json.hpp"

namespace audio {

namespace {

using base::Time;

double clamp_speed(double ratio) {
    return std::isnan(ratio) ? 1.0 : std::clamp(ratio, 0.05, 20.0);
}

// A parameter as a number: a boolean is 0 or 1, another kind 0.
double number_at(const document::Param& param, Time t) {
    const document::Value value = param.value_at(t);
    if (const auto* number = std::get_if<double>(&value)) return *number;
    if (const auto* yes = std::get_if<bool>(&value)) return *yes ? 1.0 : 0.0;
    return 0.0;
}

// The part of the source the render reads, at `rate`; none without sound or when the part is
// empty or cannot be converted. `first` is the part's first frame in the source's frames.
struct Window {
    media::AudioBuffer sound;
    std::uint64_t first = 0;
    double source_rate = 1;
};

std::optional<Window> load_window(const media::AudioBuffer& source, double in, double span,
                                  double rc, std::uint64_t l, std::uint32_t rate) {
    if (source.channels.empty()) return std::nullopt;
    const double sr = std::max<double>(source.sample_rate, 1);
    const std::uint64_t n = source.frames();
    const std::uint64_t first =
        std::min<std::uint64_t>(std::uint64_t(std::floor(std::max(in - 0.25, 0.0) * sr)), n);
    const double reach = std::ceil((std::max(span, rc * double(l) / rate) + in + 0.25) * sr);
    const std::uint64_t last =
        reach >= double(n) ? n
                           : std::max<std::uint64_t>(first, std::uint64_t(std::max(reach, 0.0)));
    if (first >= last) return std::nullopt;
    std::vector<std::vector<float>> channels;
    for (std::size_t c = 0; c < std::min<std::size_t>(source.channels.size(), 2); ++c)
        channels.emplace_back(source.channels[c].begin() + first,
                              source.channels[c].begin() + last);
    media::AudioBuffer part{std::move(channels), std::uint32_t(sr)};
    if (part.sample_rate != rate) {
        auto converted = resample_buffer(part, rate);
        if (!converted) return std::nullopt;
        part = std::move(*converted);
    }
    return Window{std::move(part), first, sr};
}

// The clip's volume and pan, frame by frame; constant parameters are read once.
void apply_volume_and_pan(const document::ClipAudio& sound, media::AudioBuffer& out,
                          std::uint32_t rate) {
    const std::uint64_t l = out.frames();
    const std::int64_t den = std::max<std::int64_t>(rate, 1);
    const bool keyed = !sound.volume_db.keys.empty() || !sound.pan.keys.empty();
    float left_gain = 0, right_gain = 0;
    for (std::uint64_t j = 0; j < l; ++j) {
        if (j == 0 || keyed) {
            const Time t = Time::normalize(j, den);
            const double vol =
                std::clamp(number_at(sound.volume_db, t), document::clip_volume_min_db,
                           document::clip_volume_max_db);
            const float g = std::pow(10.0f, float(vol) / 20.0f);
            const float p = float(std::clamp(number_at(sound.pan, t), -1.0, 1.0));
            const float theta = (p + 1) * 0.5f * std::numbers::pi_v<float> / 2;
            left_gain = std::cos(theta) * g * std::numbers::sqrt2_v<float>;
            right_gain = std::sin(theta) * g * std::numbers::sqrt2_v<float>;
        }
        out.channels[0][j] *= left_gain;
        out.channels[1][j] *= right_gain;
    }
}

}  // namespace

media::AudioBuffer varispeed_read(const media::AudioBuffer& source, std::uint64_t count,
                                  bool reverse, double start, double span, double step) {
    media::AudioBuffer out{{std::vector<float>(count, 0.0f), std::vector<float>(count, 0.0f)},
                           source.sample_rate};
    if (source.channels.empty()) return out;
    const std::vector<float>& left = source.channels[0];
    const std::vector<float>& right = source.channels.size() >= 2 ? source.channels[1] : left;
    const double len = double(left.size());
    for (std::uint64_t i = 0; i < count; ++i) {
        double position = reverse ? (start + span) - double(i) * step : start + double(i) * step;
        if (!(position > 0)) position = 0;
        const double index = std::floor(position);
        if (index >= len) continue;
        const std::size_t k = std::size_t(index);
        out.channels[0][i] = left[k];
        out.channels[1][i] = right[k];
    }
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

media::AudioBuffer render_clip(const PrerenderJob& job, media::MediaCache& cache,
                               std::uint32_t rate) {
    const document::Clip& clip = job.clip;
    const double in = clip.source_in.seconds();
    const double dur = clip.duration.seconds();
    const double ratio = clip.speed.ratio;
    const double rc = clamp_speed(ratio);
    const double exact_frames = std::round(std::max(dur, 0.0) * rate);
    const std::uint64_t l = std::uint64_t(exact_frames);
    const double span = document::microsecond_time(dur * ratio).seconds();

    media::AudioBuffer out{{std::vector<float>(l, 0.0f), std::vector<float>(l, 0.0f)}, rate};
    const std::optional<media::SharedAudio> source = cache.audio(job.media);
    if (!source || !*source) return out;
    const std::optional<Window> window = load_window(**source, in, span, rc, l, rate);
    if (!window) return out;

    const double offset =
        std::round(std::max(in, 0.0) * rate) - double(window->first) / window->source_rate * rate;
    const double span_frames = span * rate;
    const bool reverse = clip.speed.reverse;
    bool stretched = false;
    const double m_exact = std::round(rc * double(l));
    if (clip.speed.keep_pitch && std::fabs(rc - 1) > 0.000001 && l > 0 && m_exact > 0) {
        const std::uint64_t m = std::uint64_t(m_exact);
        const media::AudioBuffer read =
            varispeed_read(window->sound, m, reverse, offset, span_frames, 1.0);
        const double factor = double(l) / double(m);
        if (factor >= 0.1 && factor <= 10) {
            const auto result =
                stretch_buffer(read, std::uint64_t(std::round(factor * double(m))), 0.0f);
            if (result && !result->channels.empty()) {
                const auto& c0 = result->channels[0];
                const auto& c1 = result->channels.size() >= 2 ? result->channels[1] : c0;
                std::copy_n(c0.begin(), std::min<std::size_t>(c0.size(), l),
                            out.channels[0].begin());
                std::copy_n(c1.begin(), std::min<std::size_t>(c1.size(), l),
                            out.channels[1].begin());
                stretched = true;
            }
        }
    }
    if (!stretched) {
        out = varispeed_read(window->sound, l, reverse, offset, span_frames, rc);
        out.sample_rate = rate;
    }
    apply_volume_and_pan(*clip.audio, out, rate);
    return out;
}

void mix_sequence_audio(const CollectedSound& collected, media::MediaCache& cache,
                        SourceTable& table) {
    for (const std::uint64_t id : collected.sources) {
        if (table.sounds.contains(id)) continue;
        if (auto sound = cache.audio(id); sound && *sound)
            table.sounds.emplace(id, std::move(*sound));
    }
    const std::uint32_t rate = collected.session.sample_rate;
    media::RenderedClipCache& store = cache.rendered_clips();
    for (const PrerenderJob& job : collected.prerender) {
        const std::uint64_t key = prerender_key(prerender_key_text(job, rate));
        if (auto hit = store.get(key)) {
            table.sounds[job.id] = std::move(*hit);
            continue;
        }
        auto rendered = std::make_shared<const media::AudioBuffer>(render_clip(job, cache, rate));
        store.insert(key, rendered, rendered->cost());
        table.sounds[job.id] = std::move(rendered);
    }
}

}  // namespace audio
