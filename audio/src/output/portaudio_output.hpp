#pragma once
// The PortAudio stream behind `open_audio_output`, and how PortAudio's failures become audio
// errors.

#include <expected>
#include <string_view>

#include "audio/output/audio_output.hpp"
#include "base/media_error.hpp"

namespace audio {

// What a PortAudio call reported: its error code and, for a host error, the host's own code
// (ALSA's negative errno) and text.
struct PortAudioFailure {
    int error = 0;
    long host_code = 0;
    std::string_view host_text;
};

// Unavailable or vanished devices are NoDevice, refused access PermissionDenied, a busy
// device Device with a text that says so; anything else Device with the host's text, else
// PortAudio's own.
base::AudioError portaudio_audio_error(const PortAudioFailure& failure);

// The device the request names (or the default output device), playing through PortAudio.
// NoDevice when the system offers no output device.
std::expected<AudioOutput, base::AudioError> open_portaudio_output(const OutputRequest& request);

}  // namespace audio
