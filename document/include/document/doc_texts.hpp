#pragma once
// The texts that the document library itself gives the user, in the seven languages.

#include <cstdint>

#include "ui/i18n/catalog.hpp"

namespace document {

enum class DocText : std::uint16_t {
    // A commit refused because the project would not open again.
    commit_refused,
    // A finished transcription whose sequence was deleted or whose tab was closed meanwhile.
    transcribed_sequence_gone,
};

// Catalog "doc".
extern const ui::TextCatalog<DocText> doc_texts;

}  // namespace document
