// The PortAudio output: how its failures become audio errors, what happens without any output
// device, and a mix played through ALSA's "pulse" device into a PulseAudio null sink, recorded
// back from the sink's monitor.

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "output/portaudio_output.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <portaudio.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <thread>

#include "audio/output/audio_output.hpp"
#include "audio/session/build_audio_session.hpp"
#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"

namespace audio {
namespace {

using base::AudioErrorKind;

TEST(PortAudioErrors, FailuresMapToTheirKinds) {
    struct Case {
        PortAudioFailure failure;
        AudioErrorKind kind;
        std::string detail;
    };
    const Case cases[] = {
        {{.error = paDeviceUnavailable}, AudioErrorKind::NoDevice, ""},
        {{.error = paInvalidDevice}, AudioErrorKind::NoDevice, ""},
        {{.error = paUnanticipatedHostError, .host_code = -ENODEV, .host_text = "No such device"},
         AudioErrorKind::NoDevice,
         ""},
        {{.error = paUnanticipatedHostError, .host_code = -ENOENT}, AudioErrorKind::NoDevice, ""},
        {{.error = paUnanticipatedHostError, .host_code = -EACCES, .host_text = "Permission"},
         AudioErrorKind::PermissionDenied,
         ""},
        {{.error = paUnanticipatedHostError, .host_code = -EPERM},
         AudioErrorKind::PermissionDenied,
         ""},
        {{.error = paUnanticipatedHostError, .host_code = -EBUSY, .host_text = "Device busy"},
         AudioErrorKind::Device,
         "The requested device is temporarily busy. Another application or stream may be using "
         "it."},
        {{.error = paUnanticipatedHostError, .host_code = -EIO, .host_text = "Input/output error"},
         AudioErrorKind::Device,
         "Input/output error"},
        {{.error = paUnanticipatedHostError, .host_code = -EIO},
         AudioErrorKind::Device,
         Pa_GetErrorText(paUnanticipatedHostError)},
        {{.error = paInvalidSampleRate},
         AudioErrorKind::Device,
         Pa_GetErrorText(paInvalidSampleRate)},
        {{.error = paInsufficientMemory},
         AudioErrorKind::Device,
         Pa_GetErrorText(paInsufficientMemory)},
    };
    for (const Case& c : cases) {
        const base::AudioError error = portaudio_audio_error(c.failure);
        EXPECT_EQ(error.kind(), c.kind) << c.failure.error << ' ' << c.failure.host_code;
        EXPECT_EQ(error.detail(), c.detail) << c.failure.error << ' ' << c.failure.host_code;
    }
}

// Points ALSA's PulseAudio plugin, read at each connection, at a server for one scope.
class ScopedPulseServer {
  public:
    explicit ScopedPulseServer(const std::string& server) {
        if (const char* old = std::getenv("PULSE_SERVER")) old_ = old;
        ::setenv("PULSE_SERVER", server.c_str(), 1);
    }
    ~ScopedPulseServer() {
        if (old_)
            ::setenv("PULSE_SERVER", old_->c_str(), 1);
        else
            ::unsetenv("PULSE_SERVER");
    }

  private:
    std::optional<std::string> old_;
};

TEST(PortAudioOutput, WithoutAnyDeviceAnExplicitRequestFailsAndAnImplicitOnePlaysToNull) {
    const ScopedPulseServer nowhere("unix:/nonexistent/lumora-no-server");
    auto implicit = open_audio_output({});
    ASSERT_TRUE(implicit) << implicit.error().text();
    if (implicit->device != "null") GTEST_SKIP() << "this machine has a sound card";
    implicit->stream.reset();

    for (const char* device :
         {"PortAudio:ALSA/default", "portaudio:ALSA/no such device", "portaudio:nothing"}) {
        const auto opened = open_audio_output({.device = device});
        ASSERT_FALSE(opened) << device;
        EXPECT_EQ(opened.error().kind(), AudioErrorKind::NoDevice) << device;
        EXPECT_EQ(opened.error().text(), "no audio device") << device;
    }
}

// A PulseAudio daemon of the test's own, with one null sink at 48000 Hz in float; skipped where
// PulseAudio cannot start.
class PulseNullSink : public ::testing::Test {
  protected:
    void SetUp() override {
        if (base::test::run_command("command -v pulseaudio parecord pactl").status != 0)
            GTEST_SKIP() << "PulseAudio is not installed";
        const auto started = pulse_command(
            "pulseaudio --daemonize=yes -n --exit-idle-time=-1 --log-target=stderr "
            "--load=module-native-protocol-unix "
            "--load='module-null-sink sink_name=lumora_sink format=float32le rate=48000 "
            "channels=2' >/dev/null 2>&1");
        if (started.status != 0) GTEST_SKIP() << "PulseAudio did not start";
        running_ = true;
    }
    void TearDown() override {
        if (running_) pulse_command("pactl exit");
    }

  public:
    base::test::CommandRun pulse_command(const std::string& command) const {
        return base::test::run_command(
            fmt::format("XDG_RUNTIME_DIR='{0}' HOME='{0}' PULSE_SERVER='{1}' {2}",
                        folder_.path().string(), server(), command));
    }
    std::string server() const { return "unix:" + (folder_ / "pulse/native").string(); }
    const base::test::ScratchDir& folder() const { return folder_; }

  protected:
    base::test::ScratchDir folder_;
    bool running_ = false;
};

// Deterministic noise at half scale, different on each side, after a sixth of silence.
std::vector<std::vector<float>> noise(std::uint64_t frames) {
    std::vector<std::vector<float>> sides(2, std::vector<float>(frames));
    std::uint32_t state = 12345;
    for (auto& side : sides)
        for (float& x : std::span(side).subspan(frames / 6)) {
            state = state * 1664525u + 1013904223u;
            x = 0.5f * (float(state >> 8) / float(1u << 24) * 2.0f - 1.0f);
        }
    return sides;
}

// Normalised correlation of `played` against `heard` (interleaved stereo), aligned at the first
// sample of each above a quarter of its peak (the mix may scale it).
double aligned_correlation(const std::vector<std::vector<float>>& played,
                           const std::vector<float>& heard) {
    auto first_loud = [](auto&& at, std::uint64_t n) {
        float peak = 0;
        for (std::uint64_t i = 0; i < n; ++i) peak = std::max(peak, std::abs(at(i)));
        for (std::uint64_t i = 0; i < n; ++i)
            if (std::abs(at(i)) > 0.25f * peak) return i;
        return n;
    };
    const std::uint64_t frames = heard.size() / 2;
    const std::uint64_t p0 =
        first_loud([&](std::uint64_t i) { return played[0][i]; }, played[0].size());
    const std::uint64_t h0 = first_loud([&](std::uint64_t i) { return heard[2 * i]; }, frames);
    // The monitor may start after the first frames played (a sixth of a second here): only the
    // leading silence is lost.
    if (h0 == frames) return 0.0;
    const std::int64_t lag = std::int64_t(h0) - std::int64_t(p0);
    double cross = 0, a2 = 0, b2 = 0;
    for (std::uint64_t i = 0; i < played[0].size(); ++i) {
        const std::int64_t j = std::int64_t(i) + lag;
        if (j < 0) continue;
        if (std::uint64_t(j) >= frames) return 0.0;  // the end was not heard
        for (int c = 0; c < 2; ++c) {
            const double x = played[c][i];
            const double y = heard[2 * std::uint64_t(j) + c];
            cross += x * y;
            a2 += x * x;
            b2 += y * y;
        }
    }
    return a2 > 0 && b2 > 0 ? cross / std::sqrt(a2 * b2) : 0.0;
}

// One playback of `signal` recorded from the sink's monitor; the correlation of what was heard
// with it, or an empty answer after a failure it has reported.
std::optional<double> played_and_heard(const PulseNullSink& sink,
                                       const std::vector<std::vector<float>>& signal,
                                       std::uint32_t rate, const std::filesystem::path& recording) {
    AudioSession session = AudioSession::make(rate);
    session.add_media({.id = 1});
    session.add_track({.id = 1, .channels = 2});
    session.add_clip(0, {.id = 2, .media = 1, .length = signal[0].size()});
    SourceTable table{.sounds = {{1, std::make_shared<const media::AudioBuffer>(
                                         *media::AudioBuffer::create(signal, rate))}}};
    auto graph = build_audio_session(session, table, rate, 1024);
    EXPECT_TRUE(graph);
    if (!graph) return std::nullopt;

    // The recorder runs until it is told to stop, and nothing plays before it hears the sink.
    std::thread recorder([&] {
        sink.pulse_command(
            fmt::format("timeout -s INT 60 parecord --raw --device=lumora_sink.monitor "
                        "--format=float32le --rate={} --channels=2 '{}'",
                        rate, recording.string()));
    });
    const auto stop_recorder = [&] {
        base::test::run_command(fmt::format("pkill -INT -f '{}'", recording.string()));
        recorder.join();
    };
    const auto waited = [](auto&& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return done();
    };
    std::error_code ignored;
    if (!waited([&] { return std::filesystem::file_size(recording, ignored) > 0; })) {
        stop_recorder();
        ADD_FAILURE() << "parecord recorded nothing";
        return std::nullopt;
    }

    auto output = open_audio_output(
        {.device = "portaudio:ALSA/pulse", .sample_rate = rate});
    if (!output) {
        stop_recorder();
        ADD_FAILURE() << output.error().text();
        return std::nullopt;
    }
    EXPECT_EQ(output->device, "portaudio:ALSA/pulse");
    EXPECT_EQ(output->sample_rate, rate);
    EXPECT_EQ(output->channels, 2);
    EXPECT_TRUE(output->engine.send(
        EngineCommand::set_graph(std::make_unique<MixGraph>(std::move(*graph))), false));
    // A new stream on the null sink stalls for a second or two after its first buffers; the
    // test plays once it flows, and keeps the stream open while the sink's two seconds drain.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_TRUE(output->engine.send(EngineCommand::play(), false));
    const bool played = waited([&] {
        return output->engine.status().position.load() >= signal[0].size() + 2 * rate + rate / 4;
    });
    output->stream->check_running();
    EXPECT_FALSE(output->status->lost.load());
    output->stream.reset();
    stop_recorder();
    EXPECT_TRUE(played) << "the stream stalled";

    const std::string bytes = base::test::read_file(recording);
    std::vector<float> heard(bytes.size() / sizeof(float));
    std::memcpy(heard.data(), bytes.data(), heard.size() * sizeof(float));
    return aligned_correlation(signal, heard);
}

TEST_F(PulseNullSink, AMixPlaysThroughThePulseDeviceAsRendered) {
    const ScopedPulseServer ours(server());
    constexpr std::uint32_t rate = 48000;
    const auto signal = noise(3 * rate);
    // A loaded machine can starve the sound server for a moment, which drops what it would
    // have played; a second playback tells that from a fault of ours.
    std::vector<double> heard;
    for (int attempt = 0; attempt < 2 && (heard.empty() || heard.back() <= 0.99); ++attempt) {
        const auto correlation =
            played_and_heard(*this, signal, rate, folder() / fmt::format("heard{}.raw", attempt));
        if (!correlation) return;
        heard.push_back(*correlation);
    }
    EXPECT_GT(heard.back(), 0.99) << "first playback correlated " << heard.front();
}

}  // namespace
}  // namespace audio
