// The JSON form of media items, fingerprints and bins.

#include <algorithm>
#include <array>

#include "base/hex.hpp"
#include "base/utf8.hpp"
#include "document/json_form.hpp"
#include "document/media_item.hpp"

namespace document {

using base::JsonArray;
using base::JsonObject;
using base::JsonValue;

namespace {

// write_media_item indexes this by the numeric value of MediaKind and read_media_item hands it to
// read_enum, so the order must follow the enumerators.
constexpr std::array<std::string_view, 3> kind_spellings = {"video", "audio", "image"};
constexpr std::string_view invalid_path = "path contains invalid UTF-8 characters";

ReadResult<std::filesystem::path> read_path(const JsonValue& v) {
    const auto* s = v.as_string();
    if (!s) return std::unexpected(invalid_type(v, "path string"));
    return std::filesystem::path(*s);
}

ReadResult<std::optional<std::filesystem::path>> read_optional_path(const JsonValue& v) {
    // An explicit null reads as an unset path and not as an error; write_media_item itself leaves
    // the key out in that case.
    if (v.is_null()) return std::optional<std::filesystem::path>();
    auto p = read_path(v);
    if (!p) return std::unexpected(std::move(p.error()));
    return std::optional<std::filesystem::path>(std::move(*p));
}

ReadResult<std::optional<FrameRate>> read_optional_rate(const JsonValue& v) {
    if (v.is_null()) return std::optional<FrameRate>();
    auto r = read_frame_rate(v);
    if (!r) return std::unexpected(std::move(r.error()));
    return std::optional<FrameRate>(*r);
}

// Gives the value of one hexadecimal digit of either case, or -1, which read_hash tests before it
// combines two digits.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

ReadResult<std::array<uint8_t, 32>> read_hash(const JsonValue& v) {
    const auto* s = v.as_string();
    if (!s) return std::unexpected(invalid_type(v, "a string"));
    // The size counts bytes, so 32 two-byte characters would also reach 64. Testing for bytes
    // above 127 gives such text this message, while ASCII text of the right length with a wrong
    // letter gets the one in the loop.
    if (s->size() != 64 ||
        !std::all_of(s->begin(), s->end(), [](char c) { return (c & 0x80) == 0; }))
        return std::unexpected("hash must be 64 hex digits");
    std::array<uint8_t, 32> hash{};
    for (std::size_t i = 0; i < 32; ++i) {
        const int hi = hex_digit((*s)[2 * i]);
        const int lo = hex_digit((*s)[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::unexpected("invalid digit found in string");
        // The first digit of each pair is the high half: "a7" gives 10 * 16 + 7 = 167.
        hash[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return hash;
}

// The path as a JSON string, when its bytes are UTF-8.
std::expected<JsonValue, std::string> path_json(const std::filesystem::path& p) {
    // A native path can hold bytes that are not UTF-8, which a JSON string cannot carry, so such a
    // path is refused rather than altered.
    if (!base::is_valid_utf8(p.native())) return std::unexpected(std::string(invalid_path));
    return JsonValue(p.native());
}

}  // namespace

ReadResult<base::Fingerprint> read_fingerprint(const JsonValue& v) {
    static constexpr std::array<std::string_view, 3> keys = {"size", "modified_ns", "hash"};
    // Bit i of the mask stands for keys[i], so 0b111 covers size, modified_ns and hash, none of
    // which write_fingerprint leaves out.
    static constexpr RecordShape shape{"Fingerprint", keys, 0b111, true};
    base::Fingerprint f;
    auto r =
        read_record(v, shape, nullptr, [&](std::size_t i, const JsonValue& x) -> ReadResult<void> {
            // The case numbers are positions in keys, and default takes the last of them, so a key
            // added or moved there must be matched here.
            switch (i) {
                case 0:
                    return assign(f.size, read_u64(x));
                case 1:
                    return assign(f.modified_ns, read_i64(x));
                default:
                    return assign(f.hash, read_hash(x));
            }
        });
    if (!r) return std::unexpected(std::move(r.error()));
    return f;
}

// The size goes out unsigned and modified_ns signed, to match read_u64 and read_i64 in
// read_fingerprint. The hash becomes hex text, the form that read_hash turns back into 32 bytes.
JsonValue write_fingerprint(const base::Fingerprint& f) {
    JsonObject o;
    o.reserve(3);
    o.insert("size", JsonValue::unsigned_integer(f.size));
    o.insert("modified_ns", JsonValue::integer(f.modified_ns));
    o.insert("hash", JsonValue(base::to_hex(f.hash)));
    return o;
}

ReadResult<MediaItem> read_media_item(const JsonValue& v) {
    static constexpr std::array<std::string_view, 12> keys = {
        "id",       "name", "path",  "relative", "fingerprint",    "kind",
        "duration", "rate", "width", "height",   "audio_channels", "proxy"};
    // Counting from the right, bits 0, 1, 2 and 5 are set: id, name, path and kind. The keys that
    // write_media_item may omit, relative, rate and proxy, have clear bits. Unlike the other
    // shapes here, this one is read with a place for extras, which write_media_item appends again.
    static constexpr RecordShape shape{"MediaItem", keys, 0b000000100111, false};
    MediaItem m;
    auto r = read_record(v, shape, &m.extras,
                         [&](std::size_t i, const JsonValue& x) -> ReadResult<void> {
                             switch (i) {
                                 case 0:
                                     return assign(m.id, read_u64(x));
                                 case 1:
                                     return assign(m.name, read_string(x));
                                 case 2:
                                     return assign(m.path, read_path(x));
                                 case 3:
                                     return assign(m.relative, read_optional_path(x));
                                 case 4:
                                     return assign(m.fingerprint, read_fingerprint(x));
                                 case 5:
                                     return assign(m.kind, read_enum<MediaKind>(x, kind_spellings));
                                 case 6:
                                     return assign(m.duration, read_time(x));
                                 case 7:
                                     return assign(m.rate, read_optional_rate(x));
                                 case 8:
                                     return assign(m.width, read_u32(x));
                                 case 9:
                                     return assign(m.height, read_u32(x));
                                 case 10:
                                     return assign(m.audio_channels, read_u32(x));
                                 default:
                                     return assign(m.proxy, read_optional_path(x));
                             }
                         });
    if (!r) return std::unexpected(std::move(r.error()));
    return m;
}

// Builds the object key by key and gives up at the first path that is not valid UTF-8, so a caller
// gets either a complete item or an error message, never a partial object. No other part of the
// item reports a failure.
std::expected<JsonValue, std::string> write_media_item(const MediaItem& m) {
    JsonObject o;
    // Room for the twelve known keys and the extras; an item with unset optional parts needs a
    // little less.
    o.reserve(12 + m.extras.size());
    o.insert("id", JsonValue::unsigned_integer(m.id));
    o.insert("name", JsonValue(m.name));
    const auto put_path = [&](const char* key,
                              const std::filesystem::path& p) -> std::expected<void, std::string> {
        auto json = path_json(p);
        if (!json) return std::unexpected(std::move(json.error()));
        o.insert(key, std::move(*json));
        return {};
    };
    if (auto r = put_path("path", m.path); !r) return std::unexpected(std::move(r.error()));
    // Unset optional parts are left out instead of being written as null, though the reader takes
    // null as unset too.
    if (m.relative)
        if (auto r = put_path("relative", *m.relative); !r)
            return std::unexpected(std::move(r.error()));
    o.insert("fingerprint", write_fingerprint(m.fingerprint));
    // The cast is an index into three spellings, so kind must hold one of the enumerators they
    // cover.
    o.insert("kind", JsonValue(kind_spellings[static_cast<std::size_t>(m.kind)]));
    o.insert("duration", time_json(m.duration));
    if (m.rate) o.insert("rate", write_frame_rate(*m.rate));
    o.insert("width", JsonValue::unsigned_integer(m.width));
    o.insert("height", JsonValue::unsigned_integer(m.height));
    o.insert("audio_channels", JsonValue::unsigned_integer(m.audio_channels));
    if (m.proxy)
        if (auto r = put_path("proxy", *m.proxy); !r) return std::unexpected(std::move(r.error()));
    append_extras(o, m.extras);
    return JsonValue(std::move(o));
}

ReadResult<Bin> read_bin(const JsonValue& v) {
    static constexpr std::array<std::string_view, 3> keys = {"id", "name", "media"};
    // Bits 0 and 1 are set, for id and name; the bit of media is clear.
    static constexpr RecordShape shape{"Bin", keys, 0b011, true};
    Bin b;
    auto r =
        read_record(v, shape, nullptr, [&](std::size_t i, const JsonValue& x) -> ReadResult<void> {
            switch (i) {
                case 0:
                    return assign(b.id, read_u64(x));
                case 1:
                    return assign(b.name, read_string(x));
                default:
                    // The ids are read as plain numbers; whether they name existing media items is
                    // not looked at here.
                    return assign(b.media, read_list<uint64_t>(x, read_u64));
            }
        });
    if (!r) return std::unexpected(std::move(r.error()));
    return b;
}

// Cannot fail, unlike write_media_item, because a bin holds no paths. An empty bin still gets a
// media key with an empty array, and the ids keep their stored order.
JsonValue write_bin(const Bin& b) {
    JsonObject o;
    o.insert("id", JsonValue::unsigned_integer(b.id));
    o.insert("name", JsonValue(b.name));
    JsonArray media;
    media.reserve(b.media.size());
    for (const uint64_t id : b.media) media.push_back(JsonValue::unsigned_integer(id));
    o.insert("media", JsonValue(std::move(media)));
    return o;
}

}  // namespace document
