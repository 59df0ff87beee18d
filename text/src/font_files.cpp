/*
 * Gathers font files from a list and from folder trees and maps each into memory as a HarfBuzz
 * blob. FolderWalk only collects paths; FileSet then decides, for listed and found paths alike,
 * what is a usable file and whether it was seen before. Both recognise repeats by device and
 * inode, one for folders and the other for files. Each blob owns its mapping, so the results
 * outlive both helpers.
 */
#include "font_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <limits>
#include <set>
#include <utility>

namespace text {
namespace {

using FileIdentity = std::pair<dev_t, ino_t>;

// The blob's destroy callback receives a single pointer, but munmap needs address and length, so
// both travel in this heap object, which unmap deletes.
struct Mapping {
    void* address;
    std::size_t length;
};

void unmap(void* user_data) {
    auto* mapping = static_cast<Mapping*>(user_data);
    ::munmap(mapping->address, mapping->length);
    delete mapping;
}

std::uint64_t next_file_id() {
    // Relaxed order is enough: the ids must differ, but they publish no other data.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

class FileSet {
  public:
    void add(const std::string& path) {
        struct stat info;
        // Checked before opening, since merely opening a device can have effects. The path may
        // change in between, so the opened descriptor is checked again below.
        if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) return;
        // The insert comes last, so an empty or oversized file is never recorded as seen. mmap
        // refuses a zero length, and the blob's length is an unsigned int.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
            info.st_size <= std::numeric_limits<unsigned int>::max() &&
            seen_.insert({info.st_dev, info.st_ino}).second) {
            const auto length = static_cast<std::size_t>(info.st_size);
            // The mapping stays valid after the descriptor is closed.
            void* address = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
            if (address != MAP_FAILED) {
                auto* mapping = new Mapping{address, length};
                HbBlob blob(hb_blob_create(static_cast<const char*>(address),
                                           static_cast<unsigned int>(length),
                                           HB_MEMORY_MODE_READONLY, mapping, unmap));
                files_.push_back({path, next_file_id(), std::move(blob)});
            }
        }
        ::close(fd);
    }

    std::vector<MappedFontFile> take() { return std::move(files_); }

  private:
    std::set<FileIdentity> seen_;
    std::vector<MappedFontFile> files_;
};

class FolderWalk {
  public:
    explicit FolderWalk(std::vector<std::string>& found) : found_(found) {}

    // A configured folder may itself be a link; below it, folder links are not followed.
    void walk_root(const std::string& folder) { walk(folder, 0, O_RDONLY); }

  private:
    // visited_ is shared by all roots, so overlapping roots do not list a folder twice.
    void walk(const std::string& folder, int depth, int flags) {
        const int fd = ::open(folder.c_str(), flags | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return;
        struct stat info;
        if (::fstat(fd, &info) != 0 || !visited_.insert({info.st_dev, info.st_ino}).second) {
            ::close(fd);
            return;
        }
        // On success the stream owns fd and closedir closes it; only the failure branch closes it
        // directly.
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return;
        }
        // Subfolders wait until this folder is closed, so the recursion holds one folder open at a
        // time, however deep it goes.
        std::vector<std::string> folders;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            std::string path = folder + "/" + std::string(name);
            // lstat reports a link as a link, so it lands in `found` whatever it points to.
            // FileSet::add follows it and drops it if the target is a folder.
            if (::lstat(path.c_str(), &info) != 0) continue;
            if (!S_ISDIR(info.st_mode)) {
                found_.push_back(std::move(path));
            } else if (depth < deepest_font_folder) {
                folders.push_back(std::move(path));
            }
        }
        ::closedir(dir);
        // O_NOFOLLOW also covers a folder replaced by a link after the lstat.
        for (const std::string& inner : folders) walk(inner, depth + 1, O_RDONLY | O_NOFOLLOW);
    }

    std::vector<std::string>& found_;
    std::set<FileIdentity> visited_;
};

}  // namespace

std::vector<MappedFontFile> map_font_files(const std::vector<std::string>& listed,
                                           const std::vector<std::filesystem::path>& folders) {
    FileSet files;
    // Listed paths go first, so a file that the walk reaches under another path keeps its listed
    // one.
    for (const std::string& path : listed) files.add(path);
    std::vector<std::string> found;
    FolderWalk walk(found);
    for (const auto& folder : folders) walk.walk_root(folder.string());
    for (const std::string& path : found) files.add(path);
    return files.take();
}

}  // namespace text
