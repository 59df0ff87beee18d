#include "document/container/project_write.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>

#include "abandoned_saves.hpp"
#include "base/atomic_write.hpp"
#include "base/json_write.hpp"
#include "base/regular_file.hpp"
#include "base/temp_file.hpp"
#include "base/zip_writer.hpp"
#include "document/container/container_entry.hpp"
#include "document/container/container_read.hpp"
#include "document/container/project_manifest.hpp"

namespace document::container {
namespace {

namespace fs = std::filesystem;
using base::IoError;
using base::ZipMethod;

std::int64_t save_time() {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return std::max<std::int64_t>(seconds.count(), 0);
}

IoError io_of(const base::ZipError& error) {
    if (const IoError* io = error.io_error()) return *io;
    return IoError::custom(EIO, error.text());
}

// The file a save replaces: the final target of a link, else the path itself.
std::expected<fs::path, IoError> resolved(const fs::path& target) {
    struct stat link {};
    if (::lstat(target.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return target;
    std::error_code ec;
    fs::path file = fs::canonical(target, ec);
    if (ec) return std::unexpected(IoError::from_errno(ec.value()));
    return file;
}

fs::path folder_of(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// Copies the file open at `source` (of permission bits `mode`) to `backup` through a
// temporary file beside it, so that an earlier backup is replaced whole or not at all.
std::expected<void, IoError> copy_to_backup(int source, mode_t mode, const fs::path& backup) {
    auto temp = base::create_temp_file_in(folder_of(backup), kSaveTempPrefix);
    if (!temp) return std::unexpected(std::move(temp).error());
    (void)lock_save_in_progress(temp->fd());
    std::array<std::uint8_t, 65536> buffer;
    off_t offset = 0;
    for (;;) {
        const ssize_t n = ::pread(source, buffer.data(), buffer.size(), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::unexpected(IoError::last());
        if (n == 0) break;
        offset += n;
        if (auto written = temp->write_all({buffer.data(), std::size_t(n)}); !written)
            return written;
    }
    if (::fchmod(temp->fd(), mode) != 0 || ::fsync(temp->fd()) != 0)
        return std::unexpected(IoError::last());
    return temp->rename_to(backup);
}

// Copies an existing `file` to its backup path; nothing for a new target. Only a regular file
// is copied, and opening it never waits on a pipe or device.
std::expected<void, IoError> keep_backup_of(const fs::path& file) {
    auto source = base::RegularFile::open(file);
    if (!source) {
        if (source.error().kind() == ENOENT) return {};
        return std::unexpected(std::move(source).error());
    }
    return copy_to_backup(source->fd(), source->status().st_mode & 07777, backup_path(file));
}

std::expected<void, IoError> write_entries(int fd, const ProjectFileData& data,
                                           const ProjectManifest& manifest) {
    // What the reader would refuse as packed too tightly is stored.
    const ContainerLimits limits;
    base::ZipWriter zip(fd, base::ZipPackingBound{limits.ratio_above, limits.ratio});
    std::expected<void, base::ZipError> added;
    auto add = [&](std::string_view name, auto&& bytes, ZipMethod method) {
        if (added) added = zip.add(name, bytes, method);
    };
    add(kMimetypeName, kMimetype, ZipMethod::Stored);
    add(kManifestName, write_project_manifest(manifest, base::JsonStyle::Pretty),
        ZipMethod::Deflate);
    add(kDocumentName, write_part_json(data.document), ZipMethod::Deflate);
    for (const auto& [name, value] : data.parts)
        add("parts/" + name + ".json", write_part_json(value), ZipMethod::Deflate);
    for (const auto& [hash, chunk] : data.chunks) {
        const auto bytes = chunk.contents();
        add("chunks/" + hash_to_hex(hash) + "." + chunk.kind, bytes,
            chunk_compression(chunk.kind, bytes.size()));
    }
    if (data.thumbnail) add(kThumbnailName, std::span(*data.thumbnail), ZipMethod::Stored);
    for (const auto& [name, bytes] : data.carried_entries) {
        auto entry = classify_part_name(name);
        if (entry && entry->kind == ContainerEntry::Kind::Other)
            add(name, std::span(bytes), ZipMethod::Deflate);
    }
    if (added) added = zip.finish();
    if (!added) return std::unexpected(io_of(added.error()));
    return {};
}

}  // namespace

std::string write_part_json(const base::JsonValue& value) {
    return base::write_json(value, base::JsonStyle::Compact);
}

std::expected<void, ProjectFileError> write_project_file(const fs::path& target,
                                                         const ProjectFileData& data,
                                                         bool keep_backup) {
    auto manifest = build_manifest(data, save_time());
    if (!manifest)
        return std::unexpected(ProjectFileError{
            ProjectFileError::Io{IoError::custom(EINVAL, manifest.error().display())}});
    auto written = base::write_file_atomically(
        target,
        [&](base::TempFile& file) -> std::expected<void, IoError> {
            // Held until the rename, so that no other save takes this file for abandoned. Where
            // the file system refuses the lock, no lock tells that a file is abandoned.
            if (lock_save_in_progress(file.fd())) remove_abandoned_saves(file.path().parent_path());
            if (auto entries = write_entries(file.fd(), data, *manifest); !entries) return entries;
            if (!keep_backup) return {};
            auto replaced = resolved(target);
            if (!replaced) return std::unexpected(std::move(replaced).error());
            return keep_backup_of(*replaced);
        },
        kSaveTempPrefix);
    if (!written) return std::unexpected(ProjectFileError{ProjectFileError::Io{written.error()}});
    return {};
}

}  // namespace document::container
