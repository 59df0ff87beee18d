#include "clip_gains.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace audio {

namespace {

using base::Time;

// A parameter as a number: a boolean is 0 or 1, another kind 0.
double number_of(const document::Value& value) {
    if (const auto* number = std::get_if<double>(&value)) return *number;
    if (const auto* yes = std::get_if<bool>(&value)) return *yes ? 1.0 : 0.0;
    return 0.0;
}

// floor(a ÷ b) and ceil(a ÷ b) for b > 0.
__int128 floor_div(__int128 a, __int128 b) {
    return a / b - (a % b != 0 && a < 0 ? 1 : 0);
}
__int128 ceil_div(__int128 a, __int128 b) {
    return a / b + (a % b != 0 && a > 0 ? 1 : 0);
}

std::uint64_t frame_at_least_zero(__int128 frame) {
    if (frame < 0) return 0;
    constexpr auto top = std::numeric_limits<std::uint64_t>::max();
    return frame > __int128(top) ? top : std::uint64_t(frame);
}

// A parameter's number at output frames, evaluated only over [from, to): before that it is its
// first key's value (frames at or before that key's time), from `to` on its last key's (frames
// at or after that key's time); without keys its value everywhere.
class FrameParam {
  public:
    FrameParam(const document::Param& param, std::int64_t den) : param_(param), den_(den) {
        if (param.keys.empty()) {
            after_ = number_of(param.value);
            return;
        }
        const Time front = param.keys.front().time, back = param.keys.back().time;
        before_ = number_of(param.keys.front().value);
        after_ = number_of(param.keys.back().value);
        from_ = frame_at_least_zero(floor_div(__int128(front.num) * den, front.den) + 1);
        to_ = std::max(from_, frame_at_least_zero(ceil_div(__int128(back.num) * den, back.den)));
    }

    double at(std::uint64_t frame) const {
        if (frame < from_) return before_;
        if (frame >= to_) return after_;
        return number_of(param_.value_at(Time::normalize(std::int64_t(frame), den_)));
    }

  private:
    const document::Param& param_;
    std::int64_t den_;
    std::uint64_t from_ = 0, to_ = 0;
    double before_ = 0, after_ = 0;
};

}  // namespace

void apply_volume_and_pan(const document::ClipAudio& sound, std::uint64_t first,
                          std::span<float> left, std::span<float> right, std::uint32_t rate) {
    const std::int64_t den = std::max<std::int64_t>(rate, 1);
    const FrameParam volume(sound.volume_db, den), pan(sound.pan, den);
    double last_vol = 0, last_pan = 0;
    float left_gain = 0, right_gain = 0;
    for (std::size_t i = 0; i < left.size(); ++i) {
        const double vol = std::clamp(volume.at(first + i), document::clip_volume_min_db,
                                      document::clip_volume_max_db);
        const double p = std::clamp(pan.at(first + i), -1.0, 1.0);
        if (i == 0 || vol != last_vol || p != last_pan) {
            const float g = std::pow(10.0f, float(vol) / 20.0f);
            const float theta = (float(p) + 1) * 0.5f * std::numbers::pi_v<float> / 2;
            left_gain = std::cos(theta) * g * std::numbers::sqrt2_v<float>;
            right_gain = std::sin(theta) * g * std::numbers::sqrt2_v<float>;
            last_vol = vol;
            last_pan = p;
        }
        left[i] *= left_gain;
        right[i] *= right_gain;
    }
}

}  // namespace audio
