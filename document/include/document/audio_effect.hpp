#pragma once
// One sound effect of a track's audio effect chain: twenty variants of plain parameters, and
// their JSON form tagged by "effect".

#include <cstdint>
#include <string_view>
#include <variant>

#include "base/json_value.hpp"
#include "document/json_form.hpp"

namespace document {

enum class FilterKind : uint8_t { LowPass, HighPass, BandPass, Notch };
enum class ChannelMixerMode : uint8_t { MixToMono, Swap, LeftOnly, RightOnly, Width };

// Each variant lists its fields, in declaration order, with their JSON keys through
// `fields(self, visit)`, which calls visit(key, field) for every field.
#define LUMORA_FIELD(name) visit(#name, s.name)

struct Gain {
    float db = 0;
    static void fields(auto& s, auto&& visit) { LUMORA_FIELD(db); }
    friend bool operator==(const Gain&, const Gain&) = default;
};

struct Invert {
    bool on = true;
    static void fields(auto& s, auto&& visit) { LUMORA_FIELD(on); }
    friend bool operator==(const Invert&, const Invert&) = default;
};

struct RemoveDc {
    float cutoff_hz = 5;
    static void fields(auto& s, auto&& visit) { LUMORA_FIELD(cutoff_hz); }
    friend bool operator==(const RemoveDc&, const RemoveDc&) = default;
};

// A high-pass, a low shelf, three bands, a high shelf and a low-pass.
struct Equalizer {
    bool high_pass = false;
    float high_pass_hz = 80;
    float low_shelf_hz = 120;
    float low_shelf_db = 0;
    float band1_hz = 300;
    float band1_db = 0;
    float band1_q = 1;
    float band2_hz = 1500;
    float band2_db = 0;
    float band2_q = 1;
    float band3_hz = 5000;
    float band3_db = 0;
    float band3_q = 1;
    float high_shelf_hz = 8000;
    float high_shelf_db = 0;
    bool low_pass = false;
    float low_pass_hz = 16000;
    static void fields(auto& s, auto&& visit) {
        LUMORA_FIELD(high_pass);
        LUMORA_FIELD(high_pass_hz);
        LUMORA_FIELD(low_shelf_hz);
        LUMORA_FIELD(low_shelf_db);
        LUMORA_FIELD(band1_hz);
        LUMORA_FIELD(band1_db);
        LUMORA_FIELD(band1_q);
        LUMORA_FIELD(band2_hz);
        LUMORA_FIELD(band2_db);
        LUMORA_FIELD(band2_q);
        LUMORA_FIELD(band3_hz);
        LUMORA_FIELD(band3_db);
        LUMORA_FIELD(band3_q);
        LUMORA_FIELD(high_shelf_hz);
        LUMORA_FIELD(high_shelf_db);
        LUMORA_FIELD(low_pass);
        LUMORA_FIELD(low_pass_hz);
    }
    friend bool operator==(const Equalizer&, const Equalizer&) = default;
};

// Ten bands from 31 Hz to 16 kHz, in decibels.
struct GraphicEq {
    float b31 = 0, b63 = 0, b125 = 0, b250 = 0, b500 = 0, b1k = 0, b2k = 0, b4k = 0, b8k = 0,
          b16k = 0;
    static void fields(auto& s, auto&& visit) {
        LUMORA_FIELD(b31);
        LUMORA_FIELD(b63);
        LUMORA_FIELD(b125);
        LUMORA_FIELD(b250);
        LUMORA_FIELD(b500);
        LUMORA_FIELD(b1k);
        LUMORA_FIELD(b2k);
        LUMORA_FIELD(b4k);
        LUMORA_FIELD(b8k);
        LUMORA_FIELD(b16k);
    }
    friend bool operator==(const GraphicEq&, const GraphicEq&) = default;
};

struct Filter {
    FilterKind kind = FilterKind::HighPass;
    float freq_hz = 100;
    float q = 0.707f;
    bool steep = false;
    static void fields(auto& s, auto&& visit) {
        LUMORA_FIELD(kind);
        LUMORA_FIELD(freq_hz);
        LUMORA_FIELD(q);
        LUMORA_FIELD(steep);
    }
    friend bool operator==(const Filter&, const Filter&) = default;
};

struct Compressor {
    float threshold_db = -20, ratio = 3, attack_ms = 10, release_ms = 150, knee_db = 6,
          makeup_db = 0;
    static void fields(auto& s, auto&& visit) {
        LUMORA_FIELD(threshold_db);
        LUMORA_FIELD(ratio);
        LUMORA_FIELD(attack_ms);
        LUMORA_FIELD(release_ms);
        LUMORA_FIELD(knee_db);
        LUMORA_FIELD(makeup_db);
    }
    friend bool operator==(const Compressor&, const Compressor&) = default;
};

struct Limiter {
    float ceiling_db = -1, input_db = 0, release_ms = 100;
    static void fields(auto& s, auto&& visit) {
        LUMORA_FIELD(ceiling_db);
        LUMORA_FIELD(input_db);
        LUMORA_FIELD(release_ms);
    }
    friend bool operator==(const Limiter&, const Limiter&) = default;
};

struct Gate {
    float threshold_db = -45, attack_ms = 2, release_ms = 200, reduction_db = -40;
    static void fields(auto& s, auto&& visit) {
        LUMORA_FIELD(threshold_db);
        LUMORA_FIELD(attack_ms);
        LUMORA_FIELD(release_ms);
        LUMORA_FIELD(reduction_db);
    }
    friend bool operator==(const Gate&, const Gate&) = default;
};

struct DeEsser {
    float freq_hz = 6000, threshold_db = -30, max_reduction_db = 10;
    static void fields(auto& s, auto&& visit) {
        LUMORA_FIELD(freq_hz);
        LUMORA_FIELD(threshold_db);
        LUMORA_FIELD(max_reduction_db);
    }
    friend bool operator==(const DeEsser&, const DeEsser&) = default;
};

struct Leveler {
    float target_db = -20, max_gain_db = 12, response_ms = 800;
    static void fields(auto& s, auto&& visit) {
        LUMORA_FIELD(target_db);
        LUMORA_FIELD(max_gain_db);
        LUMORA_FIELD(response_ms);
    }
    friend bool operator==(const Leveler&, const Leveler&) = default;
};

struct HumRemoval {
    float mains_hz = 50;
    uint32_t harmonics = 6;
    float q = 30;
    static void fields(auto& s, auto&& visit) {
        LUMORA_FIELD(mains_hz);
        LUMORA_FIELD(harmonics);
        LUMORA_FIELD(q);
    }
    friend bool operator==(const HumRemoval&, const HumRemoval&) = default;
};

struct Reverb {
    float room = 0.6f, damping = 0.4f, predelay_ms = 20, width = 1, wet = 0.25f, dry = 1;
    static void fields(auto& s, auto&& visit) {
        LUMORA_FIELD(room);
        LUMORA_FIELD(damping);
        LUMORA_FIELD(predelay_ms);
        LUMORA_FIELD(width);
        LUMORA_FIELD(wet);
        LUMORA_FIELD(dry);
    }
    friend bool operator==(const Reverb&, const Reverb&) = default;
};

struct Echo {
    float delay_ms = 350, feedback = 0.4f, mix = 0.35f;
    bool ping_pong = false;
    static void fields(auto& s, auto&& visit) {
        LUMORA_FIELD(delay_ms);
        LUMORA_FIELD(feedback);
        LUMORA_FIELD(mix);
        LUMORA_FIELD(ping_pong);
    }
    friend bool operator==(const Echo&, const Echo&) = default;
};

struct Chorus {
    float rate_hz = 0.8f, depth = 0.5f;
    uint32_t voices = 3;
    float mix = 0.45f;
    static void fields(auto& s, auto&& visit) {
        LUMORA_FIELD(rate_hz);
        LUMORA_FIELD(depth);
        LUMORA_FIELD(voices);
        LUMORA_FIELD(mix);
    }
    friend bool operator==(const Chorus&, const Chorus&) = default;
};

struct Flanger {
    float rate_hz = 0.3f, depth = 0.7f, feedback = 0.5f, mix = 0.5f;
    static void fields(auto& s, auto&& visit) {
        LUMORA_FIELD(rate_hz);
        LUMORA_FIELD(depth);
        LUMORA_FIELD(feedback);
        LUMORA_FIELD(mix);
    }
    friend bool operator==(const Flanger&, const Flanger&) = default;
};

struct Phaser {
    float rate_hz = 0.5f;
    uint32_t stages = 6;
    float feedback = 0.5f, mix = 0.5f;
    static void fields(auto& s, auto&& visit) {
        LUMORA_FIELD(rate_hz);
        LUMORA_FIELD(stages);
        LUMORA_FIELD(feedback);
        LUMORA_FIELD(mix);
    }
    friend bool operator==(const Phaser&, const Phaser&) = default;
};

struct Distortion {
    float drive_db = 12, tone_hz = 5000, mix = 1;
    static void fields(auto& s, auto&& visit) {
        LUMORA_FIELD(drive_db);
        LUMORA_FIELD(tone_hz);
        LUMORA_FIELD(mix);
    }
    friend bool operator==(const Distortion&, const Distortion&) = default;
};

struct ChannelMixer {
    ChannelMixerMode mode = ChannelMixerMode::MixToMono;
    float width = 1;
    static void fields(auto& s, auto&& visit) {
        LUMORA_FIELD(mode);
        LUMORA_FIELD(width);
    }
    friend bool operator==(const ChannelMixer&, const ChannelMixer&) = default;
};

struct PitchShift {
    float semitones = 0, cents = 0;
    static void fields(auto& s, auto&& visit) {
        LUMORA_FIELD(semitones);
        LUMORA_FIELD(cents);
    }
    friend bool operator==(const PitchShift&, const PitchShift&) = default;
};

#undef LUMORA_FIELD

// The variants in declaration order; the index is the variant's position in the tag list.
using AudioEffect = std::variant<Gain, Invert, RemoveDc, Equalizer, GraphicEq, Filter, Compressor,
                                 Limiter, Gate, DeEsser, Leveler, HumRemoval, Reverb, Echo, Chorus,
                                 Flanger, Phaser, Distortion, ChannelMixer, PitchShift>;

// "gain", "invert", ..., "pitch_shift", in variant order.
std::string_view audio_effect_tag(const AudioEffect& effect);

// An object: "effect" with the tag first, then every field in declaration order; floats widened
// to double precision (null when not finite), counts as integers, the enumerations as their
// spellings.
base::JsonValue write_audio_effect(const AudioEffect& effect);

// An object whose "effect" key, wherever it stands, names the variant, or an array of the tag
// and then the field values in order. Absent fields take their defaults; keys that name no
// field are ignored. A number beyond the single-precision range is held at the largest finite
// float of its sign, so every effect read writes back in a form that reads again.
ReadResult<AudioEffect> read_audio_effect(const base::JsonValue& v);

}  // namespace document
