/*
 * Makes the names, descriptions, download questions and sizes shown for models in the chosen
 * interface language. An id is first tried as a translation model, whose label is built from a
 * template and two language names; then it is looked up in a table of known ids; failing both, the
 * runtime texts are used. Built labels are kept in a locked, process-wide set, so they can be
 * returned as string views just like the texts from models_texts.
 */
#include "ml/models/model_labels.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <set>
#include <utility>

#include "ml/models/models_texts.hpp"
#include "ui/i18n/decimal_text.hpp"

namespace ml::models {
namespace {

using T = ModelsText;

struct KnownModel {
    std::string_view id;
    T name;
    T description;
    T ask;
};

constexpr std::array<KnownModel, 6> kKnown{{
    {"speech-base", T::speech_base_name, T::speech_base_description, T::ask_speech_base},
    {"speech-small", T::speech_small_name, T::speech_small_description, T::ask_speech_small},
    {"speech-best", T::speech_best_name, T::speech_best_description, T::ask_speech_best},
    {"subject", T::subject_name, T::subject_description, T::ask_subject},
    {"people", T::people_name, T::people_description, T::ask_people},
    {"assistant", T::assistant_name, T::assistant_description, T::ask_assistant},
}};

// Only the first occurrence is replaced, and a text without the field comes back unchanged.
std::string replaced(std::string text, std::string_view field, std::string_view value) {
    if (const std::size_t at = text.find(field); at != std::string::npos) {
        text.replace(at, field.size(), value);
    }
    return text;
}

// The translation names made so far; their texts never move or go away.
std::string_view kept_name(std::string name) {
    static std::mutex lock;
    // An equal name made again adds nothing and gives a view of the earlier text. Set nodes stay
    // in place when others are inserted, whereas a growing vector of strings would move short
    // texts and leave the views dangling.
    static std::set<std::string, std::less<>> names;
    const std::lock_guard guard(lock);
    return *names.insert(std::move(name)).first;
}

}  // namespace

std::string_view translation_language_name(std::string_view code, ui::UiLanguage language) {
    constexpr std::array<std::pair<std::string_view, T>, 5> kNames{{
        {"hu", T::hungarian},
        {"ro", T::romanian},
        {"de", T::german},
        {"fr", T::french},
        {"es", T::spanish},
    }};
    for (const auto& [known, key] : kNames) {
        if (code == known) return models_texts.text(key, language);
    }
    // English has no row above: "en" and any unlisted code both end here.
    return models_texts.text(T::english, language);
}

std::optional<std::string_view> make_translation_label(std::string_view id,
                                                       std::string_view template_text,
                                                       ui::UiLanguage language) {
    constexpr std::string_view kTranslate = "translate-";
    if (!id.starts_with(kTranslate)) return std::nullopt;
    const std::string_view rest = id.substr(kTranslate.size());
    // For "translate-hu-en" rest is "hu-en", so the codes are "hu" and "en". Without a second dash
    // the id is not taken as a translation, and the callers go on to the table.
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    std::string label(template_text);
    label = replaced(std::move(label), "{from}",
                     translation_language_name(rest.substr(0, dash), language));
    label = replaced(std::move(label), "{to}",
                     translation_language_name(rest.substr(dash + 1), language));
    return kept_name(std::move(label));
}

ModelLabel model_display_name(std::string_view id, ui::UiLanguage language) {
    if (const auto name = make_translation_label(
            id, models_texts.text(T::translation_name, language), language)) {
        return {*name, models_texts.text(T::translation_description, language)};
    }
    for (const KnownModel& known : kKnown) {
        if (id == known.id) {
            return {models_texts.text(known.name, language),
                    models_texts.text(known.description, language)};
        }
    }
    return {models_texts.text(T::runtime_name, language),
            models_texts.text(T::runtime_description, language)};
}

std::string_view download_prompt_title(std::string_view id, ui::UiLanguage language) {
    if (const auto title =
            make_translation_label(id, models_texts.text(T::ask_translation, language), language)) {
        return *title;
    }
    for (const KnownModel& known : kKnown) {
        if (id == known.id) return models_texts.text(known.ask, language);
    }
    return models_texts.text(T::ask_runtime, language);
}

std::string format_model_size(std::uint64_t bytes, ui::UiLanguage language) {
    std::string number;
    T message = T::size_mb;
    // Units are decimal: exactly 1'000'000'000 bytes already counts as GB.
    if (bytes < 1'000'000'000) {
        const double mb = std::round(static_cast<double>(bytes) / 1e6);
        // Anything below 1.5 MB, even 0 bytes, shows as 1; 147'600'000 bytes give 148.
        number = std::to_string(std::max<long long>(1, static_cast<long long>(mb)));
    } else {
        number = ui::decimal_text(static_cast<double>(bytes) / 1e9, 1, language);
        message = T::size_gb;
    }
    return replaced(std::string(models_texts.text(message, language)), "{n}", number);
}

}  // namespace ml::models
