#pragma once
// The look of burned-in captions, kept among a sequence's extras under "caption_style".

#include "document/rgba.hpp"
#include "document/sequence.hpp"

namespace document {

struct CaptionStyle {
    // Text size in percent of the frame height.
    double size = 4.8;
    // The text is drawn on a box of `box_color`.
    bool boxed = true;
    Rgba box_color{0, 0, 0, 0.72f};
    Rgba color{1, 1, 1, 1};

    // All four fields exactly at their defaults; NaN equals nothing.
    bool is_default() const;

    friend bool operator==(const CaptionStyle&, const CaptionStyle&) = default;
};

// The stored style (an object, or an array of at most four values in field order), or the
// default style when any part of it is unreadable; size clamped to 2..12 (not finite: 4.8),
// colour components to 0..1 (not finite: 1). Never fails.
CaptionStyle read_caption_style(const Sequence& sequence);

// The style an edit starts from: as read_caption_style, but an unreadable field takes its
// default and the readable ones are kept.
CaptionStyle read_caption_style_to_edit(const Sequence& sequence);

// Stores the style's four keys under "caption_style", or removes the key for the default style.
void write_caption_style(const CaptionStyle& style, Sequence& sequence);

}  // namespace document
