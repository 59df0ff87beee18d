/*
 * Serves video pictures from memory and decodes them when they are missing, with one reader slot
 * per media. A request looks up its frame index and width, decodes under the slot's lock on a
 * miss, fits and wraps the result outside that lock, and stores it. When requests move forward
 * frame by frame, a background task decodes and fits the next frame, and hints can open a reader
 * before the first request. Locks have an order: readers_mutex_ may be held while taking a slot's
 * lock, so code holding a slot's lock must not take readers_mutex_. Changing a media's path drops
 * what was kept for it.
 */
#include "media/cache/media_cache.hpp"

#include <tbb/task_arena.h>

#include <cmath>
#include <utility>
#include <vector>

#include "cache/cache_log.hpp"
#include "cache/frame_picture.hpp"
#include "cache/read_ahead_thread.hpp"

namespace media {
using base::Time;

namespace {

// Used to number frames when the media's rate is not known.
constexpr FrameRate fallback_rate{30, 1};

std::int64_t frame_index(Time t, const std::optional<FrameRate>& rate) {
    const FrameRate r = rate.value_or(fallback_rate);
    return base::time_to_frames(r.num, r.den, t, false);
}

// Times come here rounded to whole microseconds, which can put a frame's own start (n / 30 s,
// say) just before it: a time within a microsecond before a frame's start is that start.
Time snap_to_frame_start(Time t, const std::optional<FrameRate>& rate) {
    const FrameRate r = rate.value_or(fallback_rate);
    if (r.num == 0 || r.den == 0) return t;
    // At 30 frames a second frame 1 starts at 33333.3 microseconds. A request for 33333 looks one
    // microsecond on, finds index 1 and is moved to that start, while 40000 stays as it is.
    const std::int64_t index = base::time_to_frames(r.num, r.den, t + Time{1, 1000000}, false);
    const Time start = base::frames_to_time(r.num, r.den, index);
    return t < start ? start : t;
}

// The time a request for `seconds` (finite) reads, before clamping to the end.
Time requested_time(double seconds, const std::optional<FrameRate>& rate) {
    return snap_to_frame_start(base::time_from_seconds(1000000, std::max(seconds, 0.0)), rate);
}

// Times at or past a positive duration read one frame period before it, or 0.
Time clamp_to_end(Time t, Time duration, const std::optional<FrameRate>& rate) {
    // A duration of zero or less gives no end to clamp to, so the time passes unchanged.
    if (!(Time{} < duration) || t < duration) return t;
    // For 10 s at 30 frames a second, a request for 12 s becomes 299/30 s, which is frame 299.
    const Time last = duration - frame_duration(rate);
    return last < Time{} ? Time{} : last;
}

// Component by component: repeated separators, "." after the first component and a trailing
// separator make no difference.
bool same_path(const std::filesystem::path& a, const std::filesystem::path& b) {
    // Compares text only and never asks the file system. The first component is kept even when it
    // is ".", so "./a" and "a" differ, and a needless difference only costs a reload.
    const auto components = [](const std::filesystem::path& p) {
        std::vector<std::filesystem::path> out;
        for (const auto& c : p)
            if (out.empty() || !(c.empty() || c == ".")) out.push_back(c);
        return out;
    };
    return components(a) == components(b);
}

// The share num/den of a budget, at most the whole. The first test also catches den 0, so the
// division never sees it.
std::uint64_t held(std::uint64_t budget, std::uint64_t num, std::uint64_t den) {
    if (num >= den) return budget;
    // The product is taken in 128 bits because a budget of 2^33 bytes times a numerator of 2^33
    // would not fit in 64.
    return static_cast<std::uint64_t>((unsigned __int128){budget} * num / den);
}

}  // namespace

// Mixes in the width as well as media and index, since one frame is kept separately for each width
// asked for.
std::size_t VideoFrameKeyHash::operator()(const VideoFrameKey& k) const {
    std::size_t h = std::hash<std::uint64_t>{}(k.media);
    h ^= std::hash<std::int64_t>{}(k.index) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h ^= std::hash<std::uint32_t>{}(k.width) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

// Frames that follow a request and hints for later ones use separate workers, so dropping the
// hints leaves the other work alone.
MediaCache::MediaCache(const CacheBudgets& budgets, CacheServices services)
    : services_(std::move(services)),
      budgets_(budgets),
      sound_limit_(budgets.sound),
      frames_(budgets.frames),
      rendered_(budgets.rendered_clips),
      read_ahead_(std::make_unique<ReadAheadThread>()),
      preparing_(std::make_unique<ReadAheadThread>(ReadAheadThread::SameKey::GivesWay)) {}

std::shared_ptr<MediaCache> MediaCache::create(const CacheBudgets& budgets,
                                               CacheServices services) {
    if (!services.ceiling) services.ceiling = MemoryCeiling::process();
    std::shared_ptr<MediaCache> cache(new MediaCache(budgets, std::move(services)));
    // Joined by reference once the cache is fully built. The destructor must take it out again.
    cache->services_.ceiling->join(*cache);
    return cache;
}

MediaCache::~MediaCache() {
    // Runs before any member is destroyed, so the ceiling lets go while the stores still exist.
    services_.ceiling->leave(*this);
}

// The full budgets as configured, not the limits that hold_to may have lowered.
std::uint64_t MediaCache::budget_sum() const {
    return budgets_.frames + budgets_.sound + budgets_.rendered_clips;
}

// Shares are taken from the configured budgets, not the current limits: holding to 1/2 twice still
// leaves half, and 1/1 restores everything.
void MediaCache::hold_to(std::uint64_t num, std::uint64_t den) {
    {
        const std::lock_guard lock(sound_mutex_);
        sound_limit_ = held(budgets_.sound, num, den);
        shed_sound_locked(sound_limit_);
    }
    frames_.set_limit(held(budgets_.frames, num, den));
    rendered_.set_limit(held(budgets_.rendered_clips, num, den));
}

// Returns a copy, so the caller can open the file without holding the sources lock.
std::optional<std::filesystem::path> MediaCache::source_path(MediaId id) const {
    const std::lock_guard lock(sources_mutex_);
    const auto it = sources_.find(id);
    if (it == sources_.end()) return std::nullopt;
    return it->second;
}

void MediaCache::set_sources(SourceMap sources) {
    std::vector<MediaId> changed;
    {
        const std::lock_guard lock(sources_mutex_);
        for (const auto& [id, path] : sources_) {
            // An id that is only in the new map is not a change, as nothing was replaced.
            const auto it = sources.find(id);
            if (it == sources.end() || !same_path(path, it->second)) changed.push_back(id);
        }
        sources_.swap(sources);
        // Raised before anything is forgotten. A request that noted the earlier count and stores
        // its picture after the removal below then sees the difference and erases it.
        if (!changed.empty()) relinks_.fetch_add(1);
    }
    for (const MediaId id : changed) forget(id);
    // Rendered clips are dropped as a whole, not by media id.
    if (!changed.empty()) rendered_.clear();
}

// Takes the locks one after another, never nested. A request already holding the slot may finish
// with the old reader, while later ones get a new slot.
void MediaCache::forget(MediaId id) {
    std::shared_ptr<ReaderSlot> slot;  // the reader closes when its last user lets go
    {
        const std::lock_guard lock(readers_mutex_);
        if (const auto it = readers_.find(id); it != readers_.end()) {
            slot = std::move(it->second);
            readers_.erase(it);
        }
    }
    frames_.remove_if([id](const VideoFrameKey& key) { return key.media == id; });
    evict_audio(id);
    const std::lock_guard lock(stills_mutex_);
    std::erase_if(stills_, [id](const auto& entry) { return entry.first.media == id; });
}

// Makes an empty slot on first use without opening anything. Requests for one media share the
// slot, and so its reader and lock.
std::shared_ptr<MediaCache::ReaderSlot> MediaCache::reader_slot(MediaId id) {
    const std::lock_guard lock(readers_mutex_);
    auto& slot = readers_[id];
    if (!slot) slot = std::make_shared<ReaderSlot>();
    return slot;
}

std::optional<raster::Picture> MediaCache::video_frame(MediaId id, std::optional<FrameRate> rate,
                                                       std::uint32_t width, double seconds,
                                                       FrameUse use) {
    if (!std::isfinite(seconds)) return std::nullopt;
    // Noted before the slot is fetched, to be compared after the picture is stored.
    const std::uint64_t relinks = relinks_.load();
    Time t = requested_time(seconds, rate);
    // The acquire pairs with the release in open_reader, so the duration can be read here without
    // the slot's lock. Before the first opening the time stays unclamped.
    const std::shared_ptr<ReaderSlot> slot = reader_slot(id);
    // Past the end every request names the last frame, so it is decoded and kept once.
    if (slot->opened.load(std::memory_order_acquire)) t = clamp_to_end(t, slot->duration, rate);
    VideoFrameKey key{id, frame_index(t, rate), width};
    if (auto hit = frames_.get(key)) return hit;

    auto decoded = decode_video(*slot, id, rate, t, width);
    if (!decoded) return std::nullopt;
    // Posted after decode_video has released the slot's lock, which the task needs.
    if (decoded->follows_last && services_.read_ahead) read_ahead(slot, width);
    // The first request may have been made before the duration was known. Asked for 12 s of a 10 s
    // clip at 30 frames a second, it looked up index 360 but decoded 299, so the lookup is
    // repeated under 299.
    if (const std::int64_t index = frame_index(decoded->time, rate); index != key.index) {
        key.index = index;
        if (auto hit = frames_.get(key)) return hit;
    }
    // Uses the copy fitted in advance if there is one. Otherwise the shrink runs here, outside the
    // slot's lock, so another request can decode meanwhile.
    const auto packed =
        decoded->fitted ? std::expected<VideoFrame, base::MediaError>(std::move(*decoded->fitted))
                        : fitted_frame(decoded->frame, decoded->colour, width);
    if (!packed) return std::nullopt;
    auto picture = packed_frame_picture(
        *packed, frame_picture_key({decoded->reader, decoded->start}, width,
                                   decoded->frame.width, decoded->frame.height));
    // A picture wanted once is returned without being stored, so it pushes nothing else out.
    if (!picture || use == FrameUse::Once) return picture;
    // Charged for its samples before they are decoded, and for the 8-bit bytes an opaque frame
    // carries beside them.
    const std::uint64_t cost = picture->width() * picture->height() * 4 * sizeof(float) +
                               (picture->opaque_bytes() ? picture->opaque_bytes()->size() : 0);
    // An opaque 1920 x 1080 picture costs 33,177,600 bytes of floats plus 8,294,400 of packed
    // pixels.
    frames_.insert(key, *picture, cost);
    if (relinks_.load() != relinks) frames_.erase(key);
    return picture;
}

std::optional<MediaCache::DecodedVideo> MediaCache::decode_video(
    ReaderSlot& slot, MediaId id, const std::optional<FrameRate>& rate, Time t,
    std::uint32_t width) {
    // Held through opening and decoding, because the reader and the notes about its last frame
    // change together.
    const std::lock_guard lock(slot.mutex);
    if (!open_reader(slot, id)) return std::nullopt;
    slot.used = std::chrono::steady_clock::now();
    // A request has now taken up the prepared reader, so it stops counting towards
    // prepared_readers_most.
    slot.prepared = false;
    // Clamped again because the duration may only have become known when the reader was opened
    // just now.
    t = clamp_to_end(t, slot.duration, rate);
    auto frame = slot.reader->frame_at(t);
    if (!frame) {
        log_cache_info("a video frame could not be decoded: " + frame.error().text());
        return std::nullopt;
    }
    if (!*frame) return std::nullopt;
    DecodedVideo decoded{(*frame)->to_video_frame(), slot.colour, t, std::nullopt, false,
                         slot.number, (*frame)->start};
    const std::int64_t index = frame_index(t, rate);
    // After index 41 only 42 counts as following. A repeat, a jump or a fresh reader does not
    // start reading ahead.
    decoded.follows_last = slot.last_index && index == *slot.last_index + 1;
    slot.last_index = index;
    // Taken out whether or not it matches, so a fitted copy serves at most one request. It matches
    // only if it came from the same plane bytes and was made for the same width.
    FittedAhead ahead = std::exchange(slot.ahead, {});
    if (ahead.source && !decoded.frame.planes.empty() &&
        ahead.source == decoded.frame.planes[0].bytes && ahead.width == width)
        decoded.fitted = std::move(ahead.fitted);
    return decoded;
}

// The caller must hold the slot's lock. A failure leaves the slot without a reader, so the next
// request tries again.
bool MediaCache::open_reader(ReaderSlot& slot, MediaId id) {
    if (slot.reader) return true;
    const auto path = source_path(id);
    if (!path) return false;
    auto reader = open_video_reader(*path, VideoReadOptions{}, base::MediaLimits{});
    if (!reader) {
        log_cache_info("a video could not be opened: " + reader.error().text());
        return false;
    }
    const VideoStreamInfo& info = reader->info();
    slot.colour = ColourInfo{false, info.matrix, info.primaries, info.transfer};
    // Each opening gets a new number, so pictures decoded before and after a reopening have
    // different names.
    slot.number = next_reader_number();
    slot.reader.emplace(std::move(*reader));
    // A reader opened again after closing at rest reads the same file.
    if (!slot.opened.load(std::memory_order_relaxed)) {
        // Written once, before the flag is set, and never again. Rewriting it on reopening would
        // race with video_frame, which reads it without the lock.
        slot.duration = info.duration;
        slot.opened.store(true, std::memory_order_release);
    }
    return true;
}

void MediaCache::prepare_video(MediaId id, std::optional<FrameRate> rate, std::uint32_t width,
                               double seconds) {
    if (!std::isfinite(seconds)) return;
    const std::shared_ptr<ReaderSlot> slot = reader_slot(id);
    {
        // A slot in use is open or being opened.
        const std::unique_lock in_use(slot->mutex, std::try_to_lock);
        // The trial lock ends with this block, and must, because prepared_readers tries to lock
        // the same slot.
        if (!in_use || slot->reader) return;
    }
    if (prepared_readers() >= prepared_readers_most) return;
    const Time t = requested_time(seconds, rate);
    // Holds the slot weakly, so a queued hint does not keep a forgotten media's slot alive and
    // does nothing once it is gone.
    preparing_->post(slot.get(), [this, weak = std::weak_ptr(slot), id, rate, t, width] {
        if (const auto held = weak.lock()) prepare(*held, id, rate, t, width);
    });
}

void MediaCache::drop_preparations() {
    preparing_->drop_and_wait();
}

// Counts open readers that no request has used yet. Slots in use are skipped rather than waited
// for, and the caller must hold no slot's lock.
std::size_t MediaCache::prepared_readers() {
    std::size_t prepared = 0;
    const std::lock_guard lock(readers_mutex_);
    for (auto& [id, slot] : readers_) {
        const std::unique_lock in_use(slot->mutex, std::try_to_lock);
        prepared += in_use && slot->reader && slot->prepared;
    }
    return prepared;
}

void MediaCache::prepare(ReaderSlot& slot, MediaId id, const std::optional<FrameRate>& rate,
                         Time t, std::uint32_t width) {
    // Counted again, for hints posted together. Preparations run one at a time, so none opens a
    // reader between this count and the opening.
    if (prepared_readers() >= prepared_readers_most) return;
    const std::lock_guard lock(slot.mutex);
    // A request may have opened the reader since the hint was posted. Its position and notes are
    // then left alone.
    if (slot.reader || !open_reader(slot, id)) return;
    t = clamp_to_end(t, slot.duration, rate);
    auto frame = slot.reader->frame_at(t);
    if (!frame || !*frame) {
        // The request opens the reader again and answers (and logs) as it would have.
        slot.reader.reset();
        return;
    }
    // Noted as if it had been requested, so a request for the next index counts as following and
    // starts reading ahead.
    slot.last_index = frame_index(t, rate);
    slot.used = std::chrono::steady_clock::now();
    slot.prepared = true;
    keep_fitted(slot, (*frame)->frame, width);
}

std::size_t MediaCache::close_idle_readers(std::chrono::steady_clock::duration unused_for) {
    const auto now = std::chrono::steady_clock::now();
    std::size_t closed = 0;
    const std::lock_guard lock(readers_mutex_);
    for (auto& [id, slot] : readers_) {
        const std::unique_lock in_use(slot->mutex, std::try_to_lock);
        // Busy slots are passed over, so closing never waits for a decode.
        if (!in_use || !slot->reader || now - slot->used < unused_for) continue;
        // Prepared readers survive ordinary idle closing, as their first request is still to come.
        // A period of zero closes them too.
        if (slot->prepared && unused_for > std::chrono::steady_clock::duration::zero()) continue;
        // The slot itself stays in the map with its duration, so later requests can still clamp
        // before the reader is opened again.
        slot->reader.reset();
        slot->ahead = {};
        slot->last_index.reset();
        slot->prepared = false;
        ++closed;
    }
    return closed;
}

std::size_t MediaCache::open_readers() {
    std::size_t open = 0;
    const std::lock_guard lock(readers_mutex_);
    for (auto& [id, slot] : readers_) {
        // Waits for the lock, unlike the counts above, so readers in the middle of a decode are
        // included.
        const std::lock_guard held(slot->mutex);
        open += slot->reader.has_value();
    }
    return open;
}

void MediaCache::read_ahead(const std::shared_ptr<ReaderSlot>& slot, std::uint32_t width) {
    read_ahead_->post(slot.get(), [weak = std::weak_ptr(slot), width] {
        if (const auto held = weak.lock()) fit_ahead(*held, width);
    });
}

void MediaCache::fit_ahead(ReaderSlot& slot, std::uint32_t width) {
    const std::lock_guard lock(slot.mutex);
    // The reader may have been closed between posting and running. It is not reopened just to read
    // ahead.
    if (!slot.reader) return;
    // Counts as use, so the reader is not closed as idle right after its next frame was made
    // ready.
    slot.used = std::chrono::steady_clock::now();
    slot.reader->read_ahead();
    const DecodedFrame* next = slot.reader->frame_read_ahead();
    if (next != nullptr) keep_fitted(slot, next->frame, width);
}

void MediaCache::keep_fitted(ReaderSlot& slot, const VideoFrame& frame, std::uint32_t width) {
    if (frame.planes.empty()) return;
    const auto& source = frame.planes[0].bytes;
    // This frame is already fitted for this width, so the work is not repeated.
    if (slot.ahead.source == source && slot.ahead.width == width) return;
    // While it waits for the shrink's rows, the pool may hand this thread other work; isolated,
    // none of it is a request waiting for this slot's lock.
    auto fitted =
        tbb::this_task_arena::isolate([&] { return fitted_frame(frame, slot.colour, width); });
    // If fitting fails, the earlier copy stays. It can still serve only a request that matches its
    // own source and width.
    if (fitted) slot.ahead = {source, width, std::move(*fitted)};
}

}  // namespace media
