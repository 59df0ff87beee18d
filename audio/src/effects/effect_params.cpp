/*
 * Holds the allowed range and kind of each effect setting, and checks or clamps values against
 * them. One table per effect kind is gathered in kKinds, and lookup, clamping and whole-effect
 * checks all read from there. Tables and settings are matched by position alone: kKinds by the
 * alternative's index in document::AudioEffect, and each table by the order in which the settings'
 * fields() visits its members. A reorder on one side therefore needs the same reorder on the
 * other, and the compiler does not notice when the two drift apart. Nothing here changes at run
 * time, so the functions can be called in any order.
 */
#include "audio/effects/effect_params.hpp"

#include <array>
#include <cmath>
#include <type_traits>

namespace audio {
namespace {

using K = ParamKind;
// Gain limit in dB shared by the equalizer and graphic_eq tables, used with both signs.
constexpr float kDb = 24;

constexpr ParamSpec kGain[] = {{"db", -96, 24, K::Number}};
constexpr ParamSpec kInvert[] = {{"on", 0, 1, K::Switch}};
constexpr ParamSpec kRemoveDc[] = {{"cutoff_hz", 1, 40, K::Number}};
constexpr ParamSpec kEqualizer[] = {
    {"high_pass", 0, 1, K::Switch},          {"high_pass_hz", 10, 2000, K::Number},
    {"low_shelf_hz", 20, 2000, K::Number},   {"low_shelf_db", -kDb, kDb, K::Number},
    {"band1_hz", 20, 20000, K::Number},      {"band1_db", -kDb, kDb, K::Number},
    {"band1_q", 0.1f, 30, K::Number},        {"band2_hz", 20, 20000, K::Number},
    {"band2_db", -kDb, kDb, K::Number},      {"band2_q", 0.1f, 30, K::Number},
    {"band3_hz", 20, 20000, K::Number},      {"band3_db", -kDb, kDb, K::Number},
    {"band3_q", 0.1f, 30, K::Number},        {"high_shelf_hz", 500, 20000, K::Number},
    {"high_shelf_db", -kDb, kDb, K::Number}, {"low_pass", 0, 1, K::Switch},
    {"low_pass_hz", 200, 24000, K::Number}};
constexpr ParamSpec kGraphicEq[] = {{"b31", -kDb, kDb, K::Number},  {"b63", -kDb, kDb, K::Number},
                                    {"b125", -kDb, kDb, K::Number}, {"b250", -kDb, kDb, K::Number},
                                    {"b500", -kDb, kDb, K::Number}, {"b1k", -kDb, kDb, K::Number},
                                    {"b2k", -kDb, kDb, K::Number},  {"b4k", -kDb, kDb, K::Number},
                                    {"b8k", -kDb, kDb, K::Number},  {"b16k", -kDb, kDb, K::Number}};
// The kind's range 0 to 3 matches the four shapes that the filter bank indexes with it: low pass,
// high pass, band pass and notch. A further shape needs a higher maximum here as well.
constexpr ParamSpec kFilter[] = {{"kind", 0, 3, K::Choice},
                                 {"freq_hz", 10, 24000, K::Number},
                                 {"q", 0.1f, 30, K::Number},
                                 {"steep", 0, 1, K::Switch}};
constexpr ParamSpec kCompressor[] = {
    {"threshold_db", -80, 0, K::Number}, {"ratio", 1, 50, K::Number},
    {"attack_ms", 0.1f, 500, K::Number}, {"release_ms", 1, 5000, K::Number},
    {"knee_db", 0, 24, K::Number},       {"makeup_db", -24, 24, K::Number}};
constexpr ParamSpec kLimiter[] = {{"ceiling_db", -24, 0, K::Number},
                                  {"input_db", -24, 24, K::Number},
                                  {"release_ms", 1, 2000, K::Number}};
constexpr ParamSpec kGate[] = {{"threshold_db", -96, 0, K::Number},
                               {"attack_ms", 0.1f, 500, K::Number},
                               {"release_ms", 1, 5000, K::Number},
                               {"reduction_db", -96, 0, K::Number}};
constexpr ParamSpec kDeEsser[] = {{"freq_hz", 2000, 16000, K::Number},
                                  {"threshold_db", -60, 0, K::Number},
                                  {"max_reduction_db", 0, 24, K::Number}};
constexpr ParamSpec kLeveler[] = {{"target_db", -40, 0, K::Number},
                                  {"max_gain_db", 0, 24, K::Number},
                                  {"response_ms", 50, 5000, K::Number}};
// mains_hz is a plain number, so 53 is in range here; the filter bank then picks 50 below 55 and
// 60 from 55 up.
constexpr ParamSpec kHumRemoval[] = {
    {"mains_hz", 50, 60, K::Number}, {"harmonics", 1, 20, K::Count}, {"q", 1, 200, K::Number}};
constexpr ParamSpec kReverb[] = {{"room", 0, 1, K::Number},          {"damping", 0, 1, K::Number},
                                 {"predelay_ms", 0, 200, K::Number}, {"width", 0, 1, K::Number},
                                 {"wet", 0, 1, K::Number},           {"dry", 0, 1, K::Number}};
// Feedback stops short of 1, the point from which repeats would no longer die away.
constexpr ParamSpec kEcho[] = {{"delay_ms", 1, 2000, K::Number},
                               {"feedback", 0, 0.95f, K::Number},
                               {"mix", 0, 1, K::Number},
                               {"ping_pong", 0, 1, K::Switch}};
constexpr ParamSpec kChorus[] = {{"rate_hz", 0.01f, 10, K::Number},
                                 {"depth", 0, 1, K::Number},
                                 {"voices", 1, 6, K::Count},
                                 {"mix", 0, 1, K::Number}};
constexpr ParamSpec kFlanger[] = {{"rate_hz", 0.01f, 10, K::Number},
                                  {"depth", 0, 1, K::Number},
                                  {"feedback", -0.95f, 0.95f, K::Number},
                                  {"mix", 0, 1, K::Number}};
constexpr ParamSpec kPhaser[] = {{"rate_hz", 0.01f, 10, K::Number},
                                 {"stages", 2, 12, K::Count},
                                 {"feedback", 0, 0.95f, K::Number},
                                 {"mix", 0, 1, K::Number}};
constexpr ParamSpec kDistortion[] = {
    {"drive_db", 0, 40, K::Number}, {"tone_hz", 200, 20000, K::Number}, {"mix", 0, 1, K::Number}};
constexpr ParamSpec kChannelMixer[] = {{"mode", 0, 4, K::Choice}, {"width", 0, 2, K::Number}};
constexpr ParamSpec kPitchShift[] = {{"semitones", -24, 24, K::Number},
                                     {"cents", -100, 100, K::Number}};

// The array's size comes from the variant, so a surplus table fails to compile, while a missing
// one compiles and leaves an empty span in the last place. Add a table at the same position as its
// alternative in the variant.
constexpr std::array<std::span<const ParamSpec>, std::variant_size_v<document::AudioEffect>>
    kKinds = {kGain,    kInvert,  kRemoveDc, kEqualizer,  kGraphicEq,    kFilter,    kCompressor,
              kLimiter, kGate,    kDeEsser,  kLeveler,    kHumRemoval,   kReverb,    kEcho,
              kChorus,  kFlanger, kPhaser,   kDistortion, kChannelMixer, kPitchShift};

// NaN fails both comparisons and so counts as outside any range.
bool within(double v, double lo, double hi) {
    return v >= lo && v <= hi;
}

}  // namespace

// An index past the last kind gives an empty span instead of a read beyond the array.
std::span<const ParamSpec> effect_params(std::size_t variant_index) {
    return variant_index < kKinds.size() ? kKinds[variant_index] : std::span<const ParamSpec>{};
}

// Infinities land on the nearer bound, but NaN has no nearest value and gives nullopt. The NaN
// test has to come first, because fmax returns its other argument for NaN and would quietly turn
// it into the minimum.
std::optional<float> clamp_param(const ParamSpec& spec, float value) {
    if (std::isnan(value)) return std::nullopt;
    float v = std::fmin(std::fmax(value, spec.min), spec.max);
    // Rounding after clamping cannot leave the range, since the Count and Choice bounds in the
    // tables are whole numbers: 20.7 harmonics clamp to 20, and 2.5 rounds away from zero to 3. A
    // Switch is not rounded, so 0.4 comes back as 0.4.
    if (spec.kind == ParamKind::Count || spec.kind == ParamKind::Choice) v = std::round(v);
    return v;
}

// Walks the settings' fields and their table side by side and returns false if a checked field is
// outside its bounds. It changes nothing, unlike clamp_param, and visits the remaining fields even
// after one has failed.
bool effect_settings_in_range(const document::AudioEffect& effect) {
    const auto specs = effect_params(effect);
    bool ok = true;
    std::visit(
        [&](const auto& settings) {
            std::size_t i = 0;
            std::remove_cvref_t<decltype(settings)>::fields(settings, [&](auto, const auto& v) {
                using V = std::remove_cvref_t<decltype(v)>;
                // Only float and uint32 fields are compared; fields of other types pass whatever
                // they hold.
                if constexpr (std::is_same_v<V, float> || std::is_same_v<V, std::uint32_t>)
                    if (!within(v, specs[i].min, specs[i].max)) ok = false;
                // Counts the unchecked fields too, as they also have a table entry; skipping them
                // would compare each later field with the wrong range.
                ++i;
            });
        },
        effect);
    return ok;
}

}  // namespace audio
