/*
 * Sorts the names of a container's entries into kinds and picks how a chunk is packed.
 * classify_part_name tries the four fixed names first, then the general rules of well_formed, then
 * folders, the parts and chunks prefixes, and last the catch-all kind Other. The functions share
 * no state beyond the constants, and a name that breaks a rule comes back as a damaged-file error
 * carrying the offending text.
 */
#include "document/container/container_entry.hpp"

#include <algorithm>
#include <array>

namespace document::container {
namespace {

constexpr std::size_t kMaxNameLength = 200;
constexpr std::size_t kMaxPartNameLength = 64;
constexpr std::size_t kMaxKindLength = 16;
constexpr std::uint64_t kSmallChunk = 256;
constexpr std::string_view kPartsPrefix = "parts/";
constexpr std::string_view kPartsSuffix = ".json";
constexpr std::string_view kChunksPrefix = "chunks/";

// Formats that are compressed already, so another pass would gain little; chunks of these kinds
// are stored whatever their size.
constexpr std::array<std::string_view, 20> kCompressedKinds = {
    "png", "jpg", "gif",  "ogg",  "mp3",  "m4a",  "aac",  "mp4",  "mov",  "zst",
    "lz4", "zip", "jpeg", "webp", "avif", "heic", "flac", "opus", "woff", "woff2"};

bool is_lower_or_digit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

ContainerEntry plain(ContainerEntry::Kind kind) {
    return {kind, {}, {}};
}

// Accepts relative names of printable ASCII without spaces, colons or backslashes. One trailing
// slash is dropped before the walk, so "a/b/" is checked as "a" and "b", while "/a", "a//b" and
// "a/../b" fail.
bool well_formed(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength || name.front() == '/') return false;
    if (!std::all_of(name.begin(), name.end(),
                     [](char c) { return c >= '!' && c <= '~' && c != ':' && c != '\\'; }))
        return false;
    std::string_view rest = name.ends_with('/') ? name.substr(0, name.size() - 1) : name;
    for (;;) {
        const std::size_t slash = rest.find('/');
        const std::string_view piece = rest.substr(0, slash);
        if (piece.empty() || piece == "." || piece == "..") return false;
        if (slash == std::string_view::npos) return true;
        rest.remove_prefix(slash + 1);
    }
}

}  // namespace

std::string quote_entry_name(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

bool is_valid_part_name(std::string_view name) {
    return !name.empty() && name.size() <= kMaxPartNameLength &&
           std::all_of(name.begin(), name.end(),
                       [](char c) { return is_lower_or_digit(c) || c == '_' || c == '-'; });
}

// A kind has no dot or capital, so "png" passes while "PNG" and "tar.gz" fail.
std::expected<std::string, ProjectFileError> check_chunk_kind(std::string_view kind) {
    if (kind.empty() || kind.size() > kMaxKindLength ||
        !std::all_of(kind.begin(), kind.end(), is_lower_or_digit))
        return std::unexpected(ProjectFileError::damaged("bad chunk kind " + std::string(kind)));
    return std::string(kind);
}

std::expected<ContainerEntry, ProjectFileError> classify_part_name(std::string_view name) {
    using Kind = ContainerEntry::Kind;
    if (name == kMimetypeName) return plain(Kind::Mimetype);
    if (name == kManifestName) return plain(Kind::Manifest);
    if (name == kDocumentName) return plain(Kind::Document);
    if (name == kThumbnailName) return plain(Kind::Thumbnail);
    const std::string whole(name);
    if (!well_formed(name))
        return std::unexpected(ProjectFileError::damaged("entry name " + whole));
    // Tested before the prefixes, so "parts/" and "chunks/" themselves count as folders and not as
    // malformed parts or chunks.
    if (name.ends_with('/')) return plain(Kind::Folder);

    if (name.starts_with(kPartsPrefix)) {
        // The prefix and suffix take 11 bytes together: "parts/.json" has nothing between them and
        // is refused, "parts/a.json" leaves the one byte "a".
        const std::size_t fixed = kPartsPrefix.size() + kPartsSuffix.size();
        if (name.size() > fixed && name.ends_with(kPartsSuffix)) {
            const std::string_view part = name.substr(kPartsPrefix.size(), name.size() - fixed);
            if (is_valid_part_name(part)) return ContainerEntry{Kind::Part, std::string(part), {}};
        }
        return std::unexpected(ProjectFileError::damaged("part name " + whole));
    }

    if (name.starts_with(kChunksPrefix)) {
        const std::string_view rest = name.substr(kChunksPrefix.size());
        // The split is at the first dot; what follows must be a kind as a whole, so a second dot
        // makes the name fail.
        const std::size_t dot = rest.find('.');
        if (dot == std::string_view::npos)
            return std::unexpected(ProjectFileError::damaged("chunk name " + whole));
        const auto hash = hash_from_hex(rest.substr(0, dot));
        if (!hash) return std::unexpected(ProjectFileError::damaged("chunk name " + whole));
        auto kind = check_chunk_kind(rest.substr(dot + 1));
        if (!kind) return std::unexpected(std::move(kind).error());
        return ContainerEntry{Kind::Chunk, std::move(*kind), *hash};
    }
    // An unknown but well-formed name is no error; the full name is kept as the entry's text.
    return ContainerEntry{Kind::Other, whole, {}};
}

base::ZipMethod chunk_compression(std::string_view kind, std::uint64_t size) {
    if (std::find(kCompressedKinds.begin(), kCompressedKinds.end(), kind) != kCompressedKinds.end())
        return base::ZipMethod::Stored;
    // A chunk of 255 bytes is stored, one of 256 is packed.
    return size >= kSmallChunk ? base::ZipMethod::Zstd : base::ZipMethod::Stored;
}

}  // namespace document::container
