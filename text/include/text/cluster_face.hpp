#pragma once
// The face of one grapheme cluster: the span's own face when it can draw the cluster, else a
// fallback face (the emoji families, the families fontconfig prefers for the character's
// script and the span's language, then Han's, then the symbol families), kept in the
// context's fallback cache; and the small-capitals probe.

#include <cstdint>
#include <utility>
#include <vector>

#include "text/font_face.hpp"
#include "text/run_style.hpp"
#include "text/text_context.hpp"

namespace text {

// `c` is the first character of the cluster; `emoji` whether the cluster is shown as emoji.
// Null when no face draws it (that answer is cached too).
SharedFontFace face_for_cluster(TextContext& context, const RunStyle& span,
                                const SharedFontFace& span_face, char32_t c, bool emoji);

struct FaceInFile {
    std::uint64_t face_id = 0;
    std::uint32_t face_index = 0;
    friend bool operator==(const FaceInFile&, const FaceInFile&) = default;
};

// The answers of one itemisation, per face: a few faces, so a list, with no random hash key to
// draw on every call.
using SmallCapsProbes = std::vector<std::pair<FaceInFile, bool>>;

// Whether the face has real small capitals: "a" shaped with "smcp" gives another glyph than
// without it.
bool probe_small_caps(const FontFace& face, SmallCapsProbes& probes);

}  // namespace text
