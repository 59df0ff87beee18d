/*
 * Turns the answers of the sequence sheet into names, formats and project changes. Blank answers
 * are filled in differently by case: a new sequence takes them from the first preset, while an
 * existing one keeps its current format. The functions that change a project expect the caller's
 * own clone and leave committing to the caller.
 */
#include <algorithm>

#include "vantor_app/editor/commands/sheet_results.hpp"

namespace vantor_app::editor {

std::string sheet_sequence_name(const SequenceSheetResult& result) {
    if (!result.name.empty()) return result.name;
    return std::string(ui::app_texts(ui::AppText::first_sequence_name));
}

// Size and rate fall back separately, so a chosen rate can be paired with the first preset's size.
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
    // The drop-frame flag is derived again just when the rate really changes; confirming the sheet
    // with the same rate keeps the flag the sequence already had.
    if (result.rate && *result.rate != current.rate) {
        format.rate = *result.rate;
        format.drop_frame = drop_frame_rate(*result.rate);
    }
    return format;
}

bool apply_sequence_settings(document::Project& project, const SequenceSheetResult& result) {
    auto& sequences = project.timeline.sequences;
    const auto found = std::ranges::find(*sequences, project.active,
                                         [](const auto& sequence) { return sequence->id; });
    if (found == sequences->end()) return false;
    // Counted before the list is copied for the change.
    const auto index = static_cast<std::size_t>(found - sequences->begin());
    // Both levels are shared, so the list is made writable first and then the one sequence in it.
    auto& sequence = document::make_mut(document::make_mut(sequences)[index]);
    sequence.name = sheet_sequence_name(result);
    sequence.video = settings_format(sequence.video, result);
    return true;
}

void add_sheet_sequence(document::Project& project, const SequenceSheetResult& result) {
    uint64_t& counter = project.timeline.next_id;
    // The counter holds the last id given out, so it is raised before use: 7 gives the new
    // sequence id 8. The same counter then goes to the default tracks.
    const uint64_t id = ++counter;
    document::make_mut(project.timeline.sequences)
        .push_back(document::share(document::Sequence::with_default_tracks(
            id, counter, sheet_sequence_name(result), new_sequence_format(result))));
    project.active = id;
}

}  // namespace vantor_app::editor
