#pragma once
// The twelve export choices that an assistant and the export sheet name: each a base preset
// with what it replaces, whether the shorter list shows it, its label and its description.

#include <array>
#include <string_view>

#include "media/export_preset.hpp"
#include "media/movie_writer_settings.hpp"
#include "ui/i18n/app_texts.hpp"

namespace vantor_app::ai {

struct ExportChoice {
    std::string_view id;
    // The base preset's id and what the choice replaces of it.
    media::ExportPresetAlias alias;
    bool short_list = false;
    ui::AppText label;
    ui::AppText description;
};

extern const std::array<ExportChoice, 12> kExportChoices;

// The choice whose id equals `id` byte for byte, or null.
const ExportChoice* resolve_ai_export_preset(std::string_view id);

// The choice's base preset; null only for a table that names no preset.
const media::ExportPreset* base_preset(const ExportChoice& choice);

// The label and the description in the interface language.
std::string_view export_preset_label(const ExportChoice& choice);
std::string_view export_preset_description(const ExportChoice& choice);

// "mp4", "mov" or "m4a" by the base preset's container; "mp4" when the preset is not found.
std::string_view export_file_extension(const ExportChoice& choice);

// Whether this computer can encode the choice.
bool export_choice_is_usable(const ExportChoice& choice, const media::ExportEncoders& encoders);

// What the movie writer gets for the choice and the sequence's picture and length.
media::MovieWriterSettings export_choice_settings(const ExportChoice& choice,
                                                  const media::SequencePicture& sequence,
                                                  base::Time duration);

}  // namespace vantor_app::ai
