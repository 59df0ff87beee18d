#pragma once
// The sound pictures the timeline draws: one peak pyramid per media item that a clip uses,
// analysed once per open tab in the background.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "media/waveform.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

using SharedWaveform = std::shared_ptr<const media::Waveform>;

// The file's sound streamed through the platform reader, with the file's fingerprint; when
// that fails in any way, the whole sound decoded by the audio decoder, its finest level
// computed on the data-parallel pool (NaN samples left out), with a zero fingerprint. Null
// when neither reads any sound. Any thread.
SharedWaveform analyse_waveform(const std::filesystem::path& path);

// Files the result (null: the analysis failed, never tried again for this tab) on the tab and
// draws again; a closed tab's result only draws again.
void store_waveform(EditorCx& cx, DocumentId document, std::uint64_t media,
                    SharedWaveform waveform);

// For the tab in view: every media item that a clip of any of its sequences uses, not yet
// analysed or in flight, whose file the tab's media cache knows, gets its analysis.
void request_waveforms(EditorCx& cx);

}  // namespace vantor_app::editor
