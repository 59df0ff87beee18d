#include <cmath>

#include "ml/speech/speech_engine.hpp"
#include "speech_steps.hpp"

namespace ml::speech {

namespace {

models::ModelError input_error(std::string text) {
    return {models::ModelError::Kind::Input, std::move(text)};
}

bool is_language_code(std::string_view code) {
    return code.size() == 2 && code[0] >= 'a' && code[0] <= 'z' && code[1] >= 'a' && code[1] <= 'z';
}

}  // namespace

std::optional<models::ModelError> check_speech_input(std::span<const float> samples,
                                                     std::optional<std::string_view> language) {
    if (samples.empty()) return input_error("no audio");
    if (samples.size() > max_speech_samples) {
        return input_error("the recording is longer than six hours");
    }
    for (float sample : samples) {
        if (!std::isfinite(sample)) {
            return input_error("the audio holds samples that are not numbers");
        }
    }
    if (language && !is_language_code(*language)) {
        return input_error("unknown language " + std::string(*language));
    }
    return std::nullopt;
}

}  // namespace ml::speech
