/*
 * Gives each text about local models a key and declares the one catalogue that holds the wording
 * for those keys. The names in braces beside a key are the placeholders its template carries.
 */
#pragma once
// The texts of local models, in the seven interface languages.

#include <cstdint>

#include "ui/i18n/catalog.hpp"

namespace ml::models {

// Values run from 0 without gaps, so a key inserted in the middle shifts each one after it.
enum class ModelsText : std::uint16_t {
    use_gpu,
    use_gpu_description,
    translation_name,  // "{from}", "{to}"
    translation_description,
    speech_base_name,
    speech_base_description,
    speech_small_name,
    speech_small_description,
    speech_best_name,
    speech_best_description,
    subject_name,
    subject_description,
    people_name,
    people_description,
    assistant_name,
    assistant_description,
    runtime_name,
    runtime_description,
    hungarian,
    romanian,
    german,
    french,
    spanish,
    // Also the name given for a translation code that is not known.
    english,
    size_mb,              // "{n}"
    size_gb,              // "{n}"
    model_ready,          // "{name}"
    download_unfinished,  // "{reason}"
    download_damaged,
    ask_speech_base,
    ask_speech_small,
    ask_speech_best,
    ask_subject,
    ask_people,
    ask_assistant,
    ask_translation,  // "{from}", "{to}"
    ask_runtime,
    download_detail,  // "{size}"
    download_answer,
    cancel_answer,
    damaged_notice,
    not_in_build_title,  // "{name}"
    not_in_build_detail,
    // An alias, not a further text: it equals the highest key, 42, and must move when a key is
    // added after that one.
    last_key = not_in_build_detail,
};

extern const ui::TextCatalog<ModelsText> models_texts;

}  // namespace ml::models
