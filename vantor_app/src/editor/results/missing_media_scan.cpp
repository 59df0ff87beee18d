/*
 * Looks through chosen folders for files whose content matches missing media items, and returns
 * the items found with new paths. Each item gets its own ItemSearch, which walks the folders depth
 * first from a stack, within limits on depth and entries. Same content under the wanted name ends
 * the search; same content under another name is kept as a fallback. The file found stays open, so
 * that it can be fingerprinted a second time before the item is changed.
 */
#include "vantor_app/editor/results/missing_media_scan.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "base/open_file_fingerprint.hpp"
#include "base/unique_fd.hpp"
#include "document/container/project_jobs.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;
using base::UniqueFd;

// A folder still to read: a chosen one by its path, a subfolder by its name in its open parent.
struct PendingFolder {
    // Shared by the waiting subfolders, so the parent's descriptor stays open until the last of
    // them has been read. Null for a chosen folder.
    std::shared_ptr<const UniqueFd> parent;
    std::string name;
    fs::path path;
    std::uint32_t level = 0;
};

// A file whose content matches, kept open so that its second reading reads the same file.
struct FoundFile {
    UniqueFd file;
    fs::path path;
};

// The folder's entry opened for reading when it is a regular file, never through a link.
UniqueFd open_regular_file(int folder, const char* name) {
    // O_NONBLOCK keeps the open from hanging if the entry has become a pipe. The type is then
    // checked on the opened descriptor, because the name may point to something else since it was
    // listed.
    UniqueFd fd(::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW));
    struct stat status;
    if (!fd || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
    return fd;
}

UniqueFd open_folder(const PendingFolder& folder) {
    constexpr int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    // A chosen folder may itself be a link; subfolders are opened relative to their parent and
    // refused if they are links, which keeps the walk from looping through them.
    if (!folder.parent) return UniqueFd(::open(folder.path.c_str(), flags));
    return UniqueFd(::openat(folder.parent->get(), folder.name.c_str(), flags | O_NOFOLLOW));
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// The entry's type without following a link: from the folder listing when it says, else from
// its status. False when neither can be had.
bool entry_status(int folder, const dirent& entry, mode_t& type, struct stat& status,
                  bool& have_status) {
    have_status = false;
    switch (entry.d_type) {
        case DT_DIR:
            type = S_IFDIR;
            return true;
        case DT_REG:
            type = S_IFREG;
            return true;
        case DT_UNKNOWN:
            break;
        default:
            // Links, pipes, sockets and devices get type 0, which examine later rejects by their
            // status.
            type = 0;
            return true;
    }
    if (::fstatat(folder, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) return false;
    have_status = true;
    type = status.st_mode & S_IFMT;
    return true;
}

class ItemSearch {
  public:
    explicit ItemSearch(const document::MediaItem& item)
        : wanted_(item.path.filename().native()), fingerprint_(item.fingerprint) {}

    // The match, else the candidate, else none.
    std::optional<FoundFile> run(std::span<const fs::path> folders) {
        if (wanted_.empty()) return std::nullopt;
        // The last folder added is taken first: given A and B, B and its subfolders are read
        // before A.
        for (const fs::path& folder : folders) stack_.push_back({nullptr, {}, folder, 0});
        while (!stack_.empty() && !stopped_) {
            PendingFolder folder = std::move(stack_.back());
            stack_.pop_back();
            read_folder(folder);
        }
        if (match_) return std::move(match_);
        // Also reached when the entry budget ran out, so a renamed copy found before that is still
        // returned.
        return std::move(candidate_);
    }

  private:
    void read_folder(const PendingFolder& folder) {
        auto fd = std::make_shared<UniqueFd>(open_folder(folder));
        if (!*fd) return;
        // closedir closes the descriptor it was given, so the listing gets a duplicate; the
        // original stays open for subfolders waiting on the stack.
        const int listing_fd = ::fcntl(fd->get(), F_DUPFD_CLOEXEC, 0);
        if (listing_fd < 0) return;
        std::unique_ptr<DIR, DirCloser> listing(::fdopendir(listing_fd));
        // fdopendir takes over the descriptor only on success, so on failure it must be closed by
        // hand.
        if (!listing) {
            ::close(listing_fd);
            return;
        }
        while (const dirent* entry = ::readdir(listing.get())) {
            if (!std::strcmp(entry->d_name, ".") || !std::strcmp(entry->d_name, "..")) continue;
            // The budget covers the whole search for one item, across all folders, and running out
            // stops that search entirely.
            if (budget_ == 0) {
                stopped_ = true;
                return;
            }
            --budget_;
            if (examine(folder, fd, *entry)) {
                stopped_ = true;
                return;
            }
        }
    }

    // True when the entry is the match.
    bool examine(const PendingFolder& folder, const std::shared_ptr<UniqueFd>& fd,
                 const dirent& entry) {
        mode_t type = 0;
        struct stat status;
        bool have_status = false;
        if (!entry_status(fd->get(), entry, type, status, have_status)) return false;
        if (type == S_IFDIR) {
            // Chosen folders are level 0. With a deepest level of 2, folders at levels 0, 1 and 2
            // are read, but those found inside level 2 are not.
            if (folder.level < relink_deepest_level)
                stack_.push_back({fd, entry.d_name, folder.path / entry.d_name, folder.level + 1});
            return false;
        }
        // The listing can give the type but not the size, so the status is fetched unless
        // entry_status already had to.
        if (!have_status && ::fstatat(fd->get(), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        // Comparing sizes first spares opening and fingerprinting files that cannot match.
        if (!S_ISREG(status.st_mode) || std::uint64_t(status.st_size) != fingerprint_.size)
            return false;
        UniqueFd file = open_regular_file(fd->get(), entry.d_name);
        if (!file) return false;
        const auto fingerprint = base::fingerprint_open_file(file.get());
        if (!fingerprint || !fingerprint->same_content(fingerprint_)) return false;
        if (entry.d_name == wanted_) {
            match_.emplace(FoundFile{std::move(file), folder.path / entry.d_name});
            return true;
        }
        // Only the first renamed copy is kept, and the walk goes on in case the wanted name turns
        // up.
        if (!candidate_) candidate_.emplace(FoundFile{std::move(file), folder.path / entry.d_name});
        return false;
    }

    std::string wanted_;
    base::Fingerprint fingerprint_;
    std::vector<PendingFolder> stack_;
    std::uint32_t budget_ = relink_entry_budget;
    bool stopped_ = false;
    std::optional<FoundFile> match_;
    std::optional<FoundFile> candidate_;
};

}  // namespace

std::vector<document::MediaItem> scan_folders_for_missing_media(
    std::vector<document::MediaItem> missing, std::span<const fs::path> folders,
    const std::optional<fs::path>& project_folder) {
    std::vector<document::MediaItem> found;
    for (document::MediaItem& item : missing) {
        std::optional<FoundFile> file = ItemSearch(item).run(folders);
        if (!file) continue;
        // Reads the same open file again; if its content changed since the search, the item is
        // left out of the result.
        const auto again = base::fingerprint_open_file(file->file.get());
        if (!again || !again->same_content(item.fingerprint)) continue;
        item.path = file->path;
        // Cleared first, so that an old relative path does not survive beside the new one when
        // none can be worked out.
        item.relative.reset();
        if (project_folder) {
            if (auto relative = document::container::relative_path(file->path, *project_folder))
                item.relative = fs::path(*relative);
        }
        item.fingerprint = *again;
        found.push_back(std::move(item));
    }
    return found;
}

}  // namespace vantor_app::editor
