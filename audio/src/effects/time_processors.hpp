#pragma once
// The processors built on delay lines: the reverb's feedback delay network, the echo, the
// chorus and flanger's modulated delay, and the phaser's all-pass chain.

#include <array>
#include <variant>
#include <vector>

#include "audio/effects/audio_processor.hpp"
#include "settings_param.hpp"

namespace audio {

// Eight damped lines mixed through a Hadamard matrix after a pre-delay; every line decays by
// 60 dB in 0.3 + 4 x room seconds.
class ReverbProcessor final : public AudioProcessor {
  public:
    static constexpr std::size_t kLines = 8;

    ReverbProcessor(const document::Reverb& s, float sample_rate);
    void process(std::span<float* const> channels, std::uint64_t start, std::uint64_t end) override;
    void reset() override;
    bool set_param(std::uint64_t id, float value) override;

    std::size_t line_size(std::size_t i) const { return lines_[i].size(); }
    std::size_t predelay_size() const { return predelay_.size(); }

  private:
    void prepare();

    document::Reverb settings_;
    std::array<std::vector<float>, kLines> lines_;
    std::array<std::size_t, kLines> positions_{};
    std::array<float, kLines> delays_{}, gains_{}, damping_{};
    std::vector<float> predelay_;
    std::size_t predelay_position_ = 0;
};

// One line of about 2.1 s per channel of the rack; ping-pong with exactly two channels.
class EchoProcessor final : public AudioProcessor {
  public:
    EchoProcessor(const document::Echo& s, float sample_rate, std::size_t channels);
    void process(std::span<float* const> channels, std::uint64_t start, std::uint64_t end) override;
    void reset() override;
    bool set_param(std::uint64_t id, float value) override {
        return assign_param(settings_, id, value);
    }

    std::size_t lines() const { return lines_.size(); }
    std::size_t line_size() const { return lines_.front().size(); }

  private:
    document::Echo settings_;
    std::vector<std::vector<float>> lines_;
    std::vector<std::size_t> positions_;
};

// Chorus (up to six voices around 20 ms) or flanger (one voice around 1 ms, with feedback).
class ModDelayProcessor final : public AudioProcessor {
  public:
    using Shape = std::variant<document::Chorus, document::Flanger>;

    ModDelayProcessor(Shape shape, float sample_rate, std::size_t channels);
    void process(std::span<float* const> channels, std::uint64_t start, std::uint64_t end) override;
    void reset() override;
    bool set_param(std::uint64_t id, float value) override {
        return std::visit([&](auto& s) { return assign_param(s, id, value); }, shape_);
    }

  private:
    Shape shape_;
    std::vector<std::vector<float>> lines_;
    std::vector<std::size_t> positions_;
    std::array<float, kMaxChannels> feedback_{};
    double phase_ = 0;
};

// First-order all-pass stages swept between 200 and 2000 Hz; the coefficient steps every 16
// frames of each call.
class PhaserProcessor final : public AudioProcessor {
  public:
    PhaserProcessor(const document::Phaser& s, float sample_rate)
        : AudioProcessor(sample_rate), settings_(s) {}
    void process(std::span<float* const> channels, std::uint64_t start, std::uint64_t end) override;
    void reset() override { stages_ = {}, feedback_ = {}; }
    bool set_param(std::uint64_t id, float value) override {
        return assign_param(settings_, id, value);
    }

  private:
    document::Phaser settings_;
    std::array<std::array<float, 12>, kMaxChannels> stages_{};
    std::array<float, kMaxChannels> feedback_{};
    double phase_ = 0;
    float coefficient_ = 0;
};

}  // namespace audio
