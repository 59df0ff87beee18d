/*
 * Decodes raw font tables into plain structs, or reports that their bytes cannot be used.
 * TableReader's reads give an optional, so the functions first check that a whole header, record
 * or string fits and then dereference the reads inside it freely. Any new field must stay within
 * the length checked before it. Family names go through decoded_names and decode_utf16be; the
 * other tables are read at fixed offsets.
 */
#include "font_tables.hpp"

#include <algorithm>

#include "base/utf8.hpp"

namespace text {
namespace {

constexpr std::uint16_t typographic_family = 16;
constexpr std::uint16_t family = 1;

// Unicode records, and Windows records in the symbol, BMP and full repertoire encodings, hold
// UTF-16BE; nothing else is decoded.
bool utf16_record(std::uint16_t platform, std::uint16_t encoding) {
    return platform == 0 || (platform == 3 && (encoding == 0 || encoding == 1 || encoding == 10));
}

// Strict: an odd length, a range outside the table or an unpaired surrogate rejects the whole
// string rather than part of it.
std::optional<std::string> decode_utf16be(const TableReader& bytes, std::size_t offset,
                                          std::size_t length) {
    if (length % 2 != 0 || !bytes.fits(offset, length)) return std::nullopt;
    std::string out;
    for (std::size_t at = offset; at < offset + length; at += 2) {
        char32_t unit = *bytes.u16(at);
        if (unit >= 0xDC00 && unit <= 0xDFFF) return std::nullopt;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // The end of the string counts here, not the end of the table: the next two bytes may
            // belong to another name.
            if (at + 2 >= offset + length) return std::nullopt;
            const char32_t low = *bytes.u16(at + 2);
            if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
            // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            at += 2;
        }
        base::append_utf8(out, unit);
    }
    return out;
}

struct DecodedName {
    std::uint16_t language;
    std::string text;
};

std::vector<DecodedName> decoded_names(const TableReader& name, std::uint16_t name_id) {
    std::vector<DecodedName> found;
    const auto count = name.u16(2);
    const auto storage = name.u16(4);
    if (!count || !storage) return found;
    for (std::size_t i = 0; i < *count; ++i) {
        // A 6-byte header precedes 12-byte records, so record 2 starts at byte 30. Once one record
        // does not fit, no later one can.
        const std::size_t record = 6 + 12 * i;
        if (!name.fits(record, 12)) break;
        if (*name.u16(record + 6) != name_id) continue;
        if (!utf16_record(*name.u16(record), *name.u16(record + 2))) continue;
        // String offsets count from the storage area, whose own offset is in the header.
        auto text = decode_utf16be(name, std::size_t{*storage} + *name.u16(record + 10),
                                   *name.u16(record + 8));
        // Empty names are dropped, so a face whose typographic names are all empty still falls
        // back to name ID 1.
        if (text && !text->empty()) found.push_back({*name.u16(record + 4), std::move(*text)});
    }
    return found;
}

}  // namespace

std::optional<FamilyNames> read_family_names(const TableReader& name) {
    std::vector<DecodedName> records = decoded_names(name, typographic_family);
    if (records.empty()) records = decoded_names(name, family);
    if (records.empty()) return std::nullopt;
    const auto with_language = [&](std::uint16_t language) {
        return std::find_if(records.begin(), records.end(),
                            [&](const DecodedName& r) { return r.language == language; });
    };
    auto primary = with_language(0x0409);
    if (primary == records.end()) primary = with_language(0);
    if (primary == records.end()) primary = records.begin();
    // Copies the primary text before the loop below moves the texts out of the records.
    FamilyNames names{{}, primary->text};
    for (auto& record : records) {
        // Keeps the order of the records; a linear search suits the short list.
        if (std::find(names.names.begin(), names.names.end(), record.text) == names.names.end())
            names.names.push_back(std::move(record.text));
    }
    return names;
}

std::optional<Os2Table> read_os2(const TableReader& os2) {
    const auto version = os2.u16(0);
    if (!version) return std::nullopt;
    // The length each version requires. It covers every read below, including the two heights at
    // bytes 86 to 89, which are read only from version 2.
    const std::size_t length = *version == 0 ? 78 : *version == 1 ? 86 : *version <= 4 ? 96 : 100;
    if (!os2.fits(0, length)) return std::nullopt;
    Os2Table t;
    t.version = *version;
    t.weight_class = *os2.u16(4);
    t.width_class = *os2.u16(6);
    t.subscript_y_size = *os2.i16(12);
    t.subscript_y_offset = *os2.i16(16);
    t.superscript_y_size = *os2.i16(20);
    t.superscript_y_offset = *os2.i16(24);
    t.strikeout_size = *os2.i16(26);
    t.strikeout_position = *os2.i16(28);
    t.selection = *os2.u16(62);
    t.typo = {*os2.i16(68), *os2.i16(70), *os2.i16(72)};
    t.win_ascent = *os2.u16(74);
    t.win_descent = *os2.u16(76);
    if (*version >= 2) {
        t.x_height = *os2.i16(86);
        t.cap_height = *os2.i16(88);
    }
    return t;
}

std::optional<VerticalMetrics> read_hhea(const TableReader& hhea) {
    // The whole 36-byte header is required, although only bytes 4 to 9 are used.
    if (!hhea.fits(0, 36)) return std::nullopt;
    return VerticalMetrics{*hhea.i16(4), *hhea.i16(6), *hhea.i16(8)};
}

std::optional<PostTable> read_post(const TableReader& post) {
    if (!post.fits(0, 32)) return std::nullopt;
    // The angle is 16.16 fixed point: a raw -786432 is -12 degrees.
    return PostTable{*post.i32(4) / 65536.0, *post.i16(8), *post.i16(10)};
}

bool sbix_has_strikes(const TableReader& sbix) {
    const auto strikes = sbix.u32(4);
    // The count is widened before multiplying: in 32 bits, 0x40000000 strikes times 4 would wrap
    // to 0 and pass the check.
    if (!strikes || *strikes == 0 || !sbix.fits(8, std::size_t{*strikes} * 4)) return false;
    for (std::size_t i = 0; i < *strikes; ++i) {
        // Strike offsets count from the start of the table. Each must leave room for the strike's
        // 4-byte header, and a single bad one rejects the table.
        if (!sbix.fits(*sbix.u32(8 + 4 * i), 4)) return false;
    }
    return true;
}

bool bitmap_location_has_sizes(const TableReader& location) {
    constexpr std::size_t bitmap_size_record = 48;
    const auto sizes = location.u32(4);
    // Two sizes need 8 + 2 * 48 = 104 bytes. The data these records point to is not checked.
    return sizes && *sizes > 0 && location.fits(8, std::size_t{*sizes} * bitmap_size_record);
}

}  // namespace text
