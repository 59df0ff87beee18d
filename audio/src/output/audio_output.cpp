/*
 * Opens the output a request asks for, trying PortAudio first and falling back to a silent,
 * clock-paced output when there is no device. Either way the caller gets one `AudioOutput` holding
 * the engine, the shared status and the running stream. The clock and the capture reach only the
 * null output.
 */
#include "audio/output/audio_output.hpp"

#include <algorithm>
#include <atomic>

#include "base/log.hpp"
#include "portaudio_output.hpp"

namespace audio {

namespace {

constexpr std::uint32_t null_rate = 48000;
constexpr std::uint32_t null_buffer = 1024;

bool names_portaudio(const std::string& device) {
    return device.size() >= 10 &&
           std::equal(device.begin(), device.begin() + 10,
                      "portaudio:", [](char a, char b) { return std::tolower(a) == b; });
}

void say_null_output_once() {
    static std::atomic<bool> said{false};
    if (!said.exchange(true))
        base::log_record(spdlog::level::info, "audio",
                         "no audio device; playing to the null output");
}

AudioOutput open_null_output(const OutputRequest& request, std::shared_ptr<OutputClock> clock,
                             std::shared_ptr<OutputCapture> capture) {
    say_null_output_once();
    // A requested rate or buffer of 0 is raised to 1, which keeps the stream's period from
    // dividing by zero.
    const std::uint32_t rate = std::max<std::uint32_t>(request.sample_rate.value_or(null_rate), 1);
    const std::uint32_t buffer =
        std::max<std::uint32_t>(request.buffer_frames.value_or(null_buffer), 1);
    const std::uint64_t block = request.buffer_frames ? buffer : null_buffer;
    auto [engine, core] = AudioEngine::create(rate, block);
    auto status = std::make_shared<OutputStatus>();
    // The core goes to the stream and the engine to the caller, while `status` is shared so that
    // the caller can read what the stream's thread records.
    auto stream = std::make_unique<NullOutput>(std::move(core), status, rate, buffer,
                                               clock ? std::move(clock) : monotonic_output_clock(),
                                               std::move(capture));
    return AudioOutput{.device = "null",
                       .channels = 2,
                       .sample_rate = rate,
                       .buffer_frames = buffer,
                       .status = std::move(status),
                       .engine = std::move(engine),
                       .stream = std::move(stream)};
}

}  // namespace

std::expected<AudioOutput, base::AudioError> open_audio_output(
    const OutputRequest& request, std::shared_ptr<OutputClock> clock,
    std::shared_ptr<OutputCapture> capture) {
    // An empty optional also differs from "null", so a request without a device tries PortAudio.
    if (request.device != "null") {
        auto opened = open_portaudio_output(request);
        const bool explicit_request = request.device && names_portaudio(*request.device);
        // Only a missing device leads to the null output. A busy or forbidden device is reported,
        // and so is any failure when the request began with "portaudio:".
        if (opened || explicit_request || opened.error().kind() != base::AudioErrorKind::NoDevice)
            return opened;
    }
    return open_null_output(request, std::move(clock), std::move(capture));
}

}  // namespace audio
