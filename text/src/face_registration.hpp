#pragma once
// What the collection registers of one face of a font file: its family names, the attributes
// and axes the matcher compares, and whether it has colour or bitmap glyphs.

#include <optional>

#include "font_files.hpp"
#include "font_tables.hpp"
#include "text/font_collection.hpp"

namespace text {

struct RegisteredFace {
    FamilyNames names;
    FamilyFace face;
};

// Nothing for a face that has neither family name ID or that carries an "hvgl" table.
std::optional<RegisteredFace> register_face(const MappedFontFile& file, unsigned int index);

// Whether the face has a COLR table, or else a bitmap strike table (sbix, CBLC, EBLC) whose
// header and records fit and hold at least one record.
bool has_colour_glyphs(hb_face_t* face);

}  // namespace text
