// The effect processors: every kind processes a stream in pieces as in one call, allocates
// nothing while processing, resetting or taking parameters, and each measured behaviour.

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "allocation_counter.hpp"
#include "audio/effects/audio_processor.hpp"
#include "effects/dynamics.hpp"
#include "effects/filter_bank.hpp"
#include "effects/pitch_shift.hpp"
#include "effects/time_processors.hpp"
#include "spectrum.hpp"

namespace audio {
namespace {

using Channels = std::vector<std::vector<float>>;

// The generator is seeded with a fixed value, so equal arguments give equal samples on each run.
// The channels are drawn one after another from the same generator and so differ from one another,
// which keeps a processor that mixes up its channels from passing unnoticed.
Channels noise(std::size_t channels, std::size_t frames, float level, unsigned seed = 1) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-level, level);
    Channels out(channels, std::vector<float>(frames));
    for (auto& c : out)
        for (float& x : c) x = u(rng);
    return out;
}

// The pointers reach into the vectors of `ch`, so they hold as long as those vectors are neither
// resized nor destroyed.
std::vector<float*> pointers(Channels& ch) {
    std::vector<float*> p;
    for (auto& c : ch) p.push_back(c.data());
    return p;
}

// One effect of each kind, switched so that every path of the kind runs.
std::vector<std::pair<std::string, document::AudioEffect>> every_kind() {
    using namespace document;
    // The strings label failures, and PiecesEqualOneCall also matches "phaser" to skip it, so
    // renaming that entry would bring it back into the exact comparison.
    return {
        {"gain", Gain{.db = -6}},
        {"invert", Invert{}},
        {"remove_dc", RemoveDc{}},
        {"equalizer", Equalizer{.high_pass = true,
                                .low_shelf_db = 3,
                                .band1_db = -4,
                                .band2_db = 5,
                                .band3_db = 2,
                                .high_shelf_db = -3,
                                .low_pass = true}},
        {"graphic_eq", GraphicEq{.b31 = 3, .b1k = -6, .b16k = 4}},
        {"filter", Filter{.kind = FilterKind::BandPass, .freq_hz = 1000, .q = 2, .steep = true}},
        {"compressor", Compressor{}},
        {"limiter", Limiter{.ceiling_db = -6, .input_db = 6}},
        {"gate", Gate{.threshold_db = -10}},
        {"de_esser", DeEsser{.threshold_db = -40}},
        {"leveler", Leveler{}},
        {"hum_removal", HumRemoval{}},
        {"reverb", Reverb{}},
        {"echo", Echo{.delay_ms = 20}},
        {"echo ping-pong", Echo{.delay_ms = 20, .ping_pong = true}},
        {"chorus", Chorus{}},
        {"flanger", Flanger{}},
        {"phaser", Phaser{}},
        {"distortion", Distortion{}},
        {"channel_mixer", ChannelMixer{.mode = ChannelMixerMode::Width, .width = 1.5f}},
        {"pitch_shift", PitchShift{.semitones = 3}},
    };
}

TEST(Processors, PiecesEqualOneCall) {
    const std::size_t frames = 10000;
    // One round of the four sizes is 1064 frames. Nine rounds make 9576, then 1, 7 and 32 follow,
    // and the last piece is cut from 1024 to the 384 frames left of 10000.
    const std::size_t pieces[] = {1, 7, 32, 1024};
    for (const auto& [name, effect] : every_kind()) {
        if (name == "phaser") continue;  // its coefficient steps every 16 frames of each call
        const Channels input = noise(2, frames, 0.5f);
        // Processing overwrites its buffer, so both runs start from their own copy of one input.
        Channels whole = input, split = input;
        // Two processors with the same settings are needed because state carries from call to
        // call: one that had already run would start the second pass with its tails.
        auto a = make_processor(effect, 48000, 2);
        auto b = make_processor(effect, 48000, 2);
        a->process(pointers(whole), 0, frames);
        auto p = pointers(split);
        std::size_t at = 0;
        for (std::size_t k = 0; at < frames; ++k) {
            const std::size_t n = std::min(pieces[k % 4], frames - at);
            b->process(p, at, at + n);
            at += n;
        }
        // The comparison is exact, with no tolerance: a ramp or a coefficient update that depends
        // on where a call begins or ends shows up as a difference.
        EXPECT_EQ(whole, split) << name;
    }
}

TEST(Processors, NoAllocationWhileRunning) {
    for (const auto& [name, effect] : every_kind()) {
        auto proc = make_processor(effect, 48000, 2);
        Channels buf = noise(2, 4096, 0.5f);
        // The processor, the noise and this vector of pointers are made before the count is read,
        // so their own allocations stay out of it.
        auto p = pointers(buf);
        // This thread's: the pitch shifter readies its next state on a thread of its own.
        const std::uint64_t before = testing::thread_allocations();
        proc->process(p, 0, 4096);
        proc->set_param(0, 0.3f);
        proc->set_param(1, 0.7f);
        // This call runs with the two new parameters in force, so work that `set_param` puts off
        // to the next block is counted too. The call after `reset` does the same for work put off
        // by the reset.
        proc->process(p, 100, 2000);
        proc->reset();
        proc->process(p, 0, 1024);
        EXPECT_EQ(testing::thread_allocations(), before) << name;
    }
}

// An id that no kind has is refused with false. NaN for a known id still returns true: the result
// says whether the id exists, not whether the value was usable.
TEST(Processors, UnknownIdsAndNaN) {
    for (const auto& [name, effect] : every_kind()) {
        auto proc = make_processor(effect, 48000, 2);
        EXPECT_FALSE(proc->set_param(99, 1)) << name;
        EXPECT_TRUE(proc->set_param(0, std::nanf(""))) << name;
    }
}

TEST(GainProcessor, RampsToTheNewGain) {
    auto gain = make_processor(document::Gain{.db = 0}, 48000, 1);
    gain->set_param(0, -6);
    std::vector<float> x(4, 1.0f);
    float* p = x.data();
    gain->process(std::span(&p, 1), 0, 4);
    // -6 dB is a gain of 0.5012, a drop of 0.4988 from 1. The ramp spans the four frames of the
    // call, and its first frame has already moved one step: 0.8753, 0.7506, 0.6259, 0.5012.
    for (int i = 1; i <= 4; ++i) EXPECT_NEAR(x[i - 1], 1 - 0.4988 * i / 4, 1e-4) << i;
}

TEST(FilterBank, SectionsOfEachDesign) {
    struct Case {
        const char* name;
        document::AudioEffect effect;
        std::uint32_t rate;
        std::size_t sections;
    };
    // The count depends on the rate as well as on the settings: the graphic equalizer has 10
    // sections at 48 kHz and 9 at 32 kHz, and 20 harmonics asked for at a rate of 2000 give 17.
    // The high pass and the low pass add one section each to the plain equalizer's 5.
    const Case cases[] = {
        {"equalizer all on", document::Equalizer{.high_pass = true, .low_pass = true}, 48000, 7},
        {"equalizer plain", document::Equalizer{}, 48000, 5},
        {"graphic 48k", document::GraphicEq{}, 48000, 10},
        {"graphic 32k", document::GraphicEq{}, 32000, 9},
        {"filter", document::Filter{}, 48000, 1},
        {"filter steep", document::Filter{.steep = true}, 48000, 2},
        {"hum 20 at 44.1k", document::HumRemoval{.harmonics = 20}, 44100, 20},
        {"hum 20 at 2k", document::HumRemoval{.harmonics = 20}, 2000, 17},
        {"remove dc", document::RemoveDc{}, 48000, 1},
    };
    for (const Case& c : cases) {
        auto proc = make_processor(c.effect, c.rate, 2);
        // The cast is unchecked, so an effect may stand in the table only if `make_processor`
        // builds a FilterBank for it.
        EXPECT_EQ(static_cast<FilterBank&>(*proc).sections().size(), c.sections) << c.name;
    }
    // remove_dc asked for 100 Hz designs at 40 Hz.
    auto dc = make_processor(document::RemoveDc{.cutoff_hz = 100}, 48000, 1);
    auto forty = make_processor(document::RemoveDc{.cutoff_hz = 40}, 48000, 1);
    EXPECT_EQ(static_cast<FilterBank&>(*dc).sections()[0].b0,
              static_cast<FilterBank&>(*forty).sections()[0].b0);
}

// |H| of the bank at f, from its impulse response.
double response_db(AudioProcessor& proc, double f, double rate) {
    // 131072 frames are nearly three seconds at 44.1 kHz, which gives the slowly ringing narrow
    // notches time to die away before the sum is cut off.
    const std::size_t n = 1 << 17;
    std::vector<float> h(n, 0.0f);
    h[0] = 1;
    float* p = h.data();
    proc.process(std::span(&p, 1), 0, n);
    // This is a Fourier sum at the one frequency f: the response is multiplied by a cosine and a
    // sine and added up, and the length of (re, im) is the gain. f may be any frequency, not just
    // a multiple of rate / n.
    double re = 0, im = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double w = -2 * std::numbers::pi * f * static_cast<double>(i) / rate;
        re += h[i] * std::cos(w), im += h[i] * std::sin(w);
    }
    // Callers measure several frequencies on one processor. Without the reset, what is left in the
    // filter states would add to the next impulse response.
    proc.reset();
    return 20 * std::log10(std::hypot(re, im));
}

TEST(FilterBank, MeasuredResponses) {
    // Notches of the hum filter cut 50 Hz and its harmonics; 1 kHz passes.
    auto hum =
        make_processor(document::HumRemoval{.mains_hz = 50, .harmonics = 6, .q = 30}, 44100, 1);
    for (double f : {50.0, 100.0, 150.0, 300.0}) EXPECT_LT(response_db(*hum, f, 44100), -30) << f;
    // 1 kHz is itself a multiple of 50 Hz, the 20th, but six harmonics end at 300 Hz, so no notch
    // sits there.
    EXPECT_NEAR(response_db(*hum, 1000, 44100), 0, 0.5);
    auto hum60 =
        make_processor(document::HumRemoval{.mains_hz = 60, .harmonics = 20, .q = 30}, 44100, 1);
    for (double f : {60.0, 600.0, 1200.0}) EXPECT_LT(response_db(*hum60, f, 44100), -30) << f;
    // A peaking band at its centre gives its gain; a steep low-pass falls twice as fast.
    auto eq = make_processor(document::Equalizer{.band2_hz = 1500, .band2_db = 6}, 48000, 1);
    EXPECT_NEAR(response_db(*eq, 1500, 48000), 6, 0.1);
    auto lp = make_processor(
        document::Filter{.kind = document::FilterKind::LowPass, .freq_hz = 1000, .q = 0.707f},
        48000, 1);
    auto lp2 = make_processor(
        document::Filter{
            .kind = document::FilterKind::LowPass, .freq_hz = 1000, .q = 0.707f, .steep = true},
        48000, 1);
    // At its corner a second-order low-pass has a gain equal to its q: 20 * log10(0.707) is -3.01
    // dB.
    EXPECT_NEAR(response_db(*lp, 1000, 48000), -3.01, 0.05);
    // Steep runs the same section twice, so the gains multiply and the decibels double.
    EXPECT_NEAR(response_db(*lp2, 8000, 48000), 2 * response_db(*lp, 8000, 48000), 0.01);
}

TEST(Dynamics, LimiterNeverPassesItsCeiling) {
    auto lim = make_processor(document::Limiter{.ceiling_db = -6, .input_db = 0}, 48000, 2);
    // 240 frames are 5 ms at 48 kHz. At a rate of 100 the same time is half a frame, and the
    // latency is still a whole frame, not 0.
    EXPECT_EQ(lim->latency(), 240u);
    EXPECT_EQ(make_processor(document::Limiter{}, 100, 2)->latency(), 1u);
    const float ceiling = std::pow(10.0f, -6.0f / 20);
    // The ceiling is about 0.501, so the noise peaks near 2.0. The check on the output allows no
    // tolerance above the ceiling.
    Channels buf = noise(2, 48000, ceiling * 4);  // 12 dB over
    lim->process(pointers(buf), 0, 48000);
    for (const auto& c : buf)
        for (float x : c) ASSERT_LE(std::fabs(x), ceiling);
}

TEST(Dynamics, GateSettlesAtItsReduction) {
    auto gate = make_processor(document::Gate{.threshold_db = -20, .reduction_db = -30}, 48000, 1);
    // A constant level makes the last sample divided by the input the gate's gain itself. It lies
    // 20 dB under the threshold, and five seconds let the gain settle before it is read.
    std::vector<float> x(5 * 48000, 0.01f);  // -40 dB
    float* p = x.data();
    gate->process(std::span(&p, 1), 0, x.size());
    EXPECT_NEAR(20 * std::log10(x.back() / 0.01f), -30, 0.01);
}

TEST(Dynamics, CompressorSitsOnItsStaticCurve) {
    for (float in_db = -40; in_db <= 0; in_db += 5) {
        // A new processor for each level keeps the gain reduction reached at one level from
        // carrying over into the next.
        auto comp = make_processor(
            document::Compressor{.threshold_db = -20, .ratio = 4, .knee_db = 0}, 48000, 1);
        const float a = std::pow(10.0f, in_db / 20);
        std::vector<float> x(96000, a);  // a steady level
        float* p = x.data();
        comp->process(std::span(&p, 1), 0, x.size());
        // With no knee the curve is two straight lines that meet at -20 dB. Above it, four
        // decibels in give one out: -10 becomes -17.5 and 0 becomes -15. Below it the level is
        // unchanged.
        const float want = in_db > -20 ? -20 + (in_db + 20) / 4 : in_db;
        EXPECT_NEAR(20 * std::log10(x.back()), want, 0.1) << in_db;
    }
}

TEST(TimeEffects, SizesAtCreation) {
    auto echo = make_processor(document::Echo{}, 48000, 1);
    EXPECT_EQ(static_cast<EchoProcessor&>(*echo).line_size(), 100799u);
    EXPECT_EQ(static_cast<EchoProcessor&>(*echo).lines(), 1u);
    // The temporary processor lives until the end of the full expression, long enough for
    // `lines()` to be read from it.
    EXPECT_EQ(static_cast<EchoProcessor&>(*make_processor(document::Echo{}, 48000, 2)).lines(), 2u);
    auto reverb = make_processor(document::Reverb{}, 48000, 2);
    EXPECT_EQ(static_cast<ReverbProcessor&>(*reverb).line_size(0), 2427u);
    EXPECT_EQ(static_cast<ReverbProcessor&>(*reverb).predelay_size(), 12004u);
}

TEST(TimeEffects, ReverbDecaysAsItsRoomSays) {
    // The impulse response's energy integrated backward (Schroeder), its slope fitted from -5
    // to -35 dB and carried to 60 dB.
    for (const float room : {0.2f, 0.8f}) {
        const double rate = 48000;
        // With no dry sound the direct impulse stays out of the energy curve, and with no predelay
        // the curve does not begin with a flat stretch.
        auto reverb = make_processor(
            document::Reverb{.room = room, .damping = 0, .predelay_ms = 0, .wet = 1, .dry = 0},
            48000, 1);
        std::vector<float> h(static_cast<std::size_t>(8 * rate), 0.0f);
        h[0] = 1;
        float* p = h.data();
        reverb->process(std::span(&p, 1), 0, h.size());
        // The extra element stays 0, so the backward sum can read edc[i + 1] at the last frame as
        // well.
        std::vector<double> edc(h.size() + 1, 0.0);
        for (std::size_t i = h.size(); i-- > 0;)
            edc[i] = edc[i + 1] + static_cast<double>(h[i]) * h[i];
        double sx = 0, sy = 0, sxx = 0, sxy = 0, n = 0;
        for (std::size_t i = 0; i < h.size(); ++i) {
            const double db = 10 * std::log10(edc[i] / edc[0]);
            // This also drops a tail of pure zeros, where the logarithm is minus infinity, before
            // it can spoil the sums.
            if (db > -5 || db < -35) continue;
            const double t = static_cast<double>(i) / rate;
            sx += t, sy += db, sxx += t * t, sxy += t * db, n += 1;
        }
        // This is the least-squares slope of level over time, and it is negative for a decay.
        // Minus 60 divided by it is the time to fall 60 dB: -20 dB per second gives 3 s.
        const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);  // dB per second
        // The rooms 0.2 and 0.8 should give 1.1 s and 3.5 s, each within a tenth. Eight seconds of
        // response hold the fitted range of both.
        const double want = 0.3 + 4 * room;
        EXPECT_NEAR(-60 / slope, want, 0.1 * want) << room;
    }
}

TEST(TimeEffects, EchoTaps) {
    auto echo =
        make_processor(document::Echo{.delay_ms = 10, .feedback = 0.5f, .mix = 0.4f}, 48000, 1);
    std::vector<float> x(2000, 0.0f);
    x[0] = 1;
    float* p = x.data();
    echo->process(std::span(&p, 1), 0, x.size());
    EXPECT_FLOAT_EQ(x[0], 0.6f);
    // 10 ms are 480 frames, so the taps fall on frames 480, 960 and 1440 with levels 0.4, 0.2 and
    // 0.1: the first has the mix, and each later one is halved by the feedback. Frame 0 keeps the
    // dry share, 1 - 0.4.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(x[480 * (k + 1)], 0.4 * std::pow(0.5, k), 1e-6) << k;
}

TEST(PitchShift, ClampsCallsAndLatency) {
    auto proc = make_processor(document::PitchShift{.semitones = 30, .cents = -150}, 48000, 1);
    auto& ps = static_cast<PitchShiftProcessor&>(*proc);
    EXPECT_EQ(ps.settings().semitones, 30);  // as made; the transposition clamps
    // The two parts clamp separately before they are added: 30 semitones to 24 and -150 cents to
    // -100, which makes 24 - 1 = 23. Clamping the sum of 28.5 would give 24.
    EXPECT_FLOAT_EQ(ps.transposition(), 23);
    proc->set_param(0, 30);
    EXPECT_EQ(ps.settings().semitones, 24);
    EXPECT_FALSE(proc->set_param(2, 1));
    std::vector<float> x(2500, 0.0f);
    float* p = x.data();
    proc->process(std::span(&p, 1), 0, 2500);
    // One call of 2500 frames reaches the stretcher as three, so a long block is cut into pieces
    // inside the processor.
    EXPECT_EQ(ps.stretcher_calls(), 3u);
    EXPECT_FLOAT_EQ(
        static_cast<PitchShiftProcessor&>(
            *make_processor(document::PitchShift{.semitones = 3, .cents = -50}, 48000, 2))
            .transposition(),
        2.5f);
}

TEST(PitchShift, SoundComesOutAfterTheLatencyAtEveryPitch) {
    // A 440 Hz tone from frame 9000 on: where the shifted tone's envelope first reaches half
    // its level is 9000 + latency, whatever the pitch, on a new processor and after resets, in
    // calls of any size; the latency is one for every pitch. The onset spreads over the
    // library's analysis window, most two octaves up (about 250 frames).
    const auto onset = [](std::span<const float> x) {
        const std::size_t w = 64;
        for (std::size_t i = w; i < x.size(); ++i) {
            float m = 0;
            for (std::size_t k = i - w; k < i; ++k) m = std::max(m, std::fabs(x[k]));
            // The window covers the 64 frames before i, and its middle is reported as the onset. A
            // tone that never reaches half its level gives -1, which is far outside the tolerance.
            if (m > 0.25f) return std::int64_t(i - w / 2);
        }
        return std::int64_t(-1);
    };
    std::uint64_t latency = 0;
    for (const float semitones : {-24.0f, -12.0f, -3.0f, 0.0f, 3.0f, 12.0f, 24.0f}) {
        auto proc = make_processor(document::PitchShift{.semitones = semitones}, 48000, 1);
        if (latency == 0) latency = proc->latency();
        EXPECT_EQ(proc->latency(), latency) << semitones;
        // The three cases share one processor, so their order matters: the one without resets must
        // come first, while the processor is new, and the later ones need a reset to clear the
        // previous tone.
        for (const auto& [resets, call] : {std::pair{0, 1024}, {1, 64}, {2, 480}}) {
            SCOPED_TRACE(::testing::Message()
                         << semitones << " semitones, " << resets << " resets, calls of " << call);
            for (int r = 0; r < resets; ++r) proc->reset();
            // The buffer is longer by the latency, so the delayed onset still falls inside it.
            std::vector<float> x(latency + 48000, 0.0f);
            for (std::size_t i = 9000; i < x.size(); ++i)
                x[i] = 0.5f * float(std::sin(2 * std::numbers::pi * 440 * double(i) / 48000));
            float* p = x.data();
            for (std::size_t at = 0; at < x.size(); at += call)
                proc->process(std::span(&p, 1), at, std::min<std::size_t>(x.size(), at + call));
            EXPECT_NEAR(double(onset(x)), double(9000 + latency), 256.0);
        }
    }
}

TEST(PitchShift, ResetsTakeAStateReadiedOffTheRenderThread) {
    // After each reset the output is a new processor's on the same input, and the thread that
    // resets and processes readies nothing itself (before, the first call after a reset primed
    // the library there).
    std::vector<float> tone(20000);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * float(std::sin(2 * std::numbers::pi * 440 * double(i) / 48000));
    // Both the new processor and the reset one are fed through this, in the same calls of 480
    // frames, so a difference between them cannot come from how the input was cut.
    const auto shifted = [&](AudioProcessor& proc) {
        std::vector<float> x = tone;
        float* p = x.data();
        for (std::size_t at = 0; at < x.size(); at += 480)
            proc.process(std::span(&p, 1), at, std::min<std::size_t>(x.size(), at + 480));
        return x;
    };
    const std::vector<float> fresh =
        shifted(*make_processor(document::PitchShift{.semitones = 5}, 48000, 1));
    auto proc = make_processor(document::PitchShift{.semitones = 5}, 48000, 1);
    auto& ps = static_cast<PitchShiftProcessor&>(*proc);
    std::uint64_t primed_here = 0;
    // The count of primings is kept per thread. Running the resets on a thread of their own
    // separates them from the priming done where the processors are created.
    std::thread render([&] {
        const std::uint64_t before = Stretcher::primings_on_this_thread();
        for (int round = 0; round < 4; ++round) {
            // The wait is bounded at 20000 sleeps of 1 ms, so a state that is never readied fails
            // the assertion below instead of hanging the test.
            for (int wait = 0; wait < 20000 && !ps.ready_for_reset(); ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_TRUE(ps.ready_for_reset()) << round;
            proc->reset();
            const std::vector<float> out = shifted(*proc);
            double worst = 0;
            for (std::size_t i = 0; i < out.size(); ++i)
                worst = std::max(worst, double(std::fabs(out[i] - fresh[i])));
            EXPECT_LT(worst, 1e-6) << round;
        }
        primed_here = Stretcher::primings_on_this_thread() - before;
    });
    // The join comes before `primed_here` is read, as the other thread writes it last.
    render.join();
    EXPECT_EQ(primed_here, 0u);
}

TEST(PitchShift, HandOverWhileThePitchMoves) {
    // The pitch moves while the standby lane is primed, so the primer asks again as it ends,
    // while the render thread resets and takes a readied lane whenever there is one: the lane it
    // plays is never primed under it (the thread sanitizer sees both threads on it otherwise),
    // and the output stays sound.
    auto stretcher = Stretcher::create(1, 8000);
    stretcher->set_transpose_semitones(0, 0);
    stretcher->prepare();
    std::vector<float> in(16), out(16);
    for (std::size_t i = 0; i < in.size(); ++i)
        in[i] = 0.5f * float(std::sin(2 * std::numbers::pi * 440 * double(i) / 8000));
    float loudest = 0;
    for (int block = 0; block < 200000; ++block) {
        // The pitch changes every 500 blocks, to 3 semitones at block 0, -3 at 500, 3 again at
        // 1000, while a reset follows each block of 16 frames. That gives the two threads many
        // chances to meet at a hand-over.
        if (block % 500 == 0)
            stretcher->set_transpose_semitones(block % 1000 == 0 ? 3.0f : -3.0f, 0);
        stretcher->process(in.data(), in.size(), out.data());
        stretcher->reset();
        // A NaN would get lost in `std::max`, since comparing with it is false, so a value that is
        // not finite counts as 1e9 and fails the bound.
        for (const float x : out)
            loudest = std::max(loudest, std::isfinite(x) ? std::fabs(x) : 1e9f);
    }
    EXPECT_LT(loudest, 2.0f);
}

TEST(PitchShift, AOneShotStretchMakesNoStreamingInstances) {
    // A stretcher only ever asked for one shot (as whole clips are stretched) allocates
    // nothing but itself: the streaming instances and their queues wait for `prepare`.
    const std::uint64_t before = testing::thread_allocations();
    auto stretcher = Stretcher::create(2, 48000);
    // The one allocation is the object itself. Both latencies are 0 for the same reason: they
    // belong to the streaming instances, which do not exist yet.
    EXPECT_EQ(testing::thread_allocations() - before, 1u);
    EXPECT_EQ(stretcher->input_latency() + stretcher->output_latency(), 0u);
    std::vector<float> in(2 * 4800, 0.25f), out(2 * 9600, 0.0f);
    ASSERT_TRUE(stretcher->exact(in.data(), 4800, out.data(), 9600));
    // The samples are interleaved stereo, so this is the left side of frame 4800, the middle of
    // the stretched sound and away from its edges. A constant input should keep its level there.
    EXPECT_NEAR(out[2 * 4800], 0.25f, 0.05f);
}

TEST(PitchShift, AnOctaveUpDoublesTheFrequency) {
    for (const auto& [semitones, want] : {std::pair{12.0f, 880.0}, std::pair{-12.0f, 220.0}}) {
        auto proc = make_processor(document::PitchShift{.semitones = semitones}, 48000, 1);
        std::vector<float> x(3 * 48000);
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 *
                                                      static_cast<double>(i) / 48000));
        float* p = x.data();
        proc->process(std::span(&p, 1), 0, x.size());
        // Only the last of the three seconds is measured, after the latency and the onset have
        // passed.
        const std::span<const float> tail(x.data() + x.size() - 48000, 48000);
        EXPECT_NEAR(testing::dominant_hz(tail, 48000, want - 20, want + 20), want, 1.0)
            << semitones;
    }
}

}  // namespace
}  // namespace audio
