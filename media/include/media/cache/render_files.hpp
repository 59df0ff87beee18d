#pragma once
// Long rendered stereo sounds kept as files in a folder by a 64-bit key, so that a later load
// reads a render instead of making it again. Each is "<key, 16 hex digits>.render": a 32-byte
// header (the bytes "LMRENDER", the format 1, the sample rate, the frame count, the key, as
// little-endian integers of 4, 4, 8 and 8 bytes) then the left side's frames and the right
// side's as little-endian 32-bit floats.
//
// A render is written under a temporary name, flushed and renamed into place, so a file under
// its own name is whole; one whose header or size disagrees is removed when it is opened, and a
// temporary file unchanged for ten minutes, left by a program that stopped, before a write. The
// folder holds at most `budget` bytes of renders: before one is written the least recently used
// (opened, or marked by its opener) go until it fits beside the writes in flight; one larger than
// the budget is not written. The four renders opened last stay open, so that opening one again
// only marks it used; one removed is let go. A render being written reads, from its first frame,
// as far as the pieces written so far. Any thread; the writes run on threads of the store's own
// at the lowest priority, stopped (their temporary files removed) and joined when the store goes.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

namespace media {

class RenderFiles {
  public:
    // Renders frames [first, first + left.size()) into `left` and `right`.
    using Render =
        std::function<void(std::uint64_t first, std::span<float> left, std::span<float> right)>;

    // A render open for reading: a whole one, or one being written.
    class Reader {
      public:
        // `whole` of its `frames` are written (all of them unless given).
        Reader(int fd, std::uint64_t frames) : Reader(fd, frames, frames) {}
        Reader(int fd, std::uint64_t frames, std::uint64_t whole)
            : fd_(fd), frames_(frames), whole_(whole) {}
        ~Reader();
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;

        std::uint64_t frames() const { return frames_; }
        // Frames [0, whole_frames()) are written: all of a whole render; of one being written
        // those of its pieces written so far, more as its write goes on (until it is stopped).
        std::uint64_t whole_frames() const { return whole_.load(std::memory_order_acquire); }
        // Frames [first, first + left.size()) into `left` and `right`; frames past the end or
        // not written yet, or that the file no longer gives, are silent.
        void read(std::uint64_t first, std::span<float> left, std::span<float> right) const;
        // Its time of change orders the renders by their last use.
        void mark_used() const;

      private:
        friend class RenderFiles;

        int fd_;
        std::uint64_t frames_;
        std::atomic<std::uint64_t> whole_;
    };

    // Frames rendered and written at a time.
    static constexpr std::uint64_t kPieceFrames = std::uint64_t(1) << 16;

    RenderFiles(std::filesystem::path folder, std::uint64_t budget);
    ~RenderFiles();
    RenderFiles(const RenderFiles&) = delete;
    RenderFiles& operator=(const RenderFiles&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

    // Whether `open` marks the render used, or leaves that to its reader's `mark_used`, for a
    // caller that would rather make the change to the file later, off a hurried path.
    enum class Mark { now, later };

    // The key's render of `frames` at `rate`, marked as just used as `mark` says; none when the
    // folder holds no whole one.
    std::shared_ptr<const Reader> open(std::uint64_t key, std::uint32_t rate, std::uint64_t frames,
                                       Mark mark = Mark::now);

    // The key's render of `frames` at `rate` being written, open for reading as far as it is
    // written; none when no such write is in flight or it has made no file yet.
    std::shared_ptr<const Reader> open_writing(std::uint64_t key, std::uint32_t rate,
                                               std::uint64_t frames);

    // Writes the key's render of `frames` at `rate` on a thread of its own, rendering it in
    // order a piece at a time; nothing when the key is being written already or the render
    // does not fit in the budget. `render` is called on that thread alone. `of` names what it
    // is a render of (0: nothing named): the writes in flight of the same `of` under other
    // keys, renders of that thing before it changed, are stopped.
    void write_behind(std::uint64_t key, std::uint32_t rate, std::uint64_t frames, Render render,
                      std::uint64_t of = 0);

    // Waits until every write started has ended.
    void wait();

  private:
    struct Write {
        std::uint64_t key = 0;
        std::uint64_t of = 0;
        std::uint32_t rate = 0;
        std::uint64_t frames = 0;
        std::uint64_t bytes = 0;
        std::atomic<bool> done{false};
        // The file being written, once it is made; its lock is taken after `mutex_` when both
        // are (the writer takes it alone: `wait` joins the writers holding `mutex_`).
        std::mutex reader_mutex;
        std::shared_ptr<Reader> reader;
        std::jthread thread;
    };

    struct Opened {
        std::uint64_t key = 0;
        std::uint32_t rate = 0;
        std::shared_ptr<const Reader> reader;
    };
    static constexpr std::size_t kKeptOpen = 4;

    std::filesystem::path path_of(std::uint64_t key) const;
    // The kept reader of the render removed from `path` goes.
    void let_go(const std::filesystem::path& path);
    // Removes the least recently used renders until `bytes` more fit; false when they cannot.
    bool make_room(std::uint64_t bytes);
    void write(std::stop_token stop, Write& write, std::uint32_t rate, std::uint64_t frames,
               const Render& render);

    std::filesystem::path folder_;
    std::uint64_t budget_;
    std::mutex mutex_;
    std::list<Write> writes_;
    std::mutex opened_mutex_;   // taken after `mutex_` when both are
    std::list<Opened> opened_;  // the newest first
};

}  // namespace media
