#pragma once
// Opening the sound output: the engine made for the stream's rate and block size, its core
// handed to the stream, which is already playing when this returns. The stream is PortAudio's
// (ALSA's default device reaches PulseAudio or PipeWire). Without a PortAudio output device,
// or with the device "null", it is our null output (stereo F32 at 48000 Hz with 1024-frame
// buffers unless the request says otherwise).

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "audio/engine/audio_engine.hpp"
#include "audio/output/null_output.hpp"
#include "base/media_error.hpp"

namespace audio {

struct OutputRequest {
    std::optional<std::string> device;  // "portaudio:<host API>/<device name>", or "null"
    std::optional<std::uint32_t> sample_rate;
    std::optional<std::uint32_t> buffer_frames;
};

struct AudioOutput {
    std::string device;
    std::uint16_t channels = 2;
    std::uint32_t sample_rate = 48000;
    std::uint32_t buffer_frames = 1024;
    std::shared_ptr<OutputStatus> status;
    AudioEngine engine;
    std::unique_ptr<OutputStream> stream;  // dropping it stops and joins the stream
};

// A "portaudio:<host API>/<device name>" device names one PortAudio device (the host API without
// regard to letter case, the name byte for byte); another text, or a name no device has, takes
// the default output device. NoDevice for an explicit PortAudio request when the system has no
// output device; an implicit request then plays to the null output instead. `clock` drives the
// null output (the monotonic clock when none is given), `capture` keeps what it played.
std::expected<AudioOutput, base::AudioError> open_audio_output(
    const OutputRequest& request, std::shared_ptr<OutputClock> clock = nullptr,
    std::shared_ptr<OutputCapture> capture = nullptr);

}  // namespace audio
