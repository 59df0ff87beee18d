/*
 * Fills a session description piece by piece and maps document track roles to session roles. Lists
 * and their items are held shared, so each addition goes through document::make_mut before it
 * changes a list.
 */
#include "audio/session/audio_session.hpp"

#include <cassert>

namespace audio {

SessionRole session_role(document::TrackRole role) {
    switch (role) {
        case document::TrackRole::Dialogue:
            return SessionRole::Dialogue;
        case document::TrackRole::Music:
            return SessionRole::Music;
        case document::TrackRole::Effects:
            return SessionRole::Effects;
        case document::TrackRole::Ambience:
            return SessionRole::Ambience;
        // There is no default case, so a compiler that checks enum switches can point out a role
        // added later. None leaves the switch for the return below.
        case document::TrackRole::None:
            break;
    }
    return SessionRole::None;
}

AudioSession AudioSession::make(std::uint32_t sample_rate) {
    AudioSession s;
    s.sample_rate = sample_rate;
    return s;
}

namespace {

template <class T>
void append(document::SharedList<T>& list, T value) {
    document::make_mut(list).push_back(document::share(std::move(value)));
}

}  // namespace

void AudioSession::add_track(SessionTrack track) {
    append(tracks, std::move(track));
}
void AudioSession::add_bus(SessionBus bus) {
    append(buses, std::move(bus));
}
void AudioSession::add_media(MediaEntry entry) {
    append(media, std::move(entry));
}
void AudioSession::add_marker(SessionMarker marker) {
    append(markers, std::move(marker));
}

// The track must have been added before, as track_index counts in order of addition. Both the list
// and the track are shared, so each needs its own make_mut before the clip goes in.
void AudioSession::add_clip(std::size_t track_index, SessionClip clip) {
    auto& list = document::make_mut(tracks);
    assert(track_index < list.size());
    append(document::make_mut(list[track_index]).clips, std::move(clip));
}

}  // namespace audio
