/*
 * Writes the bytes of a sample into a samples folder under a free name and hands the copy to the
 * document opener. A sample without companions becomes one numbered file; one with companions
 * becomes a numbered folder that holds them beside the project file. Names are claimed by creating
 * them, so earlier copies stay untouched. is_sample_copy recognises the same two layouts from a
 * path alone, so the naming in split_name and numbered must change together with the parsing in
 * is_numbered.
 */
#include "shell/home/sample_copy.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>
#include <system_error>

#include "base/io_error.hpp"
#include "base/log.hpp"
#include "base/utf8.hpp"
#include "platform/sys/data_folder.hpp"
#include "shell/app_hooks.hpp"
#include "shell/data_folder.hpp"
#include "shell/file_write_all.hpp"
#include "shell/home/start_texts.hpp"
#include "ui/i18n/plural.hpp"
#include "ui/theme/toast.hpp"

namespace shell::home {

namespace fs = std::filesystem;

namespace {

// Bounds both the search for a free name and the numbers is_numbered accepts. That function also
// limits the suffix to three digits, so a larger bound needs its length check widened too.
constexpr int kMostNames = 999;

std::string system_text(int code) {
    return base::IoError::from_errno(code).text();
}

// The last component when it is a plain name.
std::optional<std::string> plain_name(const std::string& name) {
    // Leading folders are dropped, so "a/b.png" gives "b.png" and the result names an entry
    // directly inside the folder it is joined to. A name ending in a slash has an empty last
    // component and is refused.
    const std::string last = fs::path(name).filename().string();
    if (last.empty() || last == "." || last == "..") return std::nullopt;
    return last;
}

struct NameParts {
    std::string stem;
    std::optional<std::string> extension;
};

// The name up to its last dot and what follows it, as a path splits them.
NameParts split_name(const std::string& name) {
    const fs::path path(name);
    std::string stem = path.stem().string();
    std::string extension = path.extension().string();
    // extension() keeps its dot, which goes here: "a.b.c" gives "a.b" and "c". A name such as
    // ".abc" is all stem and has no extension.
    if (!extension.empty()) extension.erase(0, 1);
    NameParts parts;
    parts.stem = base::is_valid_utf8(stem) ? stem : "Sample";
    if (!extension.empty() && base::is_valid_utf8(extension)) parts.extension = extension;
    return parts;
}

std::string numbered(const std::string& stem, int n) {
    // The first copy carries the bare stem and counting starts at 2: "Demo", "Demo 2", "Demo 3".
    return n == 1 ? stem : stem + " " + std::to_string(n);
}

// Whether the name is numbered(stem, n) for some n up to kMostNames.
bool is_numbered(std::string_view name, std::string_view stem) {
    if (!name.starts_with(stem)) return false;
    const std::string_view rest = name.substr(stem.size());
    if (rest.empty()) return true;
    // The suffix must be a space and one to three digits without a leading zero, so " 12" passes
    // while " 05" and " 1234" fail. " 1" gets past this line but fails the final range check,
    // because numbered never writes it.
    if (rest.size() < 2 || rest.size() > 4 || rest[0] != ' ' || rest[1] == '0') return false;
    int n = 0;
    for (const char c : rest.substr(1)) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    return n >= 2 && n <= kMostNames;
}

bool same_folder(const fs::path& a, const fs::path& b) {
    // Joining an empty component gives both paths a trailing separator, so "/a/b", "/a/b/" and
    // "/a/./b" compare equal. The comparison is on text only; symbolic links are not resolved.
    return (a / "").lexically_normal() == (b / "").lexically_normal();
}

// Creates the file with `flags` and writes all of `bytes`; a file it created and could not fill
// is removed.
std::expected<void, base::IoError> write_new_file(const fs::path& path,
                                                  std::span<const std::uint8_t> bytes, int flags) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | flags, 0666);
    // Returning here keeps the unlink below away from a file that O_EXCL found already present.
    if (fd < 0) return std::unexpected(base::IoError::last());
    auto written = file_write_all(
        fd, std::span<const char>(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // close runs in either case, but its error counts only when the write succeeded, so the first
    // failure is the one reported. The error is captured before unlink can change errno.
    if (::close(fd) != 0 && written) written = std::unexpected(base::IoError::last());
    if (!written) ::unlink(path.c_str());
    return written;
}

std::expected<fs::path, std::string> write_project(const SampleProject& sample,
                                                   const std::string& file_name,
                                                   const fs::path& samples) {
    const NameParts parts = split_name(file_name);
    std::optional<fs::path> folder;
    for (int n = 1; n <= kMostNames && !folder; ++n) {
        const fs::path candidate = samples / numbered(parts.stem, n);
        // mkdir tests and claims the name in one step. Only EEXIST moves on to the next number;
        // another error, such as a missing samples folder, ends the search.
        if (::mkdir(candidate.c_str(), 0777) == 0) {
            folder = candidate;
        } else if (errno != EEXIST) {
            return std::unexpected(system_text(errno));
        }
    }
    if (!folder) return std::unexpected("no free name for the sample");
    // The lambda is called at once so that each early return inside it reaches the single cleanup
    // below.
    const auto written = [&]() -> std::expected<fs::path, std::string> {
        for (const SampleCompanion& companion : sample.companions) {
            const auto name = plain_name(companion.name);
            if (!name) return std::unexpected("a companion needs a file name");
            if (auto done = write_new_file(*folder / *name, companion.data, O_CREAT | O_TRUNC);
                !done)
                return std::unexpected(done.error().text());
        }
        // The number goes on the folder and the project keeps its own name, as in "Demo
        // 2/Demo.abc"; is_sample_copy relies on this.
        const fs::path project = *folder / file_name;
        if (auto done = write_new_file(project, sample.data, O_CREAT | O_TRUNC); !done)
            return std::unexpected(done.error().text());
        return project;
    }();
    if (!written) {
        std::error_code ignored;
        // The removal has its own error code, so the caller still receives the write error.
        fs::remove_all(*folder, ignored);
    }
    return written;
}

std::expected<fs::path, std::string> write_single(const SampleProject& sample,
                                                  const std::string& file_name,
                                                  const fs::path& samples) {
    const NameParts parts = split_name(file_name);
    for (int n = 1; n <= kMostNames; ++n) {
        std::string name = numbered(parts.stem, n);
        if (parts.extension) name += "." + *parts.extension;
        const fs::path candidate = samples / name;
        // O_EXCL makes the open fail with EEXIST when the name is taken, which is the one error
        // that leads to the next number.
        auto done = write_new_file(candidate, sample.data, O_CREAT | O_EXCL);
        if (done) return candidate;
        if (done.error().kind() != EEXIST) return std::unexpected(done.error().text());
    }
    return std::unexpected("no free name for the sample");
}

}  // namespace

// The samples folder must already exist, since neither layout creates its parents;
// copy_sample_project sees to that first.
std::expected<fs::path, std::string> write_sample_copy(const SampleProject& sample,
                                                       const fs::path& samples) {
    const auto file_name = plain_name(sample.file_name);
    if (!file_name) return std::unexpected("a sample needs a file name");
    if (sample.companions.empty()) return write_single(sample, *file_name, samples);
    return write_project(sample, *file_name, samples);
}

std::optional<fs::path> samples_folder() {
    const auto data = data_folder();
    if (!data) return std::nullopt;
    return *data / "samples";
}

bool is_sample_copy(const SampleProject& sample, const fs::path& samples, const fs::path& path) {
    const auto file_name = plain_name(sample.file_name);
    if (!file_name) return false;
    const NameParts parts = split_name(*file_name);
    if (!sample.companions.empty()) {
        const fs::path folder = path.parent_path();
        return path.filename() == *file_name && same_folder(folder.parent_path(), samples) &&
               is_numbered(folder.filename().string(), parts.stem);
    }
    if (!same_folder(path.parent_path(), samples)) return false;
    std::string name = path.filename().string();
    if (parts.extension) {
        const std::string extension = "." + *parts.extension;
        if (!name.ends_with(extension)) return false;
        // ends_with has just matched, so the subtraction cannot wrap: "Demo 2.abc" becomes "Demo
        // 2".
        name.resize(name.size() - extension.size());
    }
    return is_numbered(name, parts.stem);
}

void copy_sample_project(const SampleProject& sample, platform::ui::Window& window,
                         platform::ui::App& app) {
    const auto found = samples_folder();
    if (!found) return;
    const fs::path& samples = *found;
    const auto folder = platform::sys::create_private_folders(samples);
    // A folder that could not be created becomes an error of the same type as a failed copy, so
    // one branch logs and shows both.
    const std::expected<fs::path, std::string> copy =
        folder ? write_sample_copy(sample, samples)
               : std::expected<fs::path, std::string>(std::unexpect, folder.error().text());
    if (!copy) {
        base::log_record(spdlog::level::warn, "shell::home::view",
                         "sample " + sample.id + ": " + copy.error());
        ui::show_toast({ui::fill_placeholders(start_texts(StartText::sample_copy_failed),
                                              {{"error", copy.error()}}),
                        std::nullopt, false},
                       app);
        return;
    }
    if (auto opener = app_hooks(app)->document_opener()) opener->open_files({*copy}, window, app);
}

}  // namespace shell::home
