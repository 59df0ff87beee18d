/*
 * Serves decoded sound by media id from a store bounded in bytes. audio answers from the store or
 * decodes without the lock, then takes it again to make room and record the buffer or the failure.
 * Stamps from one counter order the entries by use, and sound_total_ must match the summed cost of
 * what is stored.
 */
#include "cache/cache_log.hpp"
#include "media/cache/media_cache.hpp"

namespace media {

using Clock = std::chrono::steady_clock;

std::optional<SharedAudio> MediaCache::audio(MediaId id) {
    // Read before the path is looked up, so a relink during the slow decode shows as a changed
    // count and the result is not stored.
    const std::uint64_t relinks = relinks_.load();
    {
        const std::lock_guard lock(sound_mutex_);
        if (const auto failed = sound_failed_.find(id);
            failed != sound_failed_.end() && Clock::now() - failed->second < services_.sound_retry)
            return std::nullopt;
        ++sound_counter_;
        if (const auto it = sound_.find(id); it != sound_.end()) {
            it->second.stamp = sound_counter_;
            return it->second.buffer;
        }
    }
    const auto path = source_path(id);
    if (!path) return std::nullopt;
    auto decoded = decode_sound(*path);

    std::optional<SharedAudio> buffer;
    if (decoded) buffer = std::make_shared<const AudioBuffer>(std::move(*decoded));
    const std::lock_guard lock(sound_mutex_);
    if (relinks_.load() != relinks) return buffer;  // the item may name another file now
    // Another thread may have stored this id during the decode; emplace would then keep the old
    // entry while its cost was counted twice.
    evict_audio_locked(id);
    if (!buffer) {
        sound_failed_.emplace(id, Clock::now());
        return std::nullopt;
    }
    const std::uint64_t cost = (*buffer)->cost();
    // A sound larger than the whole limit empties the store and is kept all the same.
    shed_sound_locked(cost > sound_limit_ ? 0 : sound_limit_ - cost);
    ++sound_counter_;
    sound_total_ += cost;
    sound_.emplace(id, SoundEntry{*buffer, sound_counter_});
    return buffer;
}

std::expected<AudioBuffer, base::MediaError> MediaCache::decode_sound(
    const std::filesystem::path& path) const {
    // The supplied decoder goes first; if it fails, its error is dropped and the platform reader
    // tries.
    if (services_.sound_decoder)
        if (auto buffer = services_.sound_decoder->decode(path)) return std::move(*buffer);
    auto buffer = read_platform_sound(path);
    if (!buffer) log_cache_info("no sound from a media file: " + buffer.error().text());
    return buffer;
}

void MediaCache::evict_audio(MediaId id) {
    const std::lock_guard lock(sound_mutex_);
    evict_audio_locked(id);
}

std::uint64_t MediaCache::sound_bytes() const {
    const std::lock_guard lock(sound_mutex_);
    return sound_total_;
}

void MediaCache::evict_audio_locked(MediaId id) {
    sound_failed_.erase(id);
    if (const auto it = sound_.find(id); it != sound_.end()) {
        sound_total_ -= it->second.buffer->cost();
        sound_.erase(it);
    }
}

// Needs sound_mutex_ held. With a limit of 100 and a new cost of 30, room is 70: a total of 90
// whose oldest entry costs 25 falls to 65 and stops.
void MediaCache::shed_sound_locked(std::uint64_t room) {
    while (sound_total_ > room && !sound_.empty()) {
        auto oldest = sound_.begin();
        for (auto it = sound_.begin(); it != sound_.end(); ++it)
            if (it->second.stamp < oldest->second.stamp) oldest = it;
        evict_audio_locked(oldest->first);
    }
}

}  // namespace media
