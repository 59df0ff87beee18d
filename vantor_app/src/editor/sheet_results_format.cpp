/*
 * Turns the answers of the sequence sheet into a name and a video format, filling each gap from a
 * default or from the current settings.
 */
#include "vantor_app/editor/sheet_results.hpp"

namespace vantor_app::editor {

std::string sheet_sequence_name(const SequenceSheetResult& result) {
    if (!result.name.empty()) return result.name;
    return std::string(ui::app_texts(ui::AppText::first_sequence_name));
}

// Size and rate fall back separately, so a result with only a size takes just its rate from the
// first preset. The preset list must not be empty.
document::VideoFormat new_sequence_format(const SequenceSheetResult& result) {
    const SequencePreset& first = sequence_presets().front();
    return sequence_format(result.size.value_or(first.size), result.rate.value_or(first.rate));
}

document::VideoFormat settings_format(const document::VideoFormat& current,
                                      const SequenceSheetResult& result) {
    document::VideoFormat format = current;
    if (result.size && *result.size != PictureSize{current.width, current.height}) {
        format.width = result.size->width;
        format.height = result.size->height;
    }
    // The drop-frame flag is worked out anew only for a different rate; choosing the same rate
    // again keeps the current flag.
    if (result.rate && *result.rate != current.rate) {
        format.rate = *result.rate;
        format.drop_frame = drop_frame_rate(*result.rate);
    }
    return format;
}

}  // namespace vantor_app::editor
