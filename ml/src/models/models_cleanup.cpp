#include "ml/models/models_cleanup.hpp"

#include <sys/stat.h>

#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "base/atomic_write.hpp"
#include "base/file_read.hpp"
#include "base/utf8.hpp"
#include "platform/sys/remove_tree.hpp"

namespace ml::models {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using Clock = std::chrono::system_clock;

constexpr seconds kListLifetime{10'368'000};  // 120 days
constexpr seconds kPartialLifetime{86'400};   // one day
constexpr std::uint64_t kListLimit = 65'536;

// How long ago the entry (not what a link names) was modified; nothing when its time cannot
// be read or lies in the future.
std::optional<seconds> file_age(const fs::path& path, Clock::time_point now) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    const auto modified = Clock::time_point(seconds(info.st_mtim.tv_sec));
    if (modified > now) return std::nullopt;
    return std::chrono::duration_cast<seconds>(now - modified);
}

bool older_than(const fs::path& path, Clock::time_point now, seconds limit) {
    const auto age = file_age(path, now);
    return age && *age > limit;
}

// The entries of a folder whose names are UTF-8; nothing when it cannot be listed.
std::vector<fs::path> entries_of(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        if (base::is_valid_utf8(it->path().filename().native())) out.push_back(it->path());
    }
    return out;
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
    const fs::path lists = folder / ".catalogues";
    std::error_code ignored;
    fs::create_directories(lists, ignored);
    if (!ignored) {
        (void)base::write_file_atomically(
            lists / catalogue_list_name(bundle_id),
            [&](base::TempFile& file) { return file.write_all(own_text); });
    }
    std::set<std::string, std::less<>> keep;
    add_lines(keep, own_text);
    for (const fs::path& list : entries_of(lists)) {
        if (older_than(list, now, kListLifetime)) {
            (void)platform::sys::remove_tree(list);
            continue;
        }
        struct stat info {};
        if (::lstat(list.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (static_cast<std::uint64_t>(info.st_size) > kListLimit) continue;
        const auto bytes = base::read_file_limited(list, kListLimit);
        if (!bytes) continue;
        const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        if (base::is_valid_utf8(text)) add_lines(keep, text);
    }
    for (const fs::path& partial : entries_of(folder / ".partial")) {
        if (older_than(partial, now, kPartialLifetime)) (void)platform::sys::remove_tree(partial);
    }
    for (const Model& model : catalogue.model) {
        for (const fs::path& entry : entries_of(folder / model.name)) {
            if (keep.contains(model.name + "/" + entry.filename().string())) continue;
            (void)platform::sys::remove_tree(entry);
        }
    }
}

void clean_models_folder(const fs::path& folder, std::string_view bundle_id) {
    clean_models_folder(folder, bundle_id, model_catalogue(), Clock::now());
}

}  // namespace ml::models
