/*
 * Saves a project as one job: it updates the media references, converts the project to file data
 * and writes the file. The job receives its input by value, so refreshing the media works on its
 * own Project object. relative_path supplies the media paths as seen from the project's folder.
 */
#include <vector>

#include "base/fingerprint.hpp"
#include "document/container/project_file_form.hpp"
#include "document/container/project_jobs.hpp"
#include "document/container/project_write.hpp"
#include "document/shared.hpp"
#include "json_release.hpp"

namespace document::container {
namespace {

namespace fs = std::filesystem;

// From /a/b/c/d to /a/x takes three steps up and gives "../../../x"; one folder deeper gives no
// relative path.
constexpr std::size_t kMostStepsUp = 3;

// A path that cannot be resolved, for example because it does not exist, is used as given.
fs::path canonical_or_given(const fs::path& path) {
    std::error_code ec;
    fs::path canonical = fs::canonical(path, ec);
    return ec ? path : canonical;
}

bool never_recorded(const base::Fingerprint& f) {
    return f.size == 0 && f.modified_ns == 0 && f.hash == decltype(f.hash){};
}

void refresh_media(Project& project, const fs::path& folder) {
    auto& media = make_mut(project.timeline.media);
    for (auto& shared : media) {
        const fs::path file = canonical_or_given(shared->path);
        auto fingerprint = base::fingerprint_file(file);
        // A file that cannot be read keeps the item's recorded path and fingerprint.
        if (!fingerprint) continue;
        // Different content under the same path also leaves the record alone, so a save does not
        // adopt a replaced file. Without an earlier fingerprint there is nothing to compare, and
        // the file is accepted.
        if (!never_recorded(shared->fingerprint) && !shared->fingerprint.same_content(*fingerprint))
            continue;
        MediaItem& item = make_mut(shared);
        const auto relative = relative_path(file, folder);
        item.relative = relative ? std::optional<fs::path>(*relative) : std::nullopt;
        item.fingerprint = *fingerprint;
    }
}

// The root, names, ".." and a leading "."; a trailing separator and inner "." name nothing.
std::vector<fs::path> components(const fs::path& path) {
    std::vector<fs::path> out;
    for (const fs::path& piece : path)
        if (!piece.empty() && (piece != "." || out.empty())) out.push_back(piece);
    return out;
}

}  // namespace

// Drops the shared leading components and climbs out of what is left of base. For
// /home/a/clips/x.mp4 and /home/a/projects three are shared and one is left, giving
// "../clips/x.mp4". Equal paths give an empty string, not nullopt.
std::optional<std::string> relative_path(const fs::path& target, const fs::path& base) {
    const std::vector<fs::path> to = components(canonical_or_given(target));
    const std::vector<fs::path> from = components(canonical_or_given(base));
    std::size_t shared = 0;
    while (shared < to.size() && shared < from.size() && to[shared] == from[shared]) ++shared;
    // Not even the root is shared, as between an absolute and a relative path.
    if (shared == 0) return std::nullopt;
    const std::size_t up = from.size() - shared;
    if (up > kMostStepsUp) return std::nullopt;
    std::string out;
    auto append = [&](const std::string& piece) {
        if (!out.empty()) out += '/';
        out += piece;
    };
    for (std::size_t i = 0; i < up; ++i) append("..");
    for (std::size_t i = shared; i < to.size(); ++i) append(to[i].string());
    return out;
}

std::expected<void, std::string> save_project_job(SaveInput input) {
    const fs::path folder = input.target.parent_path();
    // A bare file name has no parent path to relate media to, so the refresh is skipped.
    if (!folder.empty()) refresh_media(input.project, folder);
    auto data = write_project_value(input.project, input.kept);
    if (!data) return std::unexpected(std::move(data).error());
    auto written = write_project_file(input.target, *data, input.keep_backup);
    // Runs before the result is tested, so the tree is released after a failed write too.
    release_json(std::move(data->document));
    if (!written) return std::unexpected(written.error().display());
    return {};
}

}  // namespace document::container
