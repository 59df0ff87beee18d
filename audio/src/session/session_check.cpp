/*
 * Checks a session and stops at the first problem, reported as Damaged for values out of range or
 * references to something missing, and as Limit for too much of something. SessionChecker gathers
 * the bus and media ids first, since tracks, clips and sends are tested against them, then walks
 * tracks, buses and master while adding up clips and automation points. The order of the buses is
 * worked out last.
 */
#include "audio/session/session_check.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_set>

#include "audio/audio_limits.hpp"
#include "audio/effects/effect_params.hpp"
#include "audio/session/bus_order.hpp"

namespace audio {
namespace {

using base::AudioError;
using base::AudioErrorKind;
using Check = std::expected<void, AudioError>;

std::unexpected<AudioError> fault(AudioErrorKind kind, std::string text) {
    return std::unexpected(AudioError::with_detail(kind, std::move(text)));
}
std::unexpected<AudioError> damaged(std::string text) {
    return fault(AudioErrorKind::Damaged, std::move(text));
}
std::unexpected<AudioError> too_many(std::string_view what) {
    return fault(AudioErrorKind::Limit, "too many " + std::string(what));
}

// Inclusive; false for a value that is not a number.
bool within(double v, double lo, double hi) {
    return v >= lo && v <= hi;
}

// An empty lane passes; a single NaN fails the whole lane.
bool lane_within(const std::vector<AutomationPoint>& lane, double lo, double hi) {
    for (const AutomationPoint& p : lane)
        if (!within(p.value, lo, hi)) return false;
    return true;
}

// Code points of UTF-8 text.
std::uint64_t characters(std::string_view text) {
    // Bytes of the form 10xxxxxx continue a character and are skipped, so the two bytes C3 A9
    // count once.
    std::uint64_t n = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// Bounds for clip gain, send levels and strip volumes alike.
constexpr double kMinDb = -144;
constexpr double kMaxDb = 24;

// Meant for one run: the id sets and totals start empty and build up as it goes.
class SessionChecker {
  public:
    explicit SessionChecker(const AudioSession& s) : s_(s) {}

    Check run() {
        // The format check wants a channel count, so it is given 1 here; each track's own count is
        // tested in check_track.
        if (auto r = check_audio_format(AudioLimits{}, s_.sample_rate, 1); !r) return r;
        if (s_.tracks->size() > SessionLimits::tracks) return too_many("tracks");
        if (s_.buses->size() > SessionLimits::buses) return too_many("buses");
        if (s_.media->size() > SessionLimits::media) return too_many("media files");
        if (s_.markers->size() > SessionLimits::markers) return too_many("markers");
        std::unordered_set<std::uint64_t> bus_ids;
        for (const auto& bus : *s_.buses) {
            if (!bus_ids.insert(bus->id).second) return damaged("two buses share an id");
        }
        // Points at a local of run, so check_track and check_rack_and_sends may be called only
        // between here and the return of run.
        bus_ids_ = &bus_ids;
        for (const auto& entry : *s_.media) media_ids_.insert(entry->id);

        std::unordered_set<std::uint64_t> track_ids;
        for (const auto& track : *s_.tracks) {
            if (!track_ids.insert(track->id).second) return damaged("two tracks share an id");
            if (auto r = check_track(*track); !r) return r;
        }
        for (const auto& bus : *s_.buses) {
            if (auto r = check_rack_and_sends(bus->effects, bus->sends); !r) return r;
            if (auto r = check_levels(bus->levels); !r) return r;
            count_lanes(bus->levels);
            if (bus->output && !bus_ids.contains(*bus->output))
                return damaged("a bus goes to a missing bus");
        }
        // The master has no sends, so it passes an empty list and gets the same rack checks as
        // tracks and buses.
        if (auto r = check_rack_and_sends(s_.master_effects, {}); !r) return r;
        if (auto r = check_levels(s_.master.levels); !r) return r;
        if (const auto& t = s_.loudness_target;
            t && (!within(t->integrated, -60, 0) || !within(t->true_peak, -12, 0)))
            return damaged("loudness target out of range");
        count_lanes(s_.master.levels);
        // Tested once, after tracks, buses and master have all been counted, since the limit is
        // for the whole session.
        if (points_ > SessionLimits::automation_points) return too_many("automation points");
        // By now the bus ids are known to be unique, and each output and send names an existing
        // bus.
        if (auto order = order_buses(*s_.buses); !order) return std::unexpected(order.error());
        return {};
    }

  private:
    Check check_track(const SessionTrack& track) {
        if (track.channels != 1 && track.channels != 2) return damaged("tracks are mono or stereo");
        if (characters(track.name) > SessionLimits::name_characters)
            return fault(AudioErrorKind::Limit, "track name too long");
        if (track.output && !bus_ids_->contains(*track.output))
            return damaged("a track goes to a missing bus");
        if (auto r = check_rack_and_sends(track.effects, track.sends); !r) return r;
        if (auto r = check_levels(track.levels); !r) return r;
        if (track.ducking && !within(*track.ducking, 0, 60)) return damaged("ducking out of range");
        count_lanes(track.levels);
        // The total runs across tracks and is tested before this track's clips are walked.
        clips_ += track.clips->size();
        if (clips_ > SessionLimits::clips) return too_many("clips");
        for (const auto& clip : *track.clips) {
            if (!media_ids_.contains(clip->media))
                return damaged("a clip uses a missing media entry");
            if (!clip_stretch_in_range(clip->stretch, clip->pitch))
                return damaged("clip stretch or pitch out of range");
            if (!within(clip->gain_db, kMinDb, kMaxDb)) return damaged("clip gain out of range");
            // Subtracting from the maximum avoids a sum that could wrap: with start 10 below the
            // maximum, a length of 10 passes and 11 fails.
            if (clip->length > std::numeric_limits<std::uint64_t>::max() - clip->start ||
                characters(clip->name) > SessionLimits::name_characters)
                return damaged("clip out of range");
        }
        return {};
    }

    Check check_rack_and_sends(const std::vector<SessionEffect>& rack,
                               const std::vector<SessionSend>& sends) {
        if (rack.size() > SessionLimits::effects_per_rack) return too_many("effects in one rack");
        if (sends.size() > SessionLimits::sends_per_strip) return too_many("sends");
        for (const SessionSend& send : sends) {
            if (!bus_ids_->contains(send.bus)) return damaged("a send goes to a missing bus");
            if (!within(send.level_db, kMinDb, kMaxDb) ||
                !lane_within(send.level_lane, kMinDb, kMaxDb))
                return damaged("send level out of range");
            points_ += send.level_lane.size();
        }
        for (const SessionEffect& effect : rack) {
            if (!effect_settings_in_range(effect.settings))
                return damaged("effect setting out of range");
            // Automation values only need to be finite here, while the effect's fixed settings are
            // held to their ranges.
            for (const auto& [param, lane] : effect.automation) {
                for (const AutomationPoint& p : lane)
                    if (!std::isfinite(p.value)) return damaged("effect setting out of range");
                points_ += lane.size();
            }
        }
        return {};
    }

    // A lane is held to the same range as the fixed value it belongs to.
    static Check check_levels(const StripLevels& levels) {
        if (!within(levels.volume_db, kMinDb, kMaxDb) || !within(levels.pan, -1, 1) ||
            !lane_within(levels.volume_lane, kMinDb, kMaxDb) ||
            !lane_within(levels.pan_lane, -1, 1))
            return damaged("volume or pan out of range");
        return {};
    }

    void count_lanes(const StripLevels& levels) {
        points_ += levels.volume_lane.size() + levels.pan_lane.size();
    }

    const AudioSession& s_;
    const std::unordered_set<std::uint64_t>* bus_ids_ = nullptr;
    std::unordered_set<std::uint64_t> media_ids_;
    std::uint64_t clips_ = 0;
    std::uint64_t points_ = 0;
};

}  // namespace

// The ends are included, so a stretch of 0.1 or 10 passes; NaN in either argument fails.
bool clip_stretch_in_range(double stretch, float pitch) {
    return within(stretch, 0.1, 10) && within(pitch, -36, 36);
}

Check check_audio_session(const AudioSession& session) {
    return SessionChecker(session).run();
}

}  // namespace audio
