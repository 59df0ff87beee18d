#include "vantor_app/transcribe/speech_choices.hpp"

#include <array>

#include "base/utf8.hpp"

namespace vantor_app::transcribe {

using ml::speech::AlignmentHeads;

std::string_view speech_model_for_quality(std::uint8_t quality) {
    switch (quality) {
        case 0:
            return "speech-base";
        case 1:
            return "speech-small";
        default:
            return "speech-best";
    }
}

std::optional<std::string_view> speech_language_for_index(std::uint8_t index) {
    static constexpr std::array<std::string_view, 12> codes = {"en", "de", "fr", "es", "it", "nl",
                                                               "pl", "cs", "sk", "hu", "ro", "pt"};
    if (index == 0 || index > codes.size()) return std::nullopt;
    return codes[index - 1];
}

AlignmentHeads alignment_heads_for_stem(std::string_view stem) {
    struct Rule {
        std::string_view prefix;
        AlignmentHeads heads;
    };
    static constexpr std::array<Rule, 5> rules = {{
        {"ggml-large-v3-turbo", AlignmentHeads::LargeV3Turbo},
        {"ggml-small.en", AlignmentHeads::SmallEn},
        {"ggml-small", AlignmentHeads::Small},
        {"ggml-base.en", AlignmentHeads::BaseEn},
        {"ggml-base", AlignmentHeads::Base},
    }};
    for (const Rule& rule : rules) {
        if (stem.starts_with(rule.prefix)) return rule.heads;
    }
    return AlignmentHeads::None;
}

std::expected<AlignmentHeads, std::string> alignment_heads_for_model(
    const std::filesystem::path& model) {
    const std::string stem = model.stem().native();
    if (!base::is_valid_utf8(stem))
        return std::unexpected(std::string("the model path is not text"));
    return alignment_heads_for_stem(stem);
}

std::string job_thread_name(std::string_view label) {
    constexpr std::size_t most = 15;
    std::string name = "job: ";
    name += label;
    if (name.size() <= most) return name;
    std::size_t cut = most;
    // Back off continuation bytes so the cut falls before a character's first byte.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
    return name;
}

}  // namespace vantor_app::transcribe
