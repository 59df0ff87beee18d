/*
 * Opens a PortAudio output stream and feeds it from the engine. The opening resolves the device,
 * probes which formats and channel counts it takes, lets `choose_stream` pick one, and builds the
 * engine to suit before the stream starts. From then on PortAudio's thread calls `data_callback`,
 * which renders floats straight into the device buffer or through a scratch buffer for integer
 * formats. Latency, xruns and loss of the device travel back through the atomics of the shared
 * `OutputStatus`. Each stream holds its own reference to the initialised library, which must
 * outlast it.
 */
#include "portaudio_output.hpp"

#include <alsa/asoundlib.h>
#include <fmt/format.h>
#include <jack/jack.h>
#include <portaudio.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "audio/output/stream_format.hpp"
#include "base/log.hpp"

namespace audio {

namespace {

constexpr std::uint64_t default_block = 1024;
// The largest piece, in frames, that the integer formats render at once; longer device buffers are
// split.
constexpr std::uint64_t scratch_frames = 4096;
constexpr std::string_view busy_text =
    "The requested device is temporarily busy. Another application or stream may be using it.";

void ignore_alsa_message(const char*, int, const char*, int, const char*, ...) {}

// ALSA and JACK report every absent card or server on standard error while PortAudio lists
// devices; those are not ours to print.
void silence_library_chatter() {
    static std::once_flag once;
    std::call_once(once, [] {
        snd_lib_error_set_handler(ignore_alsa_message);
        jack_set_error_function([](const char*) {});
        jack_set_info_function([](const char*) {});
    });
}

// One lock for the whole process, since PortAudio's start and termination aren't thread-safe. As a
// local static it is built on first use.
std::mutex& library_mutex() {
    static std::mutex mutex;
    return mutex;
}

// Must be called straight after the failing call, because PortAudio keeps only the last host
// error. The host's code and text are read only for `paUnanticipatedHostError`; otherwise they
// stay 0 and empty.
PortAudioFailure failure_of(PaError error) {
    PortAudioFailure failure{.error = error, .host_code = 0, .host_text = {}};
    if (error == paUnanticipatedHostError) {
        if (const PaHostErrorInfo* info = Pa_GetLastHostErrorInfo()) {
            failure.host_code = info->errorCode;
            failure.host_text = info->errorText ? info->errorText : "";
        }
    }
    return failure;
}

// One initialisation of the library, kept by every stream opened under it.
class PortAudioLibrary {
  public:
    static std::expected<std::shared_ptr<PortAudioLibrary>, base::AudioError> open() {
        // The handlers have to be in place before `Pa_Initialize`, which is when PortAudio looks
        // through the devices.
        silence_library_chatter();
        std::lock_guard lock(library_mutex());
        if (const PaError error = Pa_Initialize(); error != paNoError)
            return std::unexpected(portaudio_audio_error(failure_of(error)));
        // PortAudio counts its initialisations, so each success needs exactly one `Pa_Terminate`.
        // The object exists only after a success, and its destructor makes that call. The private
        // constructor rules out `make_shared`.
        return std::shared_ptr<PortAudioLibrary>(new PortAudioLibrary);
    }
    ~PortAudioLibrary() {
        std::lock_guard lock(library_mutex());
        Pa_Terminate();
    }
    PortAudioLibrary(const PortAudioLibrary&) = delete;
    PortAudioLibrary& operator=(const PortAudioLibrary&) = delete;

  private:
    PortAudioLibrary() = default;
};

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Writes the form that `named_device` reads, so the name reported for an open stream can be used
// in a later request. The index must be valid, as the device info is used unchecked.
std::string device_text(PaDeviceIndex index) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(index);
    return fmt::format("portaudio:{}/{}", Pa_GetHostApiInfo(info->hostApi)->name, info->name);
}

// "portaudio:<host API>/<device name>": the host API without regard to case, the name exactly.
PaDeviceIndex named_device(std::string_view text) {
    constexpr std::string_view prefix = "portaudio:";
    if (text.size() < prefix.size() || !equal_ignoring_case(text.substr(0, prefix.size()), prefix))
        return paNoDevice;
    text.remove_prefix(prefix.size());
    // The first slash divides the text, so a device name may hold more of them:
    // "portaudio:ALSA/a/b" gives host "ALSA" and name "a/b".
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) return paNoDevice;
    const std::string_view host = text.substr(0, slash);
    const std::string_view name = text.substr(slash + 1);
    // A negative count, PortAudio's way of reporting an error, skips the loop and ends in
    // `paNoDevice`. Devices without outputs are passed over, and of several equal names the first
    // wins.
    for (PaDeviceIndex i = 0, n = Pa_GetDeviceCount(); i < n; ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (info->maxOutputChannels > 0 && name == info->name &&
            equal_ignoring_case(host, Pa_GetHostApiInfo(info->hostApi)->name))
            return i;
    }
    return paNoDevice;
}

PaSampleFormat portaudio_format(StreamSampleFormat format) {
    switch (format) {
        case StreamSampleFormat::F32:
            return paFloat32;
        case StreamSampleFormat::I32:
            return paInt32;
        case StreamSampleFormat::I16:
            return paInt16;
    }
    return paFloat32;
}

PaStreamParameters output_parameters(PaDeviceIndex device, int channels,
                                     StreamSampleFormat format) {
    return {.device = device,
            .channelCount = channels,
            .sampleFormat = portaudio_format(format),
            // Playback, not live monitoring: the high latency rides out a busy machine, and the
            // clock takes whatever latency the stream reports off what is heard.
            .suggestedLatency = Pa_GetDeviceInfo(device)->defaultHighOutputLatency,
            .hostApiSpecificStreamInfo = nullptr};
}

// PortAudio lists no configuration ranges: each format is probed at the rate with the device's
// most channels, one and two, and every accepted one is a range of that rate and any buffer.
// Two comes last so that it wins the tie with a wider layout: ALSA's "pulse" and "default"
// devices offer 32 channels, which PulseAudio takes as auxiliary ones nobody hears.
std::vector<ConfigRange> probed_ranges(PaDeviceIndex device, std::uint32_t rate) {
    const int most = Pa_GetDeviceInfo(device)->maxOutputChannels;
    // The test below keeps the list free of repeats and within what the device offers: 32 channels
    // give 32, 1, 2; two give 2, 1; one gives just 1.
    std::vector<int> counts{most};
    for (const int c : {1, 2})
        if (c < most) counts.push_back(c);
    std::vector<ConfigRange> ranges;
    for (const StreamSampleFormat format :
         {StreamSampleFormat::F32, StreamSampleFormat::I32, StreamSampleFormat::I16})
        for (const int channels : counts) {
            const PaStreamParameters parameters = output_parameters(device, channels, format);
            // Rejected combinations are left out, so the list is empty when the device takes none
            // of them at this rate.
            if (Pa_IsFormatSupported(nullptr, &parameters, rate) == paFormatIsSupported)
                ranges.push_back({.channels = std::uint16_t(channels),
                                  .min_rate = rate,
                                  .max_rate = rate,
                                  .buffer_frames = std::nullopt,
                                  .format = format});
        }
    return ranges;
}

// What the device thread owns: the engine's real-time half and the integer formats' scratch.
struct CallbackState {
    EngineCore core;
    std::shared_ptr<OutputStatus> status;
    std::uint64_t channels;
    StreamSampleFormat format;
    // Interleaved floats, sized before the stream starts so that the callback needn't allocate. It
    // stays empty for F32, which renders directly into the device buffer.
    std::vector<float> scratch;
    // Tells `finished_callback` that the end of the stream was asked for.
    std::atomic<bool> closing{false};
};

// Renders and converts in pieces no larger than the scratch. Stereo has 8192 floats of it, so
// 10000 frames, or 20000 samples, go through as 8192, 8192 and 3616. The scratch must not be
// empty, or `done` would never advance, and its size must be a multiple of the channel count so
// that no piece splits a frame.
template <typename Sample, void (*Convert)(std::span<const float>, std::span<Sample>)>
void render_converted(CallbackState& state, Sample* out, std::uint64_t samples) {
    const std::uint64_t chunk = state.scratch.size();
    for (std::uint64_t done = 0; done < samples; done += chunk) {
        const std::uint64_t n = std::min(chunk, samples - done);
        const std::span<float> floats(state.scratch.data(), n);
        audio_render_callback(state.core, floats, state.channels);
        Convert(floats, std::span<Sample>(out + done, n));
    }
}

// Runs on PortAudio's thread against a deadline, so it takes no lock itself and reports only
// through relaxed atomics. `user` is the `CallbackState` handed to `Pa_OpenStream`, which the
// stream object keeps alive until it has closed.
int data_callback(const void*, void* output, unsigned long frames,
                  const PaStreamCallbackTimeInfo* time, PaStreamCallbackFlags flags, void* user) {
    auto& state = *static_cast<CallbackState*>(user);
    // How far ahead of now the first frame of this buffer will be heard, in seconds.
    const double ahead = time ? time->outputBufferDacTime - time->currentTime : 0.0;
    // A lead of 0.5 s is stored as 500,000,000 ns. Zero, negative and NaN leads become 0, and the
    // cap of 1.8e19 lies just under 2^64, so the conversion can't overflow.
    state.status->latency_ns.store(ahead > 0 ? std::uint64_t(std::min(ahead * 1e9, 1.8e19)) : 0,
                                   std::memory_order_relaxed);
    // Counts at most one xrun per callback, even when both flags are set.
    if (flags & (paOutputUnderflow | paOutputOverflow))
        state.status->xruns.fetch_add(1, std::memory_order_relaxed);
    // Samples are counted over all channels: 512 stereo frames are 1024 samples.
    const std::uint64_t samples = std::uint64_t(frames) * state.channels;
    switch (state.format) {
        case StreamSampleFormat::F32:
            audio_render_callback(state.core, {static_cast<float*>(output), samples},
                                  state.channels);
            break;
        case StreamSampleFormat::I32:
            render_converted<std::int32_t, convert_to_i32>(
                state, static_cast<std::int32_t*>(output), samples);
            break;
        case StreamSampleFormat::I16:
            render_converted<std::int16_t, convert_to_i16>(
                state, static_cast<std::int16_t*>(output), samples);
            break;
    }
    // The callback never ends the stream itself, which is what lets `finished_callback` read an
    // unrequested finish as a loss.
    return paContinue;
}

// A stream that finishes without being asked has lost its device.
void finished_callback(void* user) {
    auto& state = *static_cast<CallbackState*>(user);
    if (!state.closing.load(std::memory_order_relaxed))
        state.status->lost.store(true, std::memory_order_relaxed);
}

void log_stream_error(PaError error) {
    base::log_record(
        spdlog::level::warn, "audio",
        fmt::format("audio stream: {}", portaudio_audio_error(failure_of(error)).detail()));
}

// Owns an open stream and what its callback uses. The destructor body closes the stream while both
// members are still alive; then `state_` goes, and `library_` last, since members are destroyed in
// reverse order. Reordering the two would let PortAudio terminate before the state is released.
class PortAudioStream final : public OutputStream {
  public:
    PortAudioStream(std::shared_ptr<PortAudioLibrary> library, std::unique_ptr<CallbackState> state)
        : library_(std::move(library)), state_(std::move(state)) {}
    ~PortAudioStream() override {
        // Null when the stream was never opened, so there is nothing to stop or close.
        if (stream_ == nullptr) return;
        // Set before the stop, because stopping makes PortAudio call `finished_callback`, which
        // would otherwise record a lost device.
        state_->closing.store(true, std::memory_order_relaxed);
        if (const PaError error = Pa_StopStream(stream_); error != paNoError)
            log_stream_error(error);
        // Closed even if the stop failed. A destructor can't return an error, so both are only
        // logged.
        if (const PaError error = Pa_CloseStream(stream_); error != paNoError)
            log_stream_error(error);
    }
    PortAudioStream(const PortAudioStream&) = delete;
    PortAudioStream& operator=(const PortAudioStream&) = delete;

    // Opens and starts the stream, after which callbacks may arrive at any moment, even before
    // this returns. The state must therefore be complete by now. Meant to be called once per
    // object.
    std::expected<void, base::AudioError> open(const PaStreamParameters& parameters,
                                               std::uint32_t rate,
                                               std::optional<std::uint32_t> buffer) {
        PaError error = Pa_OpenStream(&stream_, nullptr, &parameters, rate,
                                      buffer ? *buffer : paFramesPerBufferUnspecified,
                                      paClipOff | paDitherOff, data_callback, state_.get());
        if (error != paNoError) {
            // Keeps the destructor from stopping and closing a stream that didn't open.
            stream_ = nullptr;
            return std::unexpected(portaudio_audio_error(failure_of(error)));
        }
        // PortAudio accepts this callback only while the stream is stopped, so it goes between
        // opening and starting. If either step fails, `stream_` stays set and the destructor
        // closes it.
        error = Pa_SetStreamFinishedCallback(stream_, finished_callback);
        if (error == paNoError) error = Pa_StartStream(stream_);
        if (error != paNoError) return std::unexpected(portaudio_audio_error(failure_of(error)));
        return {};
    }

    void check_running() override {
        // PortAudio answers 1 for active, 0 for inactive and a negative value for an error; both
        // of the latter count as a lost device. This catches an end that `finished_callback`
        // didn't report.
        if (stream_ != nullptr && Pa_IsStreamActive(stream_) != 1)
            state_->status->lost.store(true, std::memory_order_relaxed);
    }

  private:
    std::shared_ptr<PortAudioLibrary> library_;
    std::unique_ptr<CallbackState> state_;
    PaStream* stream_ = nullptr;
};

}  // namespace

// Sorts a PortAudio failure into the error kinds callers act on; `open_audio_output`, for one,
// falls back only on the no-device kind.
base::AudioError portaudio_audio_error(const PortAudioFailure& failure) {
    using base::AudioErrorKind;
    switch (failure.error) {
        case paDeviceUnavailable:
        case paInvalidDevice:
        case paNoDevice:
            return base::AudioError::no_device();
        case paUnanticipatedHostError:
            // ALSA reports errors as negated errno values, so the sign is turned back before
            // comparing: a host code of -EBUSY matches `EBUSY`.
            switch (-failure.host_code) {
                case EACCES:
                case EPERM:
                    return base::AudioError::permission_denied();
                case ENODEV:
                case ENOENT:
                case ENXIO:
                    return base::AudioError::no_device();
                case EBUSY:
                    return base::AudioError::with_detail(AudioErrorKind::Device,
                                                         std::string(busy_text));
            }
            // For any other host code the host's own text is preferred, and PortAudio's general
            // message serves when there is none.
            if (!failure.host_text.empty())
                return base::AudioError::with_detail(AudioErrorKind::Device,
                                                     std::string(failure.host_text));
            break;
    }
    return base::AudioError::with_detail(AudioErrorKind::Device, Pa_GetErrorText(failure.error));
}

// Each early return undoes what was done so far through destructors: the library is released, and
// a stream that opened but didn't start is closed.
std::expected<AudioOutput, base::AudioError> open_portaudio_output(const OutputRequest& request) {
    auto library = PortAudioLibrary::open();
    if (!library) return std::unexpected(library.error());
    PaDeviceIndex device = request.device ? named_device(*request.device) : paNoDevice;
    // Reached without a requested device and also when the requested one isn't found, so either
    // case lands on the system's default output.
    if (device == paNoDevice) device = Pa_GetDefaultOutputDevice();
    if (device == paNoDevice) return std::unexpected(base::AudioError::no_device());

    const double default_rate = Pa_GetDeviceInfo(device)->defaultSampleRate;
    // The device's rate is cut to whole hertz, 44100.7 becoming 44100. Non-finite values become 0
    // and the rest are clamped, because converting a double outside the integer's range is
    // undefined. This is evaluated even when the request names a rate.
    const std::uint32_t rate = request.sample_rate.value_or(
        std::uint32_t(std::clamp(std::isfinite(default_rate) ? std::trunc(default_rate) : 0.0, 0.0,
                                 double(std::numeric_limits<std::uint32_t>::max()))));
    const std::vector<ConfigRange> ranges = probed_ranges(device, rate);
    auto choice = choose_stream(ranges, rate, request.buffer_frames);
    if (!choice) return std::unexpected(choice.error());

    const std::uint16_t channels = choice->range.channels;
    // The engine is made only now because its block size comes from the chosen configuration.
    auto [engine, core] = AudioEngine::create(rate, choice->block_frames);
    auto status = std::make_shared<OutputStatus>();
    // Built in place with `new`, since the atomic member makes the struct impossible to move.
    // Integer formats get 4096 frames of scratch, which is 8192 floats in stereo.
    auto state = std::unique_ptr<CallbackState>(
        new CallbackState{.core = std::move(core),
                          .status = status,
                          .channels = channels,
                          .format = choice->range.format,
                          .scratch = choice->range.format == StreamSampleFormat::F32
                                         ? std::vector<float>{}
                                         : std::vector<float>(channels * scratch_frames, 0.0f)});
    // The stream takes over the library reference, so PortAudio stays initialised for as long as
    // the stream lives.
    auto stream = std::make_unique<PortAudioStream>(std::move(*library), std::move(state));
    if (auto opened = stream->open(output_parameters(device, channels, choice->range.format), rate,
                                   choice->buffer_frames);
        !opened)
        return std::unexpected(opened.error());
    // `device_text` still needs the library, which `stream` holds; the fields are initialised in
    // order, so the stream is moved out last.
    return AudioOutput{.device = device_text(device),
                       .channels = channels,
                       .sample_rate = rate,
                       .buffer_frames = choice->buffer_frames.value_or(default_block),
                       .status = std::move(status),
                       .engine = std::move(engine),
                       .stream = std::move(stream)};
}

}  // namespace audio
