#pragma once
// A finished speech transcription written into the sequence it was made from.

#include <cstdint>
#include <vector>

#include "document/edit/editor_access.hpp"
#include "document/sequence.hpp"
#include "document/transcript.hpp"
#include "ui/i18n/app_texts.hpp"

namespace document::edit {

struct TranscriptionResult {
    // The tab and the sequence the transcription listened to, recorded when it started.
    DocumentId document = 0;
    uint64_t sequence = 0;
    // In time order.
    std::vector<Caption> captions;
    Transcript transcript;
};

// Replaces the sequence's cues that overlap the span of the new ones (cues that only touch it
// stay), sorts all cues by start and then end, stores the cleaned transcript, and commits under
// the label with the document's selection; true when the document changed. The result lands on
// its own sequence whichever tab or sequence is in view. A closed tab drops it silently; a
// sequence that is gone drops it with a message, reported as a refused edit, as is a refused
// commit.
bool apply_transcription_result(EditorAccess& editor, ui::AppText label,
                                TranscriptionResult result);

}  // namespace document::edit
