/*
 * Builds, writes, reads and checks the manifest, the JSON object that lists a project file's parts
 * and chunks with their sizes. For a save, build_manifest derives it from the data in memory and
 * write_project_manifest turns it into text. For a load, read_project_manifest parses the text and
 * read_fields takes it apart, passing a Fault upwards until a position can be added. Neither
 * judges whether the format and versions suit this reader; that is the separate job of
 * check_manifest. Unknown keys are collected in extra objects and written out again, so they
 * survive a load and a save.
 */
#include "document/container/project_manifest.hpp"

#include <algorithm>
#include <limits>
#include <string_view>

#include "base/json_parse.hpp"
#include "document/container/container_entry.hpp"
#include "document/container/project_json_read.hpp"
#include "document/container/project_write.hpp"

namespace document::container {
namespace {

using base::JsonKind;
using base::JsonObject;
using base::JsonValue;

// The newest min_reader that check_manifest accepts. It follows kFormatVersion, so raising the
// written format also raises what is read.
constexpr std::uint32_t kReaderVersion = kFormatVersion;

// A fault found after the text parsed, reported at the end of the manifest's value.
struct Fault {
    std::string reason;
};

template <typename T>
using Checked = std::expected<T, Fault>;

Fault missing(std::string_view key) {
    return {"missing field `" + std::string(key) + "`"};
}

Fault invalid(std::string_view key, std::string_view expected) {
    return {"invalid value for `" + std::string(key) + "`, expected " + std::string(expected)};
}

// A value of the wrong type and one above max give the same fault, so expected has to describe
// both the type and the range.
Checked<std::uint64_t> read_unsigned(const JsonValue& v, std::string_view key, std::uint64_t max,
                                     std::string_view expected) {
    const std::uint64_t* n = v.as_uint();
    if (n == nullptr || *n > max) return std::unexpected(invalid(key, expected));
    return *n;
}

Checked<std::int64_t> read_signed(const JsonValue& v, std::string_view key) {
    // A whole number may be held as signed or unsigned, so both are tried. An unsigned
    // 9223372036854775807 still fits, while 9223372036854775808 is refused because it exceeds the
    // signed range.
    if (const std::int64_t* n = v.as_int()) return *n;
    if (const std::uint64_t* n = v.as_uint();
        n != nullptr && *n <= std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        return std::int64_t(*n);
    return std::unexpected(invalid(key, "a signed 64-bit integer"));
}

Checked<std::string> read_text(const JsonValue& v, std::string_view key) {
    if (const std::string* s = v.as_string()) return *s;
    return std::unexpected(invalid(key, "a string"));
}

Checked<std::uint32_t> read_version(const JsonValue& v, std::string_view key) {
    auto n = read_unsigned(v, key, std::numeric_limits<std::uint32_t>::max(),
                           "an integer from 0 to 4294967295");
    if (!n) return std::unexpected(n.error());
    // The cast loses nothing, since read_unsigned has already refused 4294967296 and above.
    return std::uint32_t(*n);
}

// The "size" every part and chunk must have.
Checked<std::uint64_t> read_size(const JsonObject& object) {
    const JsonValue* size = object.find("size");
    if (size == nullptr) return std::unexpected(missing("size"));
    return read_unsigned(*size, "size", std::numeric_limits<std::uint64_t>::max(),
                         "an unsigned 64-bit integer");
}

Checked<PartInfo> read_part_info(const JsonValue& v) {
    const JsonObject* object = v.as_object();
    // The fault names the map and not the part, because only the value is passed in.
    if (object == nullptr) return std::unexpected(invalid("parts", "an object per part"));
    PartInfo info;
    auto n = read_size(*object);
    if (!n) return std::unexpected(n.error());
    info.size = *n;
    // The size is left out of extra because manifest_value writes it from info.size and then adds
    // every extra key after it.
    for (const auto& [key, value] : *object)
        if (key != "size") info.extra.insert(key, value);
    return info;
}

Checked<ChunkInfo> read_chunk_info(const JsonValue& v) {
    const JsonObject* object = v.as_object();
    if (object == nullptr) return std::unexpected(invalid("chunks", "an object per chunk"));
    ChunkInfo info;
    const JsonValue* kind = object->find("kind");
    if (kind == nullptr) return std::unexpected(missing("kind"));
    auto text = read_text(*kind, "kind");
    if (!text) return std::unexpected(text.error());
    auto checked = check_chunk_kind(*text);
    // std::get throws std::bad_variant_access for any other alternative, so this line relies on
    // check_chunk_kind failing with Damaged alone. Its message is unwrapped into a Fault so that
    // it gains the same prefix and position as other faults.
    if (!checked)
        return std::unexpected(
            Fault{std::get<ProjectFileError::Damaged>(checked.error().cause).message});
    info.kind = std::move(*checked);
    auto n = read_size(*object);
    if (!n) return std::unexpected(n.error());
    info.size = *n;
    for (const auto& [key, value] : *object)
        if (key != "kind" && key != "size") info.extra.insert(key, value);
    return info;
}

// Reads an object of named entries by handing each value to read, and gives up at the first one
// that fails. The names are taken over as they stand: neither part names nor chunk hashes are
// checked here.
template <typename Info, typename Read>
Checked<std::map<std::string, Info>> read_map(const JsonValue& v, std::string_view key, Read read) {
    const JsonObject* object = v.as_object();
    if (object == nullptr) return std::unexpected(invalid(key, "an object"));
    std::map<std::string, Info> out;
    for (const auto& [name, value] : *object) {
        auto info = read(value);
        if (!info) return std::unexpected(info.error());
        out.emplace(name, std::move(*info));
    }
    return out;
}

// The keys that read_fields handles itself. One that is read there but absent from this list would
// also land in extra, and manifest_value would then insert it twice.
constexpr std::string_view kKnownKeys[] = {"format",      "version", "min_reader",
                                           "app_version", "created", "modified",
                                           "parts",       "chunks",  "thumbnail"};

bool is_known(std::string_view key) {
    for (std::string_view known : kKnownKeys)
        if (key == known) return true;
    return false;
}

Checked<ProjectManifest> read_fields(const JsonValue& value) {
    const JsonObject* object = value.as_object();
    if (object == nullptr)
        return std::unexpected(Fault{"invalid type, expected a manifest object"});
    // Presence is settled for all six keys first, because the reads below dereference the result
    // of find without testing it. It also means that a missing field is reported ahead of a wrong
    // type: a manifest with a numeric format and no version complains about the version.
    for (std::string_view key :
         {"format", "version", "min_reader", "app_version", "created", "modified"})
        if (!object->contains(key)) return std::unexpected(missing(key));

    ProjectManifest m;
    auto format = read_text(*object->find("format"), "format");
    auto version = read_version(*object->find("version"), "version");
    auto min_reader = read_version(*object->find("min_reader"), "min_reader");
    auto app_version = read_text(*object->find("app_version"), "app_version");
    auto created = read_signed(*object->find("created"), "created");
    auto modified = read_signed(*object->find("modified"), "modified");
    // The results are tested in the order of the key list above, so with several bad fields the
    // earliest in that list is reported.
    if (!format) return std::unexpected(format.error());
    if (!version) return std::unexpected(version.error());
    if (!min_reader) return std::unexpected(min_reader.error());
    if (!app_version) return std::unexpected(app_version.error());
    if (!created) return std::unexpected(created.error());
    if (!modified) return std::unexpected(modified.error());
    m.format = std::move(*format);
    m.version = *version;
    m.min_reader = *min_reader;
    m.app_version = std::move(*app_version);
    m.created = *created;
    m.modified = *modified;

    // Parts and chunks are optional: an absent key leaves the map empty, while a present value
    // that is not an object is a fault.
    if (const JsonValue* parts = object->find("parts")) {
        auto read = read_map<PartInfo>(*parts, "parts", read_part_info);
        if (!read) return std::unexpected(read.error());
        m.parts = std::move(*read);
    }
    if (const JsonValue* chunks = object->find("chunks")) {
        auto read = read_map<ChunkInfo>(*chunks, "chunks", read_chunk_info);
        if (!read) return std::unexpected(read.error());
        m.chunks = std::move(*read);
    }
    // A null thumbnail counts the same as an absent one.
    if (const JsonValue* thumbnail = object->find("thumbnail");
        thumbnail && !thumbnail->is_null()) {
        auto text = read_text(*thumbnail, "thumbnail");
        if (!text) return std::unexpected(text.error());
        m.thumbnail = std::move(*text);
    }
    for (const auto& [key, v] : *object)
        if (!is_known(key)) m.extra.insert(key, v);
    return m;
}

// Line and column of the last byte of the value, as the JSON reader counts them.
std::string end_position(std::string_view text) {
    std::size_t end = text.find_last_not_of(" \t\n\r");
    if (end == std::string_view::npos) end = 0;
    const std::size_t line_start = text.rfind('\n', end);
    // Columns count from 1. On the first line there is no line break to subtract, hence the added
    // one.
    const std::size_t column = line_start == std::string_view::npos ? end + 1 : end - line_start;
    const std::size_t line =
        1 + std::size_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(end), '\n'));
    return " at line " + std::to_string(line) + " column " + std::to_string(column);
}

ProjectFileError manifest_error(std::string text) {
    return ProjectFileError::damaged("manifest: " + std::move(text));
}

JsonValue size_value(std::uint64_t n) {
    return JsonValue::unsigned_integer(n);
}

}  // namespace

// Fails only on a bad part name, before anything is written. The caller passes now, which becomes
// the modification time and also the creation time if none is recorded.
std::expected<ProjectManifest, ProjectFileError> build_manifest(const ProjectFileData& data,
                                                                std::int64_t now) {
    ProjectManifest m;
    // Versions from 3 up are carried over, otherwise the defaults of ProjectManifest stay. Stored
    // as version 5 and min_reader 4, both are kept; with min_reader 2 the version stays 5 and
    // min_reader becomes kFormatVersion.
    if (data.versions && data.versions->version >= 3) {
        m.version = data.versions->version;
        m.min_reader = data.versions->min_reader >= 3 ? data.versions->min_reader : kFormatVersion;
    }
    m.created = data.created.value_or(now);
    m.modified = now;
    for (const auto& [name, value] : data.parts) {
        if (!is_valid_part_name(name))
            return std::unexpected(ProjectFileError::damaged("bad part name " + name));
        // The size must match the bytes that end up in the container, so the part is serialised
        // with the same write_part_json that write_entries uses. The text itself is discarded and
        // produced again there.
        PartInfo info{write_part_json(value).size(), {}};
        // Extras are looked up from the parts that exist, so those of a part that is gone are not
        // written.
        if (auto extra = data.part_extras.find(name); extra != data.part_extras.end())
            info.extra = extra->second;
        m.parts.emplace(name, std::move(info));
    }
    for (const auto& [hash, chunk] : data.chunks) {
        // This is the length of the chunk's contents before the container compresses them.
        ChunkInfo info{chunk.kind, chunk.contents().size(), {}};
        if (auto extra = data.chunk_extras.find(hash); extra != data.chunk_extras.end())
            info.extra = extra->second;
        m.chunks.emplace(hash_to_hex(hash), std::move(info));
    }
    // Only the entry name is recorded here; write_entries stores the image bytes under the same
    // name.
    if (data.thumbnail) m.thumbnail = std::string(kThumbnailName);
    m.extra = data.manifest_extra;
    return m;
}

// Parts and chunks are written even when empty, whereas the thumbnail key is left out when there
// is none. A manifest without parts therefore still reads back as the same empty map.
JsonValue manifest_value(const ProjectManifest& m) {
    JsonObject out;
    out.insert("format", m.format);
    out.insert("version", size_value(m.version));
    out.insert("min_reader", size_value(m.min_reader));
    out.insert("app_version", m.app_version);
    out.insert("created", JsonValue::integer(m.created));
    out.insert("modified", JsonValue::integer(m.modified));
    JsonObject parts;
    for (const auto& [name, info] : m.parts) {
        JsonObject entry;
        entry.insert("size", size_value(info.size));
        for (const auto& [key, value] : info.extra) entry.insert(key, value);
        parts.insert(name, std::move(entry));
    }
    out.insert("parts", std::move(parts));
    JsonObject chunks;
    for (const auto& [key, info] : m.chunks) {
        JsonObject entry;
        entry.insert("kind", info.kind);
        entry.insert("size", size_value(info.size));
        for (const auto& [extra_key, value] : info.extra) entry.insert(extra_key, value);
        chunks.insert(key, std::move(entry));
    }
    out.insert("chunks", std::move(chunks));
    if (m.thumbnail) out.insert("thumbnail", *m.thumbnail);
    // read_fields keeps known keys out of extra, so a manifest that came from it repeats none of
    // the keys above.
    for (const auto& [key, value] : m.extra) out.insert(key, value);
    return out;
}

std::string write_project_manifest(const ProjectManifest& manifest, base::JsonStyle style) {
    return base::write_json(manifest_value(manifest), style);
}

std::expected<ProjectManifest, ProjectFileError> read_project_manifest(
    std::span<const std::uint8_t> bytes) {
    // The view shares the caller's bytes and is needed again for the position once parsing is
    // done.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto value = read_project_json(text, "manifest", base::DuplicateKeys::Refuse, base::kJsonDepth);
    if (!value) return std::unexpected(std::move(value).error());
    auto manifest = read_fields(*value);
    if (!manifest)
        return std::unexpected(manifest_error(manifest.error().reason + end_position(text)));
    return std::move(*manifest);
}

// The format is tested first, since version numbers mean nothing in a file of another format.
std::expected<void, ProjectFileError> check_manifest(const ProjectManifest& m) {
    if (m.format != kFormatName)
        return std::unexpected(
            ProjectFileError{ProjectFileError::WrongFormat{m.format, std::string(kFormatName)}});
    // Numbers that contradict each other count as damage, not as a newer file. Version 3 with
    // min_reader 4 fails here with "version 3 readable from 4", whatever this reader supports.
    if (m.version == 0 || m.min_reader == 0 || m.min_reader > m.version)
        return std::unexpected(ProjectFileError::damaged("version " + std::to_string(m.version) +
                                                         " readable from " +
                                                         std::to_string(m.min_reader)));
    // Only min_reader decides this. A file of version kFormatVersion + 1 passes as long as its
    // min_reader is no higher than kFormatVersion.
    if (m.min_reader > kReaderVersion)
        return std::unexpected(ProjectFileError{ProjectFileError::TooNew{m.min_reader}});
    return {};
}

}  // namespace document::container
