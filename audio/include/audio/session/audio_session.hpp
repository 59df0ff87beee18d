#pragma once
// The plain description of what the audio engine plays: tracks with their clips, buses, sends,
// effect racks, levels with their automation, the master strip and the media the clips use.
// Every frame count is a whole number of frames at the description's own sample rate; levels
// are in dB, pans from -1 (left) to 1 (right). `build_audio_session` checks and compiles it and
// never changes it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "audio/automation.hpp"
#include "document/audio_effect.hpp"
#include "document/shared.hpp"
#include "document/track.hpp"

namespace audio {

// Dialogue tracks drive the ducking of the others.
enum class SessionRole : std::uint8_t {
    Dialogue = 0,
    Music = 1,
    Effects = 2,
    Ambience = 3,
    None = 4
};

// The document's role of a track (none, dialogue, music, effects, ambience) in the engine's
// order.
SessionRole session_role(document::TrackRole role);

// The level part of a strip. A lane with points replaces its constant.
struct StripLevels {
    std::vector<AutomationPoint> volume_lane;  // dB, each -144 ... 24
    std::vector<AutomationPoint> pan_lane;     // each -1 ... 1
    float volume_db = 0;                       // -144 ... 24
    float pan = 0;                             // -1 ... 1
};

// A copy of part of a strip's signal to a bus.
struct SessionSend {
    std::uint64_t bus = 0;                    // identifier of the target bus
    float level_db = 0;                       // -144 ... 24
    std::vector<AutomationPoint> level_lane;  // dB, each -144 ... 24
    bool pre_fader = false;
};

// The fade-in gain at t in 0 ... 1; a fade-out is the same shape mirrored.
enum class FadeCurve : std::uint8_t {
    Linear = 0,   // t
    Sine = 1,     // sin(t pi / 2), equal power
    EaseOut = 2,  // 1 - (1 - t)^3
    EaseIn = 3,   // t^3
    SCurve = 4,   // 0.5 - 0.5 cos(pi t)
};

struct Fade {
    std::uint64_t frames = 0;
    FadeCurve curve = FadeCurve::Linear;
};

// One stretch of sound on a track.
struct SessionClip {
    std::uint64_t id = 0;
    std::string name;  // at most 1000 characters
    Fade fade_in;
    Fade fade_out;
    std::uint64_t media = 0;          // the media entry, and the sound of the source table
    std::uint64_t start = 0;          // timeline frame of the first frame
    std::uint64_t source_offset = 0;  // first frame of the sound that plays, before any stretch
    std::uint64_t length = 0;         // timeline frames; 0 is ignored
    double stretch = 1;               // output length / source length, 0.1 ... 10
    float gain_db = 0;                // -144 ... 24; -144 and below is silence
    float pitch = 0;                  // semitones, -36 ... 36
    bool muted = false;               // left out of the compiled graph
};

// One slot of a rack. Each lane moves the setting whose parameter id is its key.
struct SessionEffect {
    document::AudioEffect settings;
    std::map<std::uint64_t, std::vector<AutomationPoint>> automation;
    bool enabled = true;  // a disabled slot passes its input through and adds no latency
};

struct SessionTrack {
    std::uint64_t id = 0;
    std::string name;                     // at most 1000 characters
    std::uint64_t channels = 2;           // 1 or 2: the width of the signal path and of the rack
    std::optional<std::uint64_t> output;  // a bus identifier; none feeds the master
    StripLevels levels;
    bool muted = false;
    bool solo = false;
    std::uint8_t pan_law = 0;
    std::vector<SessionSend> sends;      // at most 16
    std::vector<SessionEffect> effects;  // at most 32, processed in order
    std::optional<float> ducking;        // dB, 0 ... 60, while dialogue sounds
    SessionRole role = SessionRole::None;
    document::SharedList<SessionClip> clips = document::share_list<SessionClip>();
};

// Always stereo.
struct SessionBus {
    std::uint64_t id = 0;
    std::string name;
    std::optional<std::uint64_t> output;  // a bus identifier; none feeds the master
    StripLevels levels;
    bool muted = false;
    bool solo = false;
    std::uint8_t pan_law = 0;
    std::vector<SessionSend> sends;      // at most 16
    std::vector<SessionEffect> effects;  // at most 32
};

// One sound that clips refer to; the build reads only the identifier, the sound itself comes
// in the source table.
struct MediaEntry {
    std::uint64_t id = 0;
    std::string path;  // empty in the descriptions the collection makes
    std::uint32_t sample_rate = 0;
    std::uint64_t channels = 0;
};

// Carried and counted, never read by the engine.
struct SessionMarker {
    std::string name;
    std::string comment;
};

struct MasterStrip {
    StripLevels levels;
    bool muted = false;
    bool solo = false;
    std::uint8_t pan_law = 0;
};

// Integrated target in LUFS (-60 ... 0) and true-peak ceiling in dBTP (-12 ... 0); only checked.
struct LoudnessTarget {
    double integrated = -23;
    double true_peak = -1;
};

struct AudioSession {
    std::uint32_t sample_rate = 48000;  // 1000 ... 768000 Hz
    std::uint64_t next_id = 1;
    MasterStrip master;
    std::vector<SessionEffect> master_effects;  // at most 32
    std::optional<LoudnessTarget> loudness_target;
    document::SharedList<SessionTrack> tracks = document::share_list<SessionTrack>();
    document::SharedList<SessionBus> buses = document::share_list<SessionBus>();
    document::SharedList<MediaEntry> media = document::share_list<MediaEntry>();
    document::SharedList<SessionMarker> markers = document::share_list<SessionMarker>();

    // Empty: no tracks, buses, media or markers, the master at 0 dB and centre, no target.
    static AudioSession make(std::uint32_t sample_rate);

    // Each makes its list unique (copying it when shared) and appends the record.
    void add_track(SessionTrack track);
    void add_bus(SessionBus bus);
    void add_media(MediaEntry entry);
    void add_marker(SessionMarker marker);
    // Appends to the track at `track_index` (which must exist), copying what is shared.
    void add_clip(std::size_t track_index, SessionClip clip);
};

}  // namespace audio
