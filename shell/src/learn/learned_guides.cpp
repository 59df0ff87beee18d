/*
 * Keeps the set of learned guide ids in memory and mirrors it to a JSON list in the data folder.
 * The first use reads the file; after that the set in memory is what counts, and each newly
 * learned id rewrites the whole file. A damaged file is only remembered while reading and is moved
 * aside by the next change that is about to be saved.
 */
#include "shell/learn/learned_guides.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>
#include <vector>

#include "base/atomic_write.hpp"
#include "base/file_read.hpp"
#include "base/json_parse.hpp"
#include "base/json_write.hpp"
#include "base/log.hpp"
#include "platform/sys/data_folder.hpp"
#include "shell/data_folder.hpp"

namespace shell::learn {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFileName = "learned.json";
constexpr std::string_view kLogTarget = "shell::learn";
// Far more than thirteen ids need; a larger file is not ours.
constexpr std::uint64_t kFileLimit = 1 << 20;

void warn(std::string_view text) {
    base::log_record(spdlog::level::warn, kLogTarget, text);
}

std::expected<void, base::IoError> save(const fs::path& folder, const LearnedSet& ids) {
    if (auto made = platform::sys::create_private_folders(folder); !made)
        return std::unexpected(made.error());
    const std::string text = learned_guides_text(ids);
    return base::write_file_atomically(folder / kFileName,
                                       [&](base::TempFile& file) { return file.write_all(text); });
}

}  // namespace

std::optional<LearnedSet> parse_learned_guides(std::string_view text) {
    auto value = base::parse_json_value(text);
    if (!value) return std::nullopt;
    const base::JsonArray* array = value->as_array();
    if (!array) return std::nullopt;
    LearnedSet ids(array->size());
    for (const base::JsonValue& item : *array) {
        const std::string* id = item.as_string();
        // One item that is not a string rejects the whole list, so no partly read set gets out.
        if (!id) return std::nullopt;
        ids.insert(*id);
    }
    return ids;
}

std::string learned_guides_text(const LearnedSet& ids) {
    std::vector<std::string_view> sorted(ids.begin(), ids.end());
    // Sorting makes the file's text depend only on which ids are in the set, not on the set's own
    // order.
    std::sort(sorted.begin(), sorted.end());
    std::string out = "[";
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        out += i == 0 ? "\n  " : ",\n  ";
        base::append_json_string(out, sorted[i]);
    }
    out += sorted.empty() ? "]" : "\n]";
    return out;
}

const LearnedSet& LearnedGuides::ids() {
    if (ids_) return *ids_;
    // The empty set is in place before anything can fail, so every early return has a set to refer
    // to and the file is not read a second time.
    ids_.emplace();
    const auto folder = data_folder();
    if (!folder) return *ids_;
    const fs::path path = *folder / kFileName;
    auto bytes = base::read_file_limited(path, kFileLimit);
    // A file that cannot be read is left as it is; one that is too large or not a list of
    // ids is damaged.
    if (!bytes) {
        if (bytes.error().kind() == base::ReadFileError::Kind::Io) return *ids_;
    } else if (auto read = parse_learned_guides(
                   std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()))) {
        *ids_ = std::move(*read);
        return *ids_;
    }
    warn("learned.json could not be read, progress starts empty");
    damaged_ = path;
    return *ids_;
}

bool LearnedGuides::learn(std::string_view id) {
    (void)ids();
    // A known id ends here without touching the disk. From here on the result is true even if
    // nothing can be saved, because the id is new in memory.
    if (!ids_->insert(std::string(id)).second) return false;
    const auto folder = data_folder();
    if (!folder) return true;
    // Has to come before the save, which writes to the same path and would replace the damaged
    // file.
    if (damaged_) {
        std::error_code ignored;
        fs::rename(*damaged_, fs::path(*damaged_).concat(".damaged"), ignored);
        damaged_.reset();
    }
    if (auto saved = save(*folder, *ids_); !saved)
        warn(fmt::format("learned guides: {}", saved.error().text()));
    return true;
}

}  // namespace shell::learn
