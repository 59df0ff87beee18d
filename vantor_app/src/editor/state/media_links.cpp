/*
 * Finds the file behind each media item of the active document, gives the paths to the media cache
 * and lists the items without a file as missing. refresh_media_links condenses the ids and paths
 * into a key and searches again when that key changed or an item is neither resolved nor listed as
 * missing. After that it evicts the audio of unused items and asks for thumbnails and waveforms,
 * which both read the links just set.
 */
#include "vantor_app/editor/state/media_links.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <unordered_set>

#include "base/blake3.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/media/thumbnails.hpp"
#include "vantor_app/editor/state/media/waveform_job.hpp"

namespace vantor_app::editor {

namespace {

namespace fs = std::filesystem;

// stat follows symbolic links, so a link to a regular file counts, while a folder or a path that
// cannot be reached does not.
bool names_regular_file(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Tries the path relative to the project folder first, then the stored path. The first file whose
// content matches the item's fingerprint wins at once; without a match, the first readable
// candidate is used. So if the relative file has other content and the stored path still matches,
// the stored path is returned.
std::optional<fs::path> resolve(const document::MediaItem& item,
                                const std::optional<fs::path>& project_folder,
                                const FingerprintFile& fingerprint) {
    std::vector<fs::path> candidates;
    if (project_folder && item.relative) candidates.push_back(*project_folder / *item.relative);
    candidates.push_back(item.path);
    std::optional<fs::path> fallback;
    for (const fs::path& candidate : candidates) {
        if (!names_regular_file(candidate)) continue;
        const auto print = fingerprint(candidate);
        if (!print) continue;
        if (print->same_content(item.fingerprint)) return candidate;
        if (!fallback) fallback = candidate;
    }
    return fallback;
}

// A registered service takes the place of the real file reading.
FingerprintFile fingerprint_of(platform::ui::App& app) {
    const auto* services = app.try_global<MediaLinkServices>();
    if (services && services->fingerprint) return services->fingerprint;
    return [](const fs::path& path) { return base::fingerprint_file(path); };
}

// The media items that no clip of any sequence and not the source monitor uses. The clips are
// read only while some item is not found used.
std::unordered_set<std::uint64_t> unused_media(const OpenDocument& tab) {
    std::unordered_set<std::uint64_t> unused;
    for (const auto& item : *tab.project().timeline.media) unused.insert(item->id);
    // An item open in the source monitor counts as used even if no clip refers to it.
    if (tab.source) unused.erase(tab.source->media);
    for (const auto& sequence : *tab.project().timeline.sequences)
        for (const document::TrackList* tracks : {&sequence->video_tracks, &sequence->audio_tracks})
            for (const auto& track : **tracks)
                for (const document::ClipRef clip : track->clips) {
                    if (unused.empty()) return unused;
                    if (const auto* media = std::get_if<document::MediaSource>(&clip->source))
                        unused.erase(media->media);
                }
    return unused;
}

bool links_up_to_date(const OpenDocument& tab, const MediaLinkKey& key) {
    if (tab.link_key != key) return false;
    // An equal key is not enough: an item with neither a source path in the cache nor an entry
    // among the missing ones also calls for a new search.
    return std::ranges::all_of(*tab.project().timeline.media, [&](const auto& item) {
        return tab.media_cache->source_path(item->id) ||
               std::ranges::find(tab.missing_media, item->id) != tab.missing_media.end();
    });
}

}  // namespace

LinkReport find_missing_media(const document::Project& project,
                              const std::optional<fs::path>& project_folder,
                              const FingerprintFile& fingerprint) {
    LinkReport report;
    for (const auto& item : *project.timeline.media) {
        // An item ends up either in resolved or in missing, which is what links_up_to_date relies
        // on.
        if (std::optional<fs::path> found = resolve(*item, project_folder, fingerprint))
            report.resolved.emplace(item->id, std::move(*found));
        else
            report.missing.push_back(item->id);
    }
    return report;
}

MediaLinkKey media_link_key(const document::Project& project,
                            const std::optional<fs::path>& project_folder) {
    base::Blake3 digest;
    for (const auto& item : *project.timeline.media) {
        digest.update_u64(item->id);
        // The length goes in before the bytes, so that the same run of characters split
        // differently between two paths gives another digest.
        digest.update_u64(item->path.native().size());
        digest.update(item->path.native());
        // Zero stands for no relative path, and a present one counts one more than its length:
        // "a.mp4" gives 6 and an empty path 1, so absent and empty stay apart.
        digest.update_u64(item->relative ? item->relative->native().size() + 1 : 0);
        if (item->relative) digest.update(item->relative->native());
    }
    return {project.timeline.media->size(), project_folder, digest.finalize()};
}

void refresh_media_links(EditorCx& cx) {
    OpenDocument* tab = cx.editor.active_document();
    if (!tab || !tab->media_cache) return;
    const std::optional<fs::path> folder = project_folder(*tab);
    const MediaLinkKey key = media_link_key(tab->project(), folder);
    if (!links_up_to_date(*tab, key)) {
        tab->link_key = key;
        LinkReport report = find_missing_media(tab->project(), folder, fingerprint_of(cx.app()));
        tab->media_cache->set_sources(std::move(report.resolved));
        // Read before the list is replaced. The notice appears when the list goes from empty to
        // not empty; going from one missing item to three shows nothing new.
        const bool none_were_missing = tab->missing_media.empty();
        tab->missing_media = std::move(report.missing);
        if (none_were_missing && !tab->missing_media.empty())
            cx.show_toast(ui::app_texts(ui::AppText::media_missing_notice));
    }
    // Done even when the links were up to date, because the key covers the media items and not the
    // clips, so a removed clip would go unnoticed there.
    for (const std::uint64_t item : unused_media(*tab)) tab->media_cache->evict_audio(item);
    request_thumbnails(cx);
    request_waveforms(cx);
}

}  // namespace vantor_app::editor
