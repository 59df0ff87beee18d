/*
 * Saves a project in three steps: it refreshes the media records from the files on disk, turns the
 * project into its stored value and writes that to the target. A failure in the last two ends the
 * job with its message, while a media file that cannot be read is passed over.
 */
#include "base/fingerprint.hpp"
#include "doc/container/project_file_form.hpp"
#include "doc/container/project_jobs.hpp"
#include "doc/container/project_write.hpp"
#include "doc/shared.hpp"

namespace doc::container {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMostStepsUp = 3;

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
        // A missing or unreadable file keeps its old record and does not stop the save.
        if (!fingerprint) continue;
        // A file whose content no longer matches its fingerprint is left alone, so saving never
        // quietly accepts a replacement.
        if (!never_recorded(shared->fingerprint) && !shared->fingerprint.same_content(*fingerprint))
            continue;
        MediaItem& item = make_mut(shared);
        const auto relative = relative_path(file, folder);
        item.relative = relative ? std::optional<fs::path>(*relative) : std::nullopt;
        item.fingerprint = *fingerprint;
    }
}

}  // namespace

std::optional<std::string> relative_path(const fs::path& target, const fs::path& base) {
    const fs::path to = canonical_or_given(target);
    const fs::path from = canonical_or_given(base);
    auto t = to.begin();
    auto b = from.begin();
    std::size_t shared = 0;
    // For /a/b/m.mov seen from /a/p/q, the root and "a" are shared and two folders remain to
    // climb, giving ../../b/m.mov.
    for (; t != to.end() && b != from.end() && *t == *b; ++t, ++b) ++shared;
    if (shared == 0) return std::nullopt;
    const auto up = std::size_t(std::distance(b, from.end()));
    if (up > kMostStepsUp) return std::nullopt;
    std::string out;
    auto append = [&](const std::string& piece) {
        if (!out.empty()) out += '/';
        out += piece;
    };
    for (std::size_t i = 0; i < up; ++i) append("..");
    for (; t != to.end(); ++t) append(t->string());
    return out;
}

std::expected<void, std::string> save_project_job(SaveInput input) {
    const fs::path folder = input.target.parent_path();
    // A bare file name has no parent path, and the refresh is then skipped.
    if (!folder.empty()) refresh_media(input.project, folder);
    auto data = write_project_value(input.project, input.kept);
    if (!data) return std::unexpected(std::move(data).error());
    auto written = write_project_file(input.target, *data, input.keep_backup);
    if (!written) return std::unexpected(written.error().display());
    return {};
}

}  // namespace doc::container
