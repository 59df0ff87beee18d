/*
 * Makes the waveforms of the media items that clips use and keeps them in the tab.
 * request_waveforms starts one background job per item, analyse_waveform reads the file by
 * streaming and falls back to a full decode, and store_waveform records the result. An item is in
 * waveforms_in_flight from the start of its job until its result is stored, which keeps repeated
 * requests from starting it twice.
 */
#include "vantor_app/editor/state/media/waveform_job.hpp"

#include <optional>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "audio/decode/decode_audio_file.hpp"
#include "audio/decode/waveform_peaks.hpp"
#include "base/fingerprint.hpp"
#include "media/audio_reader.hpp"
#include "vantor_app/editor/state/background_result.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;

// The platform reader's chunks streamed into peaks; none on any failure or without sound.
std::optional<media::Waveform> read_platform_waveform(const fs::path& path) {
    const auto fingerprint = base::fingerprint_file(path);
    if (!fingerprint) return std::nullopt;
    auto reader = media::open_audio_reader(path, {});
    if (!reader) return std::nullopt;
    std::optional<media::WaveformBuilder> builder;
    while (true) {
        auto chunk = (*reader)->read();
        // The outer value is empty on a read error, the inner one at the end of the stream. An
        // error gives up the whole waveform, so that a part of the sound is not taken for all of
        // it.
        if (!chunk) return std::nullopt;
        if (!*chunk) break;
        const media::SoundChunk& sound = **chunk;
        // Chunks without channels are passed over before the builder exists, so its channel count
        // and rate come from the first chunk that has sound.
        if (sound.channels == 0) continue;
        if (!builder) builder.emplace(sound.channels, sound.sample_rate);
        if (!builder->add(sound.samples, sound.channels, sound.sample_rate)) return std::nullopt;
    }
    if (!builder) return std::nullopt;
    return std::move(*builder).finish(*fingerprint);
}

// Decodes the whole file before the peaks are computed, unlike the chunked reading above, so the
// complete sound is held in memory for a while.
std::optional<media::Waveform> decode_fallback_waveform(const fs::path& path) {
    auto decoded = audio::decode_audio_file(path, audio::AudioLimits{});
    if (!decoded) return std::nullopt;
    const media::AudioBuffer& sound = decoded->sound;
    return media::waveform_from_peaks(audio::compute_waveform_peaks(sound.channels), sound.frames(),
                                      base::Fingerprint{}, sound.sample_rate);
}

// Of the `wanted` media items, those that the clips of every sequence of the project use, in
// first-use order. The clips are read only while some wanted item is not found used.
std::vector<std::uint64_t> used_by_clips(const document::Project& project,
                                         std::unordered_set<std::uint64_t> wanted) {
    std::vector<std::uint64_t> used;
    for (const auto& sequence : *project.timeline.sequences)
        for (const document::TrackList* tracks : {&sequence->video_tracks, &sequence->audio_tracks})
            for (const auto& track : **tracks)
                for (const document::ClipRef clip : track->clips) {
                    if (wanted.empty()) return used;
                    if (const auto* media = std::get_if<document::MediaSource>(&clip->source))
                        if (wanted.erase(media->media) != 0) used.push_back(media->media);
                }
    return used;
}

}  // namespace

// Null means that both ways of reading failed.
SharedWaveform analyse_waveform(const fs::path& path) {
    std::optional<media::Waveform> waveform = read_platform_waveform(path);
    if (!waveform) waveform = decode_fallback_waveform(path);
    if (!waveform) return nullptr;
    return std::make_shared<const media::Waveform>(std::move(*waveform));
}

void store_waveform(EditorCx& cx, DocumentId document, std::uint64_t media,
                    SharedWaveform waveform) {
    if (OpenDocument* tab = cx.editor.find_tab(document)) {
        tab->waveforms_in_flight.erase(media);
        // A null waveform is stored as well. request_waveforms asks just whether an entry exists,
        // so a file that could not be read is not tried again on the next call.
        tab->waveforms.insert_or_assign(media, std::move(waveform));
    }
    cx.notify();
}

void request_waveforms(EditorCx& cx) {
    OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    // A clip's media item is one of the project's, and only those with a known file and no
    // waveform made or being made start a job.
    std::unordered_set<std::uint64_t> wanted;
    for (const auto& item : *tab->project().timeline.media)
        if (!tab->waveforms.contains(item->id) && !tab->waveforms_in_flight.contains(item->id) &&
            tab->media_cache->source_path(item->id))
            wanted.insert(item->id);
    // Items that no clip uses yet start no job; a later call picks them up once a clip does.
    for (const std::uint64_t media : used_by_clips(tab->project(), std::move(wanted))) {
        std::optional<fs::path> path = tab->media_cache->source_path(media);
        if (!path) continue;
        // Entered before the job starts; store_waveform takes it out again, also when the analysis
        // failed.
        tab->waveforms_in_flight.insert(media);
        run_in_background(
            cx, "store_waveform", [path = std::move(*path)] { return analyse_waveform(path); },
            [document = tab->document_id, media](EditorCx& cx, SharedWaveform waveform) {
                store_waveform(cx, document, media, std::move(waveform));
            });
    }
}

}  // namespace vantor_app::editor
