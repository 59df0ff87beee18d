/*
 * Reads a zip archive into a ContainerEntries, checking every entry's directory record before
 * unpacking its data. Both public functions run read_entries, which walks the directory in order,
 * classifies each name, applies the limits, and hands the data to keep; they differ in which kinds
 * have their data read. The first failure ends the walk and nothing read so far is returned.
 * read_container leaves the mimetype's text unchecked, while read_container_thumbnail checks it
 * before giving out the thumbnail.
 */
#include "document/container/container_read.hpp"

#include <limits>
#include <new>
#include <unordered_set>

#include "base/zip_reader.hpp"
#include "document/container/parts_read.hpp"

namespace document::container {
namespace {

using Kind = ContainerEntry::Kind;

ProjectFileError not_a_container() {
    return {ProjectFileError::NotAContainer{}};
}

// Stops at the largest value instead of wrapping, since a wrapped sum would be small again and
// slip under the total limit.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return b > std::numeric_limits<std::uint64_t>::max() - a
               ? std::numeric_limits<std::uint64_t>::max()
               : a + b;
}

// Moves the bytes to the place for their kind. Parts are keyed by their bare name, without prefix
// and suffix, and other entries by their full name.
void keep(ContainerEntries& out, const ContainerEntry& entry, const std::string& name,
          Bytes bytes) {
    switch (entry.kind) {
        case Kind::Mimetype:
            out.mimetype = std::move(bytes);
            break;
        case Kind::Manifest:
            out.manifest = std::move(bytes);
            break;
        case Kind::Document:
            out.document = std::move(bytes);
            break;
        case Kind::Thumbnail:
            out.thumbnail = std::move(bytes);
            break;
        case Kind::Part:
            out.parts[entry.text] = std::move(bytes);
            break;
        case Kind::Chunk:
            // The key is the hash alone, so of two entries with the same hash and different kinds
            // the later one stays.
            out.chunks[entry.hash] = ContainerChunk{entry.text, std::move(bytes)};
            break;
        case Kind::Other:
            out.others[name] = std::move(bytes);
            break;
        case Kind::Folder:
            break;
    }
}

// Which entries have their data read; the others are checked by their directory records only.
enum class Reading { Everything, MimetypeAndThumbnail };

bool reads(Reading reading, Kind kind) {
    return reading == Reading::Everything || kind == Kind::Mimetype || kind == Kind::Thumbnail;
}

}  // namespace

// Gives the largest unpacked size allowed for one entry of this kind. Folders get 0, which
// read_entries never compares because it skips them first.
std::uint64_t ContainerLimits::of(Kind kind) const {
    switch (kind) {
        case Kind::Mimetype:
            return mimetype;
        case Kind::Manifest:
            return manifest;
        case Kind::Document:
            return document;
        case Kind::Thumbnail:
            return thumbnail;
        case Kind::Part:
            return part;
        case Kind::Chunk:
            return chunk;
        case Kind::Other:
            return other;
        case Kind::Folder:
            break;
    }
    return 0;
}

namespace {

std::expected<ContainerEntries, ProjectFileError> read_entries(const std::filesystem::path& path,
                                                               const ContainerLimits& limits,
                                                               Reading reading) {
    auto reader = base::ZipReader::open(path);
    if (!reader) {
        // A failure to read the file is told apart from a file that was read but is no zip
        // archive.
        if (const base::IoError* io = reader.error().io_error())
            return std::unexpected(ProjectFileError{ProjectFileError::Io{*io}});
        return std::unexpected(not_a_container());
    }
    const std::uint64_t count = reader->entry_count();
    if (count == 0) return std::unexpected(not_a_container());
    // The count is compared before the directory is read, so an excessive one is refused without
    // loading its records.
    if (count > limits.entries)
        return std::unexpected(ProjectFileError::limit(std::to_string(count) + " entries"));
    auto directory = reader->read_directory();
    if (!directory) return std::unexpected(not_a_container());

    ContainerEntries out;
    // The views point into the names held by `directory`, which must stay alive and unchanged
    // while this set is in use.
    std::unordered_set<std::string_view> seen;
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < directory->size(); ++i) {
        const base::ZipEntry& zip_entry = (*directory)[i];
        const std::string& name = zip_entry.name;
        // Done for folders and for entries whose data is not wanted too, so a record that cannot
        // be opened fails the whole read in either mode.
        auto open = reader->open_entry(zip_entry);
        if (!open) return std::unexpected(ProjectFileError::damaged(open.error().text()));
        auto entry = classify_part_name(name);
        if (!entry) return std::unexpected(std::move(entry).error());
        // The mimetype must come first and uncompressed, which puts its text at a fixed place near
        // the start of the file. Otherwise the archive is taken for something else, not for a
        // damaged project.
        if (i == 0 && (entry->kind != Kind::Mimetype ||
                       zip_entry.method != std::uint16_t(base::ZipMethod::Stored)))
            return std::unexpected(not_a_container());
        if (!seen.insert(name).second)
            return std::unexpected(ProjectFileError::damaged(quote_entry_name(name) + " twice"));
        // Folders count towards the number of entries and must be unique, but have no data to
        // limit or keep.
        if (entry->kind == Kind::Folder) continue;

        if (zip_entry.size > limits.of(entry->kind))
            return std::unexpected(ProjectFileError::limit(quote_entry_name(name) + " unpacks to " +
                                                           std::to_string(zip_entry.size) +
                                                           " bytes"));
        // Small entries are exempt from the ratio test. The division rounds down, so with a ratio
        // limit of 100, an entry of 1009 bytes packed into 10 counts as 100 and passes, while 1010
        // gives 101 and fails. A packed size of 0 is taken as 1 to avoid dividing by zero.
        if (zip_entry.size > limits.ratio_above) {
            const std::uint64_t ratio =
                zip_entry.size / std::max<std::uint64_t>(zip_entry.packed_size, 1);
            if (ratio > limits.ratio)
                return std::unexpected(ProjectFileError::limit(
                    quote_entry_name(name) + " is packed " + std::to_string(ratio) + " to 1"));
        }
        // Adds the declared size even of entries that are not read below, so both modes apply the
        // same total limit.
        total = saturating_add(total, zip_entry.size);
        if (total > limits.total)
            return std::unexpected(
                ProjectFileError::limit(std::to_string(total) + " bytes unpacked"));
        if (!reads(reading, entry->kind)) continue;

        // The texts that the open parses whole are set aside at their declared size, within
        // the limits checked above; other entries grow as their data arrives, so one that
        // declares more than it holds takes no memory for it.
        const bool text = entry->kind == Kind::Document || entry->kind == Kind::Part;
        std::expected<Bytes, base::ZipError> bytes;
        try {
            bytes = reader->read(*open, text ? base::ZipReserve::declared_size
                                             : base::ZipReserve::as_data_arrives);
        } catch (const std::bad_alloc&) {
            // Running out of memory is reported as a limit on this entry, so the exception does
            // not reach the caller.
            return std::unexpected(
                ProjectFileError::limit(quote_entry_name(name) + " does not fit in memory"));
        }
        if (!bytes) {
            // Data that does not match the declared size gets its own message, because the limits
            // above were checked against that declaration.
            if (bytes.error().kind() == base::ZipError::Kind::Size)
                return std::unexpected(ProjectFileError::damaged(quote_entry_name(name) +
                                                                 " is not the size it claims"));
            return std::unexpected(
                ProjectFileError::damaged(quote_entry_name(name) + ": " + bytes.error().text()));
        }
        keep(out, *entry, name, std::move(*bytes));
    }
    return out;
}

}  // namespace

std::expected<ContainerEntries, ProjectFileError> read_container(const std::filesystem::path& path,
                                                                 const ContainerLimits& limits) {
    return read_entries(path, limits, Reading::Everything);
}

std::expected<std::optional<Bytes>, ProjectFileError> read_container_thumbnail(
    const std::filesystem::path& path, const ContainerLimits& limits) {
    auto entries = read_entries(path, limits, Reading::MimetypeAndThumbnail);
    if (!entries) return std::unexpected(std::move(entries).error());
    // The walk only proves that the first entry is named as the mimetype; its content still
    // decides whether this is a project of the right format.
    if (auto checked = check_mimetype(entries->mimetype); !checked)
        return std::unexpected(std::move(checked).error());
    // Empty when the container has no thumbnail, which is not an error. The manifest is not
    // consulted, so the thumbnail is returned even if the manifest does not mention it.
    return std::move(entries->thumbnail);
}

}  // namespace document::container
