// The filter designs measured from a sweep: the transfer function, out over in by kissfft,
// against the Audio EQ Cookbook's magnitudes computed by scipy, and the output against sox's
// own biquads on the same input. A parameter set mid-stream switches the design at that frame.

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "audio/effects/audio_processor.hpp"
#include "audio_fixtures.hpp"
#include "effects/dynamics.hpp"
#include "effects/filter_bank.hpp"
#include "spectrum.hpp"

namespace audio {
namespace {

// At 48 kHz the sweep lasts about 5.5 s and the silence after it as long again.
constexpr std::size_t kSweep = 1 << 18;
constexpr std::size_t kTransform = 1 << 19;  // room for every tail

// A logarithmic sweep from 10 Hz to half the rate at -20 dBFS, then silence.
std::vector<float> sweep(double rate) {
    // The zeros after the sweep let the filter's ringing die away inside the transform. A tail cut
    // off at its end would make output over input differ from the true response.
    std::vector<float> x(kTransform, 0.0f);
    // t1 is the sweep's length in seconds, and k is the natural logarithm of the frequency ratio
    // it covers, 2400 at 48 kHz.
    const double f0 = 10, f1 = rate / 2, t1 = static_cast<double>(kSweep) / rate;
    const double k = std::log(f1 / f0);
    for (std::size_t i = 0; i < kSweep; ++i) {
        const double t = static_cast<double>(i) / rate;
        // The phase is the integral of a frequency that grows as f0 * exp(k * t / t1), so it
        // starts at f0 and reaches f0 * exp(k) = f1 at t1.
        x[i] = static_cast<float>(
            0.1 * std::sin(2 * std::numbers::pi * f0 * t1 / k * (std::exp(t / t1 * k) - 1)));
    }
    return x;
}

// One second-order section as the cookbook script reads it. Shapes without a gain, such as
// highpass and notch, carry 0 in gain_db.
struct Section {
    const char* shape;
    double hz;
    double gain_db;
    double q;  // alpha = sin(w0) / (2 q)
};

// The same filter stated three times: effect is what the code under test builds, sections goes to
// the cookbook script and sox is the effect chain for sox. A change to one needs the same change
// in the other two.
struct Case {
    std::string name;
    document::AudioEffect effect;
    std::uint32_t rate;
    std::vector<Section> sections;
    std::string sox;
};

std::vector<Case> cases() {
    using namespace document;
    std::vector<Case> out = {
        {"equalizer, seven sections",
         Equalizer{.high_pass = true,
                   .high_pass_hz = 80,
                   .low_shelf_hz = 200,
                   .low_shelf_db = 4,
                   .band1_hz = 500,
                   .band1_db = -6,
                   .band1_q = 1.5f,
                   .band2_hz = 2000,
                   .band2_db = 5,
                   .band2_q = 0.8f,
                   .band3_hz = 6000,
                   .band3_db = -3,
                   .band3_q = 3,
                   .high_shelf_hz = 8000,
                   .high_shelf_db = 3,
                   .low_pass = true,
                   .low_pass_hz = 16000},
         48000,
         {{"highpass", 80, 0, 0.707},
          {"lowshelf", 200, 4, 0.707},
          {"peaking", 500, -6, 1.5},
          {"peaking", 2000, 5, 0.8},
          {"peaking", 6000, -3, 3},
          {"highshelf", 8000, 3, 0.707},
          {"lowpass", 16000, 0, 0.707}},
         "highpass 80 0.707q bass 4 200 0.707q equalizer 500 1.5q -6 equalizer 2000 0.8q 5 "
         "equalizer 6000 3q -3 treble 3 8000 0.707q lowpass 16000 0.707q"},
        {"remove_dc at 100 Hz designs at 40",
         RemoveDc{.cutoff_hz = 100},
         48000,
         {{"highpass", 40, 0, 0.707}},
         "highpass 40 0.707q"},
    };
    const GraphicEq graphic{.b31 = 3,
                            .b63 = -2,
                            .b125 = 4,
                            .b250 = -5,
                            .b500 = 1,
                            .b1k = 6,
                            .b2k = -4,
                            .b4k = 2,
                            .b8k = -3,
                            .b16k = 5};
    // These two arrays run parallel to the fields set above. The lowest centres are the exact
    // 31.25 and 62.5 Hz, although the fields are named b31 and b63.
    const double centres[] = {31.25, 62.5, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    const double gains[] = {3, -2, 4, -5, 1, 6, -4, 2, -3, 5};
    for (const std::uint32_t rate : {48000u, 32000u}) {
        Case c{"graphic_eq at " + std::to_string(rate), graphic, rate, {}, ""};
        for (int b = 0; b < 10; ++b) {
            // Bands from 0.45 of the rate upward are expected to be absent. At 32 kHz the limit is
            // 14400 Hz, so the 16 kHz band drops out and nine remain; at 48 kHz it is 21600 Hz and
            // all ten stay.
            if (centres[b] >= 0.45 * rate) continue;
            c.sections.push_back({"peaking", centres[b], gains[b], 1.41});
            std::ostringstream e;
            e << "equalizer " << centres[b] << " 1.41q " << gains[b] << " ";
            c.sox += e.str();
        }
        out.push_back(std::move(c));
    }
    // Each kind has two names because the cookbook script and sox differ: the script's notch is
    // sox's bandreject.
    const std::pair<FilterKind, std::pair<const char*, const char*>> kinds[] = {
        {FilterKind::LowPass, {"lowpass", "lowpass"}},
        {FilterKind::HighPass, {"highpass", "highpass"}},
        {FilterKind::BandPass, {"bandpass", "bandpass"}},
        {FilterKind::Notch, {"notch", "bandreject"}},
    };
    for (const auto& [kind, names] : kinds) {
        for (const bool steep : {false, true}) {
            Case c{std::string("filter ") + names.first + (steep ? " steep" : ""),
                   Filter{.kind = kind, .freq_hz = 1000, .q = 2, .steep = steep},
                   44100,
                   {},
                   ""};
            // Steep means the same section twice in series, which squares the magnitude. The low
            // pass with q 2 has a gain of 2 at 1000 Hz, about 6 dB, and the steep one 4, about 12
            // dB.
            for (int i = 0; i < (steep ? 2 : 1); ++i) {
                c.sections.push_back({names.first, 1000, 0, 2});
                c.sox += std::string(names.second) + " 1000 2q ";
            }
            out.push_back(std::move(c));
        }
    }
    for (const float mains : {50.0f, 60.0f}) {
        Case c{"hum_removal at " + std::to_string(static_cast<int>(mains)),
               HumRemoval{.mains_hz = mains, .harmonics = 20, .q = 30},
               44100,
               {},
               ""};
        // The notches sit at whole multiples of the mains frequency, from 50 to 1000 Hz or from 60
        // to 1200 Hz, all with the same q.
        for (int h = 1; h <= 20; ++h) {
            c.sections.push_back({"notch", h * mains, 0, 30});
            c.sox += "bandreject " + std::to_string(static_cast<int>(h * mains)) + " 30q ";
        }
        out.push_back(std::move(c));
    }
    // The de-esser's detector at 16 kHz on a 22050 Hz graph sits at 0.49 x 22050.
    out.push_back({"de_esser detector",
                   DeEsser{.freq_hz = 16000},
                   22050,
                   {{"highpass", 0.49 * 22050, 0, 0.707}},
                   "highpass 10804.5 0.707q"});
    return out;
}

// The case's filter run over x in place: the bank itself, or the de-esser's detector section.
void apply(const Case& c, std::vector<float>& x) {
    auto proc = make_processor(c.effect, c.rate, 1);
    // The detector's signal is not what the de-esser puts out, so its section is copied and run
    // alone, sample by sample. The copy keeps the processor's own filter state untouched.
    if (const auto* de_esser = dynamic_cast<DeEsserProcessor*>(proc.get())) {
        Biquad section = de_esser->detector();
        for (float& v : x) v = static_cast<float>(section.run(0, v));
        return;
    }
    // process takes one pointer per channel and a range of frames, first and end, and writes its
    // result over the input.
    float* p = x.data();
    proc->process(std::span(&p, 1), 0, x.size());
}

// Returns the expected magnitude for each transform bin from lo to hi. The sections travel in a
// text file that the next case overwrites.
std::vector<double> cookbook(const Case& c, double lo, double hi) {
    const auto list = testing::fixture_folder() / "sections.txt";
    {
        // The inner block closes the file, and so flushes it, before the script reads it.
        std::ofstream out(list);
        // 17 significant digits bring a double back unchanged, so the script designs from the very
        // numbers in the table.
        out.precision(17);
        for (const Section& s : c.sections)
            out << s.shape << ' ' << s.hz << ' ' << s.gain_db << ' ' << s.q << '\n';
    }
    std::ostringstream cmd;
    cmd << LUMORA_PYTHON << ' ' << LUMORA_TEST_DATA << "/cookbook_response.py " << c.rate << ' '
        << kTransform << ' ' << lo << ' ' << hi << " < " << testing::quoted(list);
    const std::string bytes = testing::run(cmd.str());
    std::vector<double> out(bytes.size() / 8);
    std::memcpy(out.data(), bytes.data(), out.size() * 8);
    return out;
}

std::vector<float> through_sox(const std::vector<float>& x, const Case& c) {
    const auto in = testing::fixture_folder() / "sox_in.f32";
    // The stream is a temporary, closed at the end of this statement, so the samples are all on
    // disk when sox starts.
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(x.data()), static_cast<std::streamsize>(x.size() * 4));
    // -D turns off sox's dither, whose noise would otherwise count as a difference. Input and
    // output are raw 32-bit floats without a header, so the rate and channel count must be given.
    const std::string bytes = testing::run("sox -D -t f32 -r " + std::to_string(c.rate) + " -c 1 " +
                                           testing::quoted(in) + " -t f32 - " + c.sox);
    std::vector<float> out(bytes.size() / 4);
    std::memcpy(out.data(), bytes.data(), out.size() * 4);
    return out;
}

TEST(FilterReference, CookbookMagnitudesAndSox) {
    for (const Case& c : cases()) {
        const std::vector<float> in = sweep(c.rate);
        std::vector<float> out = in;
        apply(c, out);

        // The compared band ends below half the rate, where the sweep stops. For the de-esser at
        // 22050 Hz it ends at 9922.5 Hz, short of the 10804.5 Hz corner, so only the slope below
        // the corner is measured.
        const double lo = 20, hi = 0.45 * c.rate;
        const auto x = testing::real_spectrum(in, kTransform);
        const auto y = testing::real_spectrum(out, kTransform);
        const auto want = cookbook(c, lo, hi);
        // The first bin at or above lo. At 48 kHz that is ceil(218.45) = 219 and the last is
        // 235929, so 235711 values are due. The script must round the same way, or want[i] would
        // belong to another bin.
        const auto first = static_cast<std::size_t>(std::ceil(lo * kTransform / c.rate));
        ASSERT_EQ(want.size(), static_cast<std::size_t>(hi * kTransform / c.rate) - first + 1)
            << c.name;
        double worst_db = 0, worst_floor = 0;
        for (std::size_t i = 0; i < want.size(); ++i) {
            // Dividing by the input's spectrum removes the sweep's own shape and leaves the
            // filter's gain at this bin.
            const double got = std::abs(y[first + i] / x[first + i]);
            // In dB above -40 dB; below, deep in a notch, as a difference of magnitudes.
            if (want[i] > 0.01)
                worst_db = std::max(worst_db, std::fabs(20 * std::log10(got / want[i])));
            else
                worst_floor = std::max(worst_floor, std::fabs(got - want[i]));
        }
        // The split keeps deep notches from failing on tiny errors: 0.0015 where 0.001 is due is
        // 3.5 dB off, but only 0.0005 as a difference.
        EXPECT_LE(worst_db, 0.1) << c.name;
        EXPECT_LE(worst_floor, 1e-3) << c.name;

        const std::vector<float> peer = through_sox(in, c);
        ASSERT_EQ(peer.size(), out.size()) << c.name;
        double diff = 0, ref = 0;
        for (std::size_t i = 0; i < peer.size(); ++i) {
            diff +=
                (static_cast<double>(out[i]) - peer[i]) * (static_cast<double>(out[i]) - peer[i]);
            ref += static_cast<double>(peer[i]) * peer[i];
        }
        // The energy of the error against that of sox's output: -80 dB means an RMS error under
        // one ten-thousandth. Identical outputs give minus infinity, which passes too.
        EXPECT_LT(10 * std::log10(diff / ref), -80) << c.name;
    }
}

TEST(FilterReference, SetParamSwitchesTheDesignAtThatFrame) {
    using namespace document;
    // after must equal before with just parameter id set to value. Switches and enums travel as
    // floats as well: 1 turns high_pass on and 3 picks Notch.
    struct Change {
        const char* name;
        AudioEffect before;
        std::uint64_t id;
        float value;
        AudioEffect after;
    };
    const Change changes[] = {
        {"equalizer band2_db", Equalizer{.band2_db = 3}, 8, 9, Equalizer{.band2_db = 9}},
        {"equalizer high_pass on", Equalizer{}, 0, 1, Equalizer{.high_pass = true}},
        {"graphic b1k", GraphicEq{.b1k = 2}, 5, -6, GraphicEq{.b1k = -6}},
        {"filter kind", Filter{.kind = FilterKind::LowPass, .freq_hz = 800}, 0, 3,
         Filter{.kind = FilterKind::Notch, .freq_hz = 800}},
        {"filter steep", Filter{.freq_hz = 300}, 3, 1, Filter{.freq_hz = 300, .steep = true}},
        {"hum harmonics", HumRemoval{.harmonics = 6}, 1, 3, HumRemoval{.harmonics = 3}},
        {"remove_dc cutoff", RemoveDc{.cutoff_hz = 5}, 0, 20, RemoveDc{.cutoff_hz = 20}},
    };
    // The fixed seed repeats the same noise on each run, and all changes are tried on this one
    // block.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-0.1f, 0.1f);
    const std::size_t half = 6000;
    std::vector<float> noise(2 * half);
    for (float& v : noise) v = u(rng);
    for (const Change& c : changes) {
        // The bank changed mid-stream; the same bank fed silence after the change, which is
        // what its history alone contributes; and a fresh bank of the new design fed only
        // what follows the change. The first is the sum of the other two.
        auto moved = make_processor(c.before, 48000, 1);
        auto history = make_processor(c.before, 48000, 1);
        auto fresh = make_processor(c.after, 48000, 1);
        // a and b share their first half, so moved and history hold the same filter state at the
        // switch. f starts at the switch, which is why fresh runs from frame 0.
        std::vector<float> a = noise, b = noise, f(noise.begin() + half, noise.end());
        std::fill(b.begin() + half, b.end(), 0.0f);
        float* pa = a.data();
        float* pb = b.data();
        float* pf = f.data();
        moved->process(std::span(&pa, 1), 0, half);
        history->process(std::span(&pb, 1), 0, half);
        // The parameter is set between the two process calls, so the new design has to apply from
        // frame 6000 on, with the state of the old one carried over. Clearing that state or fading
        // between designs would break the sum checked below.
        ASSERT_TRUE(moved->set_param(c.id, c.value)) << c.name;
        ASSERT_TRUE(history->set_param(c.id, c.value)) << c.name;
        moved->process(std::span(&pa, 1), half, 2 * half);
        history->process(std::span(&pb, 1), half, 2 * half);
        fresh->process(std::span(&pf, 1), 0, half);

        // The casts are unchecked, so each effect in the table must be one that make_processor
        // builds as a FilterBank.
        const auto& sm = static_cast<FilterBank&>(*moved).sections();
        const auto& sf = static_cast<FilterBank&>(*fresh).sections();
        // Changes such as steep or the number of harmonics alter how many sections are needed. The
        // counts must agree before the loop indexes both lists.
        ASSERT_EQ(sm.size(), sf.size()) << c.name;
        // Coefficients are compared exactly: a design reached through set_param must be the one
        // built from scratch, not a value still gliding towards it.
        for (std::size_t k = 0; k < sm.size(); ++k)
            EXPECT_TRUE(sm[k].b0 == sf[k].b0 && sm[k].b1 == sf[k].b1 && sm[k].b2 == sf[k].b2 &&
                        sm[k].a1 == sf[k].a1 && sm[k].a2 == sf[k].a2)
                << c.name << " section " << k;
        double worst = 0;
        // Filters are linear, so what moved puts out minus the ringing of its history minus the
        // fresh response should be zero. Each output is rounded to float, hence a small bound and
        // not equality.
        for (std::size_t i = 0; i < half; ++i)
            worst =
                std::max(worst, std::fabs(static_cast<double>(a[half + i]) - b[half + i] - f[i]));
        EXPECT_LT(worst, 1e-6) << c.name;
    }
}

}  // namespace
}  // namespace audio
