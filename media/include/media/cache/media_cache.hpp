#pragma once
// The one way from a project's media item to pixels and sound: a cache per open project, shared
// by the monitor, the export, the thumbnail job and the other background jobs. It resolves the
// item's file, keeps one open video reader per item, decodes, converts to processor pictures
// and keeps the results under byte budgets, held together with every other cache of the
// process under one memory ceiling. Nothing fails outward: what cannot be produced is none,
// and decoder failures are logged at information level under "vantor_app::media".
//
// Any thread may call it. Each store has its own lock, held briefly; one item's reader lock is
// held across opening, positioning and decoding (and encloses the sources lock), so one item
// decodes at a time while others decode in parallel and hits never wait for a decode. Reading
// ahead and preparing readers take that lock too, each on a thread of the cache's own that is
// joined when the cache goes.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "base/time.hpp"
#include "media/cache/audio_buffer.hpp"
#include "media/cache/byte_lru.hpp"
#include "media/cache/memory_ceiling.hpp"
#include "media/cache/render_files.hpp"
#include "media/colour_info.hpp"
#include "media/frame_rate.hpp"
#include "media/video_reader.hpp"
#include "raster/picture.hpp"

namespace media {

// A media item of the project the cache belongs to.
using MediaId = std::uint64_t;
using SourceMap = std::unordered_map<MediaId, std::filesystem::path>;

struct CacheBudgets {
    std::uint64_t frames = 805306368;  // the editor's; the self-test passes 268435456
    std::uint64_t sound = 2147483648;
    std::uint64_t rendered_clips = 536870912;
};

// What a cache is made with besides its budgets.
struct CacheServices {
    CacheServices(std::shared_ptr<MemoryCeiling> ceiling = MemoryCeiling::process(),
                  std::shared_ptr<const SoundDecoder> sound_decoder = nullptr,
                  std::chrono::steady_clock::duration sound_retry = std::chrono::seconds(10))
        : ceiling(std::move(ceiling)),
          sound_decoder(std::move(sound_decoder)),
          sound_retry(sound_retry) {}

    std::shared_ptr<MemoryCeiling> ceiling;
    // The audio engine's decoder; without it sound comes from the platform reader alone.
    std::shared_ptr<const SoundDecoder> sound_decoder;
    // How long an item whose sound could not be read answers none before it is tried again.
    std::chrono::steady_clock::duration sound_retry;
    // Where long renders are kept on disk between loads; none keeps them in memory alone.
    std::shared_ptr<RenderFiles> render_files;
    // After a request for the frame following the one decoded before, a thread of the cache's
    // own decodes and fits the next frame while the caller converts this one; the answers are
    // the same either way.
    bool read_ahead = true;
};

// Whether a decoded video frame joins the cache's store.
enum class FrameUse : std::uint8_t { Kept, Once };

struct VideoFrameKey {
    MediaId media = 0;
    std::int64_t index = 0;   // frame index at the item's rate
    std::uint32_t width = 0;  // the requested width
    friend bool operator==(const VideoFrameKey&, const VideoFrameKey&) = default;
};

struct VideoFrameKeyHash {
    std::size_t operator()(const VideoFrameKey& k) const;
};

using FrameLru = ByteLru<VideoFrameKey, raster::Picture, VideoFrameKeyHash>;
// The sequence mix's pre-rendered clips by their 64-bit key; the cache only empties it.
using RenderedClipCache = ByteLru<std::uint64_t, SharedAudio>;

// The size bucket still pictures are kept in for a requested width: the smallest power of two
// at least that wide, at least 64; 64 for widths above 2^31.
std::uint32_t still_bucket(std::uint32_t width);

// Integer down-scaling of a four-channel picture: by f = ceil(width / a) in both directions,
// each new pixel the plain average of its f x f source block (edges repeated), sides at least 1.
// Pictures no wider than `a` come back unchanged.
raster::Picture shrink_picture_by_factor(const raster::Picture& picture, std::uint32_t a);

class ReadAheadThread;

// The readers prepare_video opened that wait for their first request, at most; each holds a
// decoder and a frame.
inline constexpr std::size_t prepared_readers_most = 2;

class MediaCache final : private BudgetHolder {
  public:
    static std::shared_ptr<MediaCache> create(const CacheBudgets& budgets,
                                              CacheServices services = {});
    ~MediaCache() override;
    MediaCache(const MediaCache&) = delete;
    MediaCache& operator=(const MediaCache&) = delete;

    std::optional<std::filesystem::path> source_path(MediaId id) const;

    // Replaces the sources and forgets everything cached for the items whose path changed or
    // went (their reader, frames, stills and sound); the rendered clips are emptied when any did.
    void set_sources(SourceMap sources);

    // The item's picture at `seconds` (negative reads as 0), at most `width` pixels wide; the
    // rate (30/1 when absent) decides which requests share a frame. Times at or past the end of
    // the stream give its last frame, kept once. None for non-finite seconds. A frame used once
    // (an export's, which walks forward through frames it never asks for again) is taken from
    // the store when it is there but not added to it, so it pushes out none of the frames the
    // editor keeps.
    std::optional<raster::Picture> video_frame(MediaId id, std::optional<FrameRate> rate,
                                               std::uint32_t width, double seconds,
                                               FrameUse use = FrameUse::Kept);

    // The item's still picture as premultiplied linear RGBA, shrunk to the bucket of `width`.
    // Files over 256 MiB, pictures other than gray or RGB, and sides outside 1 ... 16384 (found
    // from the file's header, before decoding) give none.
    std::optional<raster::Picture> still_picture(MediaId id, std::uint32_t width);

    // The item's whole decoded sound at its own rate, kept under the sound budget (the least
    // recently used items leaving first; a sound larger than the whole budget empties the store
    // and is kept all the same). The engine's decoder is tried first, then the platform reader.
    // A failure is remembered: requests answer none at once until the retry time has passed or
    // the item's path changes.
    std::optional<SharedAudio> audio(MediaId id);
    // Forgets the item's sound and its failure mark.
    void evict_audio(MediaId id);
    // The bytes of the kept sounds.
    std::uint64_t sound_bytes() const;

    // A hint that a request for the item's frame at `seconds` and `width` comes soon: when the
    // item's reader is closed and not in use, a thread of the cache's own opens it and decodes
    // and fits that frame, so that the request answers without waiting for the file and the
    // decoder; the answers are the same either way. Returns at once. A later hint for an item
    // whose preparation waits for the thread is dropped (the earlier frame is asked for first);
    // none is taken while prepared_readers_most prepared readers wait for their first request,
    // nor for non-finite seconds. A prepared reader stays open until its first request however
    // slowly that comes, unless all readers at rest are closed (close_idle_readers).
    void prepare_video(MediaId id, std::optional<FrameRate> rate, std::uint32_t width,
                       double seconds);
    // Drops the hints waiting and returns once the preparation running, if any, has ended.
    void drop_preparations();

    // Closes the video readers (their decoders, threads and the frames these hold) that no
    // request has used for `unused_for` and none is using now, leaving out prepared readers that
    // wait for their first request unless `unused_for` is zero; a later request opens its item
    // again. How many closed. Allocates nothing.
    std::size_t close_idle_readers(std::chrono::steady_clock::duration unused_for);
    // How many video readers are open.
    std::size_t open_readers();

    RenderedClipCache& rendered_clips() { return rendered_; }
    // The services' render files, or none.
    RenderFiles* render_files() const { return services_.render_files.get(); }
    const FrameLru& frames() const { return frames_; }

  private:
    // The frame the reader read ahead, fitted for a width.
    struct FittedAhead {
        std::shared_ptr<const std::vector<std::uint8_t>> source;  // the frame's first plane
        std::uint32_t width = 0;
        VideoFrame fitted;
    };
    struct ReaderSlot {
        std::mutex mutex;
        std::optional<VideoReader> reader;       // under mutex
        ColourInfo colour;                       // under mutex
        std::uint64_t number = 0;                // under mutex: the open reader's, never reused
        std::optional<std::int64_t> last_index;  // under mutex: the frame decoded last
        FittedAhead ahead;                       // under mutex
        std::chrono::steady_clock::time_point used;  // under mutex: the reader's last use
        bool prepared = false;  // under mutex: opened by prepare_video, not requested since
        // Set once a reader first opened; `duration` is written before and never changes.
        std::atomic<bool> opened{false};
        base::Time duration;
    };
    struct DecodedVideo {
        VideoFrame frame;
        ColourInfo colour;
        base::Time time;                   // the time decoded, after clamping to the end
        std::optional<VideoFrame> fitted;  // the frame fitted ahead for the requested width
        bool follows_last = false;         // the frame after the one decoded before
        std::uint64_t reader = 0;          // the number of the reader that decoded it
        base::Time start;                  // the frame's presentation time
    };
    struct StillKey {
        MediaId media = 0;
        std::uint32_t bucket = 0;
        friend auto operator<=>(const StillKey&, const StillKey&) = default;
    };

    struct SoundEntry {
        SharedAudio buffer;
        std::uint64_t stamp = 0;
    };

    MediaCache(const CacheBudgets& budgets, CacheServices services);

    std::uint64_t budget_sum() const override;
    void hold_to(std::uint64_t num, std::uint64_t den) override;

    std::shared_ptr<ReaderSlot> reader_slot(MediaId id);
    // Opens the slot's reader (the slot's lock held) when it is closed; false when it cannot.
    bool open_reader(ReaderSlot& slot, MediaId id);
    void prepare(ReaderSlot& slot, MediaId id, const std::optional<FrameRate>& rate, base::Time t,
                 std::uint32_t width);
    // The prepared readers that wait for their first request, leaving out those in use.
    std::size_t prepared_readers();
    std::optional<DecodedVideo> decode_video(ReaderSlot& slot, MediaId id,
                                             const std::optional<FrameRate>& rate, base::Time t,
                                             std::uint32_t width);
    void read_ahead(const std::shared_ptr<ReaderSlot>& slot, std::uint32_t width);
    static void fit_ahead(ReaderSlot& slot, std::uint32_t width);
    // Keeps `frame` fitted for `width` as the slot's frame fitted ahead (the slot's lock held).
    static void keep_fitted(ReaderSlot& slot, const VideoFrame& frame, std::uint32_t width);
    std::expected<AudioBuffer, base::MediaError> decode_sound(
        const std::filesystem::path& path) const;
    void evict_audio_locked(MediaId id);
    void shed_sound_locked(std::uint64_t room);
    void forget(MediaId id);

    const CacheServices services_;
    const CacheBudgets budgets_;

    mutable std::mutex sound_mutex_;
    std::unordered_map<MediaId, SoundEntry> sound_;
    std::unordered_map<MediaId, std::chrono::steady_clock::time_point> sound_failed_;
    std::uint64_t sound_counter_ = 0;
    std::uint64_t sound_total_ = 0;
    std::uint64_t sound_limit_;

    mutable std::mutex sources_mutex_;
    SourceMap sources_;
    // Counts the source changes that forgot an item. A request that read it before finding its
    // path and sees it changed after storing its result removes that result again: it may come
    // from a file the item no longer names.
    std::atomic<std::uint64_t> relinks_{0};

    std::mutex readers_mutex_;
    std::unordered_map<MediaId, std::shared_ptr<ReaderSlot>> readers_;

    std::mutex stills_mutex_;
    std::map<StillKey, raster::Picture> stills_;

    FrameLru frames_;
    RenderedClipCache rendered_;
    // Last, so that their threads are joined before anything else of the cache goes.
    std::unique_ptr<ReadAheadThread> read_ahead_;
    std::unique_ptr<ReadAheadThread> preparing_;
};

}  // namespace media
