#include "ml/models/models_cleanup.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "base/atomic_write.hpp"
#include "base/unique_fd.hpp"
#include "base/utf8.hpp"
#include "catalogue_rules.hpp"
#include "platform/sys/remove_tree.hpp"

namespace ml::models {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using Clock = std::chrono::system_clock;

constexpr seconds kListLifetime{10'368'000};  // 120 days
constexpr seconds kPartialLifetime{86'400};   // one day
constexpr std::uint64_t kListLimit = 65'536;

constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The folder `name` inside the folder open as `parent`; none when it is missing, cannot be
// opened or is a link, which is never followed.
base::UniqueFd open_folder_at(int parent, const char* name) {
    return base::UniqueFd(::openat(parent, name, kOpenFolder));
}

// How long ago the entry (not what a link names) was modified; nothing when its time cannot
// be read or lies in the future.
std::optional<seconds> file_age(int folder, const std::string& name, Clock::time_point now) {
    struct stat info {};
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    const auto modified = Clock::time_point(seconds(info.st_mtim.tv_sec));
    if (modified > now) return std::nullopt;
    return std::chrono::duration_cast<seconds>(now - modified);
}

bool older_than(int folder, const std::string& name, Clock::time_point now, seconds limit) {
    const auto age = file_age(folder, name, now);
    return age && *age > limit;
}

// The names of the entries of the open folder that are UTF-8; nothing when it cannot be listed.
std::vector<std::string> entries_of(int folder) {
    std::vector<std::string> out;
    const int listed = ::dup(folder);
    if (listed < 0) return out;
    DIR* listing = ::fdopendir(listed);
    if (listing == nullptr) {
        ::close(listed);
        return out;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != ".." && base::is_valid_utf8(name)) out.emplace_back(name);
    }
    ::closedir(listing);
    return out;
}

// The regular file `name` of the open folder when it holds at most `limit` bytes; a link is
// never followed.
std::optional<std::string> read_small_file(int folder, const std::string& name,
                                           std::uint64_t limit) {
    const base::UniqueFd file(
        ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!file || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) > limit)
        return std::nullopt;
    std::string text(limit + 1, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(file.get(), text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > limit) return std::nullopt;
    text.resize(got);
    return text;
}

// Replaces this program's list in the open ".catalogues" folder.
void write_own_list(int lists, const std::string& name, std::string_view text) {
    // A link in the list's place would have the file it names replaced: it goes first.
    struct stat info {};
    if (::fstatat(lists, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
        (void)::unlinkat(lists, name.c_str(), 0);
    // The descriptor's entry in /proc names the very folder opened, whatever replaced it since.
    const fs::path folder = "/proc/self/fd/" + std::to_string(lists);
    (void)base::write_file_atomically(folder / name,
                                      [&](base::TempFile& file) { return file.write_all(text); });
}

void add_lines(std::set<std::string, std::less<>>& keep, std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        keep.emplace(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

}  // namespace

std::string catalogue_list_name(std::string_view bundle_id) {
    std::string name(bundle_id);
    for (char& c : name) {
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!kept) c = '_';
    }
    return name + ".txt";
}

std::string catalogue_list_text(const Catalogue& catalogue) {
    std::string text;
    for (const Model& model : catalogue.model) text += model.name + "/" + model.version + "\n";
    return text;
}

void clean_models_folder(const fs::path& folder, std::string_view bundle_id,
                         const Catalogue& catalogue, Clock::time_point now) {
    const std::string own_text = catalogue_list_text(catalogue);
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    // The models folder is taken as named; nothing below it is reached through a link.
    const base::UniqueFd models(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!models) return;
    std::set<std::string, std::less<>> keep;
    add_lines(keep, own_text);
    (void)::mkdirat(models.get(), ".catalogues", 0777);
    if (const base::UniqueFd lists = open_folder_at(models.get(), ".catalogues")) {
        write_own_list(lists.get(), catalogue_list_name(bundle_id), own_text);
        for (const std::string& list : entries_of(lists.get())) {
            if (older_than(lists.get(), list, now, kListLifetime)) {
                (void)platform::sys::remove_tree_at(lists.get(), list);
                continue;
            }
            const auto text = read_small_file(lists.get(), list, kListLimit);
            if (text && base::is_valid_utf8(*text)) add_lines(keep, *text);
        }
    }
    if (const base::UniqueFd partial = open_folder_at(models.get(), ".partial")) {
        for (const std::string& name : entries_of(partial.get())) {
            if (older_than(partial.get(), name, now, kPartialLifetime))
                (void)platform::sys::remove_tree_at(partial.get(), name);
        }
    }
    for (const Model& model : catalogue.model) {
        // A name with a "/" would be walked as a path.
        if (!detail::is_catalogue_name(model.name)) continue;
        const base::UniqueFd versions = open_folder_at(models.get(), model.name.c_str());
        if (!versions) continue;
        for (const std::string& entry : entries_of(versions.get())) {
            if (keep.contains(model.name + "/" + entry)) continue;
            (void)platform::sys::remove_tree_at(versions.get(), entry);
        }
    }
}

void clean_models_folder(const fs::path& folder, std::string_view bundle_id) {
    clean_models_folder(folder, bundle_id, model_catalogue(), Clock::now());
}

}  // namespace ml::models
