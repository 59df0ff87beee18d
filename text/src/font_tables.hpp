#pragma once
// Our readers of the font tables whose raw values the text engine needs table by table: the
// family names, OS/2, hhea and post, and the headers of the bitmap strike tables. Each takes
// the table's bytes and checks every offset and count against its length; a table too short
// for its version gives no value.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "table_reader.hpp"

namespace text {

// The decodable family names of a face (name ID 16, else name ID 1), in every language, each
// once; the primary one is the record with language 0x0409, else language 0, else the first.
struct FamilyNames {
    std::vector<std::string> names;
    std::string primary;
};

// Nothing when neither name ID has a decodable record.
std::optional<FamilyNames> read_family_names(const TableReader& name);

struct VerticalMetrics {
    std::int16_t ascender = 0;
    std::int16_t descender = 0;
    std::int16_t line_gap = 0;
};

struct Os2Table {
    std::uint16_t version = 0;
    std::uint16_t weight_class = 0;
    std::uint16_t width_class = 0;
    std::uint16_t selection = 0;
    std::int16_t subscript_y_size = 0;
    std::int16_t subscript_y_offset = 0;
    std::int16_t superscript_y_size = 0;
    std::int16_t superscript_y_offset = 0;
    std::int16_t strikeout_size = 0;
    std::int16_t strikeout_position = 0;
    VerticalMetrics typo;
    std::uint16_t win_ascent = 0;
    std::uint16_t win_descent = 0;
    // Version 2 and later.
    std::optional<std::int16_t> x_height;
    std::optional<std::int16_t> cap_height;

    bool italic() const { return selection & 0x0001; }
    bool use_typo_metrics() const { return selection & 0x0080; }
    bool oblique() const { return selection & 0x0200; }
};

std::optional<Os2Table> read_os2(const TableReader& os2);

std::optional<VerticalMetrics> read_hhea(const TableReader& hhea);

struct PostTable {
    double italic_angle = 0;  // degrees, counter-clockwise from vertical
    std::int16_t underline_position = 0;
    std::int16_t underline_thickness = 0;
};

std::optional<PostTable> read_post(const TableReader& post);

// Whether a bitmap strike table's header and its strike (sbix) or size (CBLC, EBLC) records fit
// in the table, with at least one record.
bool sbix_has_strikes(const TableReader& sbix);
bool bitmap_location_has_sizes(const TableReader& cblc_or_eblc);

}  // namespace text
