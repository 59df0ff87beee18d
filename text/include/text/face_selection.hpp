#pragma once
// Face selection: a run style's family, weight, width and style to one shared face instance,
// through the context's face cache (which keeps "no face" answers too).

#include "text/face_matcher.hpp"
#include "text/font_face.hpp"
#include "text/run_style.hpp"
#include "text/text_context.hpp"

namespace text {

// The family (by name, else fontconfig's substitute), then the sans-serif slot, give up to 8
// candidates in the matcher's order; among the best one's twins (same family and attributes)
// the face with the most glyphs wins, a later one on a tie. Null when there is no face.
SharedFontFace select_face(TextContext& context, const RunStyle& style);

// The instance of a candidate with its synthesis, shared through the context's instance cache
// (keyed by the face and every synthesis setting). Null when the face cannot be read.
SharedFontFace instantiate_face(TextContext& context, const FaceCandidate& candidate);

}  // namespace text
