/*
 * Checks finished settings before an export and returns the first broken rule as an Invalid error
 * with its message. The length comes first, then the picture, the sound, and last whether the
 * sources match the settings.
 */
#include <string>

#include "media/movie_writer_settings.hpp"

namespace media {
namespace {

// Odd sides are refused, not rounded: 1080 passes and 1081 does not.
bool encodable_side(std::uint32_t side) { return side >= 16 && side <= 8192 && side % 2 == 0; }

std::expected<void, base::MediaError> refuse(std::string detail) {
    return std::unexpected(base::MediaError::invalid(std::move(detail)));
}

}  // namespace

std::expected<void, base::MediaError> check_movie_settings(const MovieWriterSettings& s,
                                                           bool has_picture_source,
                                                           bool has_sound_source) {
    const bool picture = s.video != VideoMode::None;
    const bool sound = s.sound.has_value();
    if (s.duration.num < 1) return refuse("the export has no length");
    // Size, codec and quality are looked at only when there is a picture, so a sound-only export
    // may leave them at any value.
    if (picture) {
        if (!encodable_side(s.width) || !encodable_side(s.height))
            return refuse(std::to_string(s.width) + " x " + std::to_string(s.height) +
                          " cannot be encoded (even sizes from 16 to 8192)");
        if (s.container == ExportContainer::M4a) return refuse("an M4A file holds sound only");
        if (s.container == ExportContainer::Mpeg4 && is_prores(s.codec))
            return refuse("ProRes goes in a MOV file");
        // Written so that a NaN breaks the rule.
        if (!(s.quality >= 0.0f && s.quality <= 1.0f) || !(s.key_frame_interval > 0.0f))
            return refuse("quality or keyframe interval out of range");
    } else if (!sound) {
        return refuse("the export has neither picture nor sound");
    }
    if (sound) {
        if (s.channels < 1 || s.channels > 8 || s.sample_rate < 8000 || s.sample_rate > 192000)
            return refuse("the sound format cannot be encoded");
        // PCM is accepted in QuickTime alone; MPEG-4 and M4A are both refused.
        if (std::holds_alternative<PcmSound>(*s.sound) && s.container != ExportContainer::QuickTime)
            return refuse("uncompressed sound goes in a MOV file");
    }
    // The match is required both ways: a source without picture settings is refused just like
    // settings without a source.
    if (has_picture_source != picture)
        return refuse("the settings and the sources disagree about the picture");
    if (has_sound_source != sound)
        return refuse("the settings and the sources disagree about the sound");
    return {};
}

}  // namespace media
