/*
 * Stores two-channel float renders as files in one folder, named by key, within a byte budget.
 * write_behind makes room and starts a thread that renders piece by piece into a temporary file,
 * which takes its final name when complete. Meanwhile open_writing lends a reader that knows how
 * many frames are whole so far; afterwards open checks the finished file and keeps a few readers
 * at hand. mutex_ guards the list of writes and opened_mutex_ the kept readers.
 */
#include "media/cache/render_files.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <expected>
#include <string_view>
#include <vector>

#include "base/atomic_write.hpp"
#include "base/io_error.hpp"

namespace media {

namespace {

constexpr std::array<char, 8> kMagic{'L', 'M', 'R', 'E', 'N', 'D', 'E', 'R'};
constexpr std::uint32_t kFormat = 1;
constexpr std::uint64_t kHeaderBytes = 32;
constexpr const char* kSuffix = ".render";
constexpr std::string_view kTemporaryPrefix = ".render-";
// A temporary file unchanged for this long belongs to a write that never ended (the program
// stopped): one being written changes with every piece.
constexpr auto kAbandoned = std::chrono::minutes(10);

struct Header {
    std::uint32_t rate = 0;
    std::uint64_t frames = 0;
    std::uint64_t key = 0;
};

// Numbers are stored lowest byte first on any host, so kFormat 1 becomes the bytes 1, 0, 0, 0. The
// fields end at 24 + 8 = 32, which is kHeaderBytes. open compares the whole header, so a changed
// layout needs a new kFormat to make old files fail the check.
std::array<unsigned char, kHeaderBytes> header_bytes(const Header& h) {
    std::array<unsigned char, kHeaderBytes> out{};
    std::memcpy(out.data(), kMagic.data(), kMagic.size());
    const auto put = [&](std::size_t at, std::uint64_t v, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) out[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    put(8, kFormat, 4);
    put(12, h.rate, 4);
    put(16, h.frames, 8);
    put(24, h.key, 8);
    return out;
}

// Two channels of 4-byte samples follow the header: 1000 frames take 32 + 8000 = 8032 bytes.
std::uint64_t file_bytes(std::uint64_t frames) {
    return kHeaderBytes + 2 * 4 * frames;
}

// Bytes read at `offset` until `size` or the end; interrupted reads are repeated.
std::size_t read_at(int fd, void* into, std::size_t size, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n =
            ::pread(fd, static_cast<char*>(into) + done, size - done, off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += std::size_t(n);
    }
    return done;
}

std::expected<void, base::IoError> write_at(int fd, const void* from, std::size_t size,
                                            std::uint64_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n =
            ::pwrite(fd, static_cast<const char*>(from) + done, size - done, off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::unexpected(base::IoError::last());
        done += std::size_t(n);
    }
    return {};
}

// Needs frames to be at most side.size(). A short read counts whole floats only: 10 bytes give 2
// samples, and the rest of side, with the half-read third, becomes silence.
void read_side(int fd, std::uint64_t offset, std::span<float> side, std::size_t frames) {
    const std::size_t got =
        read_at(fd, side.data(), frames * sizeof(float), offset) / sizeof(float);
    std::fill(side.begin() + std::ptrdiff_t(got), side.end(), 0.0f);
}

}  // namespace

RenderFiles::Reader::~Reader() {
    ::close(fd_);
}

// Frames not yet written or past the end come out as silence. With 1000 whole frames, first 900
// and room for 256, n is 100 and 156 zeros follow. Only left is measured, so right must be as
// long.
void RenderFiles::Reader::read(std::uint64_t first, std::span<float> left,
                               std::span<float> right) const {
    const std::uint64_t whole = whole_frames();
    const std::size_t n =
        first >= whole ? 0 : std::size_t(std::min<std::uint64_t>(left.size(), whole - first));
    read_side(fd_, kHeaderBytes + 4 * first, left, n);
    // The right channel starts after the full length of the left one, not after its whole part, so
    // offsets stay the same while the file grows.
    read_side(fd_, kHeaderBytes + 4 * (frames_ + first), right, n);
}

RenderFiles::RenderFiles(std::filesystem::path folder, std::uint64_t budget)
    : folder_(std::move(folder)), budget_(budget) {}

// Every thread is asked to stop before the first is joined, so they wind down together. Clearing
// the list joins them, which must happen while the members they use still exist.
RenderFiles::~RenderFiles() {
    for (Write& write : writes_) write.thread.request_stop();
    writes_.clear();
}

std::filesystem::path RenderFiles::path_of(std::uint64_t key) const {
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(key));
    return folder_ / (std::string(name) + kSuffix);
}

// Sets the file's times to now; make_room deletes by modification time, oldest first, so this
// keeps a used file longer.
void RenderFiles::Reader::mark_used() const {
    (void)::futimens(fd_, nullptr);
}

// A kept reader would go on serving a removed file, and its open descriptor would hold the disk
// space.
void RenderFiles::let_go(const std::filesystem::path& path) {
    const std::lock_guard lock(opened_mutex_);
    std::erase_if(opened_, [&](const Opened& kept) { return path_of(kept.key) == path; });
}

std::shared_ptr<const RenderFiles::Reader> RenderFiles::open(std::uint64_t key, std::uint32_t rate,
                                                             std::uint64_t frames, Mark mark) {
    {
        const std::lock_guard lock(opened_mutex_);
        const auto kept = std::ranges::find(opened_, key, &Opened::key);
        if (kept != opened_.end() && kept->rate == rate && kept->reader->frames() == frames) {
            // The front is the latest used, so the entry dropped from the back when the list is
            // full is the one unused for longest.
            opened_.splice(opened_.begin(), opened_, kept);
            if (mark == Mark::now) kept->reader->mark_used();
            return kept->reader;
        }
    }
    const std::filesystem::path path = path_of(key);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    std::array<unsigned char, kHeaderBytes> found{};
    struct stat facts {};
    const bool whole = read_at(fd, found.data(), found.size(), 0) == found.size() &&
                       ::fstat(fd, &facts) == 0 &&
                       std::uint64_t(facts.st_size) == file_bytes(frames) &&
                       found == header_bytes({rate, frames, key});
    // A cut-off file or one with another header is deleted, so it can be written anew. Asking for
    // the same key with another rate or length counts as a mismatch too.
    if (!whole) {
        ::close(fd);
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        let_go(path);
        return nullptr;
    }
    auto reader = std::make_shared<const Reader>(fd, frames);
    if (mark == Mark::now) reader->mark_used();
    const std::lock_guard lock(opened_mutex_);
    // The file was opened without the lock, so another thread may have added this key meanwhile;
    // one entry per key remains.
    std::erase_if(opened_, [&](const Opened& kept) { return kept.key == key; });
    opened_.push_front({key, rate, reader});
    if (opened_.size() > kKeptOpen) opened_.pop_back();
    return reader;
}

std::shared_ptr<const RenderFiles::Reader> RenderFiles::open_writing(std::uint64_t key,
                                                                     std::uint32_t rate,
                                                                     std::uint64_t frames) {
    const std::lock_guard lock(mutex_);
    for (Write& write : writes_)
        if (write.key == key && write.rate == rate && write.frames == frames && !write.done) {
            // Taken while mutex_ is held, in that order. The reader is still null until the thread
            // has written the header.
            const std::lock_guard reader(write.reader_mutex);
            return write.reader;
        }
    return nullptr;
}

bool RenderFiles::make_room(std::uint64_t bytes) {
    if (bytes > budget_) return false;
    struct Kept {
        std::filesystem::path path;
        std::uint64_t bytes;
        std::filesystem::file_time_type used;
    };
    std::vector<Kept> kept;
    // Needs mutex_ held, as it walks writes_. Running writes count at their full final size,
    // because their files will need it; those asked to stop do not count.
    std::uint64_t total = bytes;
    for (const Write& write : writes_)
        if (!write.done && !write.thread.get_stop_token().stop_requested()) total += write.bytes;
    std::error_code error;
    const auto abandoned = std::filesystem::file_time_type::clock::now() - kAbandoned;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        std::error_code e1, e2;
        const std::uint64_t size = entry.file_size(e1);
        const auto used = entry.last_write_time(e2);
        if (e1 || e2) continue;
        if (entry.path().filename().string().starts_with(kTemporaryPrefix)) {
            std::error_code ignored;
            if (used < abandoned) std::filesystem::remove(entry.path(), ignored);
            continue;
        }
        if (entry.path().extension() != kSuffix) continue;
        kept.push_back({entry.path(), size, used});
        total += size;
    }
    // Oldest go first. With a budget of 100, a new file of 30 and kept files of 50 and 40, the
    // total is 120; removing the older 50 leaves 70 and ends the loop.
    std::ranges::sort(kept, {}, &Kept::used);
    for (const Kept& k : kept) {
        if (total <= budget_) break;
        std::error_code ignored;
        if (!std::filesystem::remove(k.path, ignored)) continue;
        total -= k.bytes;
        let_go(k.path);
    }
    return total <= budget_;
}

void RenderFiles::write_behind(std::uint64_t key, std::uint32_t rate, std::uint64_t frames,
                               Render render, std::uint64_t of) {
    const std::lock_guard lock(mutex_);
    // Finished writes go first, or their keys would block a new write below.
    std::erase_if(writes_, [](const Write& write) { return write.done.load(); });
    // Writes sharing a nonzero `of` replace each other: a new key stops the older ones. Zero
    // belongs to no group.
    if (of != 0)
        for (Write& write : writes_)
            if (write.of == of && write.key != key) write.thread.request_stop();
    if (std::ranges::any_of(writes_, [&](const Write& write) { return write.key == key; })) return;
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error || !make_room(file_bytes(frames))) return;
    // The thread keeps a reference to this element, so writes_ must not move its elements, and the
    // fields must be set before the thread starts.
    Write& write = writes_.emplace_back();
    write.key = key;
    write.of = of;
    write.rate = rate;
    write.frames = frames;
    write.bytes = file_bytes(frames);
    write.thread = std::jthread(
        [this, &write, rate, frames, render = std::move(render)](std::stop_token stop) {
            this->write(stop, write, rate, frames, render);
            write.done = true;
        });
}

// Runs at the lowest priority, so rendering ahead yields to other work. Any error returned from
// the callback ends the write early.
void RenderFiles::write(std::stop_token stop, Write& write, std::uint32_t rate,
                        std::uint64_t frames, const Render& render) {
    (void)::setpriority(PRIO_PROCESS, ::gettid(), 19);
    const auto header = header_bytes({rate, frames, write.key});
    std::vector<float> left, right;
    (void)base::write_file_atomically(
        path_of(write.key),
        [&](base::TempFile& file) -> std::expected<void, base::IoError> {
            if (auto done = write_at(file.fd(), header.data(), header.size(), 0); !done)
                return done;
            // Read through a descriptor of its own, which outlives the write.
            const int fd = ::fcntl(file.fd(), F_DUPFD_CLOEXEC, 0);
            const auto reader = fd < 0 ? nullptr : std::make_shared<Reader>(fd, frames, 0);
            {
                const std::lock_guard lock(write.reader_mutex);
                write.reader = reader;
            }
            for (std::uint64_t first = 0; first < frames;) {
                // Checked once per piece, so a stop takes effect after the render call in
                // progress.
                if (stop.stop_requested())
                    return std::unexpected(
                        base::IoError::custom(ECANCELED, "the write was stopped"));
                const std::uint64_t n = std::min(kPieceFrames, frames - first);
                left.assign(n, 0.0f);
                right.assign(n, 0.0f);
                render(first, left, right);
                if (auto done = write_at(file.fd(), left.data(), 4 * n, kHeaderBytes + 4 * first);
                    !done)
                    return done;
                if (auto done = write_at(file.fd(), right.data(), 4 * n,
                                         kHeaderBytes + 4 * (frames + first));
                    !done)
                    return done;
                first += n;
                // Stored after both channels are written, with release order, so a thread that
                // sees the new count finds the samples in the file.
                if (reader) reader->whole_.store(first, std::memory_order_release);
            }
            return {};
        },
        kTemporaryPrefix);
}

// Lets the writes finish rather than stopping them. mutex_ is held throughout, so write must not
// take it; new writes wait until this returns.
void RenderFiles::wait() {
    const std::lock_guard lock(mutex_);
    for (Write& write : writes_)
        if (write.thread.joinable()) write.thread.join();
}

}  // namespace media
