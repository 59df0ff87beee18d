/*
 * Turns the settings of a filter effect into a cascade of biquad sections and runs each channel
 * through it. design() visits the settings, the matching design_kind appends sections through a
 * Designer, and the resulting count tells process how many to run. The constructor and a
 * successful set_param both end in design(), so the sections follow the settings.
 */
#include "filter_bank.hpp"

#include <algorithm>
#include <cmath>

namespace audio {
namespace {

using Shape = BiquadShape;
// Passed as alpha's divisor, which is 2q, so it stands for a q of about 0.707. The high and low
// passes use it as well as the shelves.
constexpr double kShelfQ = 1.414;

// Indexed by the order of the alternatives in Design, so the two must change together. The
// equalizer's 7, for example, are two optional passes, two shelves and three peaks.
std::size_t capacity_of(const FilterBank::Design& d) {
    constexpr std::size_t rooms[] = {1, 7, 10, 2, 20};
    return rooms[d.index()];
}

// Appends designed sections while there is room.
class Designer {
  public:
    Designer(std::span<Biquad> room, double sample_rate) : room_(room), sr_(sample_rate) {}

    // Does nothing once the room is full, so a design cannot write past its capacity.
    void add(Shape shape, double hz, double alpha_divisor, double gain_db = 0) {
        if (count_ >= room_.size()) return;
        const double w0 = section_angle(hz, sr_);
        design_biquad(room_[count_++], shape, w0, std::sin(w0) / alpha_divisor, gain_db);
    }
    // For a quality factor: alpha = sin w0 / (2 max(q, 0.01)).
    static double q_divisor(double q) { return 2 * std::max(q, 0.01); }

    std::size_t count() const { return count_; }
    double rate() const { return sr_; }

  private:
    std::span<Biquad> room_;
    double sr_;
    std::size_t count_ = 0;
};

void design_kind(Designer& d, const document::RemoveDc& s) {
    d.add(Shape::HighPass, std::clamp<double>(s.cutoff_hz, 1, 40), kShelfQ);
}

void design_kind(Designer& d, const document::Equalizer& s) {
    if (s.high_pass) d.add(Shape::HighPass, s.high_pass_hz, kShelfQ);
    d.add(Shape::LowShelf, s.low_shelf_hz, kShelfQ, s.low_shelf_db);
    d.add(Shape::Peaking, s.band1_hz, Designer::q_divisor(s.band1_q), s.band1_db);
    d.add(Shape::Peaking, s.band2_hz, Designer::q_divisor(s.band2_q), s.band2_db);
    d.add(Shape::Peaking, s.band3_hz, Designer::q_divisor(s.band3_q), s.band3_db);
    d.add(Shape::HighShelf, s.high_shelf_hz, kShelfQ, s.high_shelf_db);
    if (s.low_pass) d.add(Shape::LowPass, s.low_pass_hz, kShelfQ);
}

void design_kind(Designer& d, const document::GraphicEq& s) {
    const float gains[] = {s.b31, s.b63, s.b125, s.b250, s.b500,
                           s.b1k, s.b2k, s.b4k,  s.b8k,  s.b16k};
    double centre = 31.25;
    for (const float g : gains) {
        // Centres double from 31.25 Hz to 16 kHz, and those too near half the sample rate are left
        // out. At 32000 Hz the limit is 14400, so the 16 kHz band is dropped and nine sections
        // remain.
        if (centre < 0.45 * d.rate()) d.add(Shape::Peaking, centre, 2.82, g);
        centre *= 2;
    }
}

void design_kind(Designer& d, const document::Filter& s) {
    constexpr Shape shapes[] = {Shape::LowPass, Shape::HighPass, Shape::BandPass, Shape::Notch};
    const Shape shape = shapes[std::min<std::size_t>(static_cast<std::size_t>(s.kind), 3)];
    const double divisor = Designer::q_divisor(s.q);
    d.add(shape, s.freq_hz, divisor);
    // The same section run twice doubles the filter's effect in dB at every frequency.
    if (s.steep) d.add(shape, s.freq_hz, divisor);
}

void design_kind(Designer& d, const document::HumRemoval& s) {
    const double base = s.mains_hz < 55 ? 50 : 60;
    const std::uint32_t harmonics = std::clamp<std::uint32_t>(s.harmonics, 1, 20);
    // Harmonics at or above 0.45 of the rate get no notch: at 2000 Hz with a 60 Hz base the limit
    // is 900, so at most 14 are designed.
    for (std::uint32_t h = 1; h <= harmonics; ++h)
        if (h * base < 0.45 * d.rate()) d.add(Shape::Notch, h * base, Designer::q_divisor(s.q));
}

}  // namespace

FilterBank::FilterBank(Design design, float sample_rate)
    : AudioProcessor(sample_rate), design_(design), capacity_(capacity_of(design_)) {
    // The parameter hides the method of the same name, hence this->.
    this->design();
}

void FilterBank::design() {
    Designer d(std::span<Biquad>(sections_).first(capacity_), sample_rate());
    std::visit([&](const auto& s) { design_kind(d, s); }, design_);
    // Sections past active_ keep whatever an earlier design left there, but process does not run
    // them.
    active_ = d.count();
}

// Filters in place, staying in double through the whole cascade and rounding to float once per
// sample. Channels beyond kMaxChannels are left as they are.
void FilterBank::process(std::span<float* const> channels, std::uint64_t start, std::uint64_t end) {
    const std::size_t n = std::min(channels.size(), kMaxChannels);
    for (std::size_t c = 0; c < n; ++c) {
        float* x = channels[c];
        for (std::uint64_t i = start; i < end; ++i) {
            double v = x[i];
            for (std::size_t k = 0; k < active_; ++k) v = sections_[k].run(c, v);
            x[i] = static_cast<float>(v);
        }
    }
}

void FilterBank::reset() {
    for (Biquad& s : sections_) s.clear();
}

bool FilterBank::set_param(std::uint64_t id, float value) {
    const bool known = std::visit([&](auto& s) { return assign_param(s, id, value); }, design_);
    if (known) design();
    return known;
}

}  // namespace audio
