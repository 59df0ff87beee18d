/*
 * Appends a text layer for each caption showing at the given time. All share the sequence's one
 * caption style, and their sizes and places follow the frame, so captions keep their proportions
 * at other heights.
 */
#include "caption_layers.hpp"

#include <limits>
#include <string>

#include "canvas/render/title_layer.hpp"
#include "document/caption_style.hpp"

namespace canvas::render {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

compositor::ColourValue colour_value(const document::Rgba& c) {
    return std::array<double, 4>{c.r, c.g, c.b, c.a};
}

}  // namespace

void append_caption_layers(BuildContext& context, const document::Sequence& sequence, base::Time t,
                           std::uint32_t width, std::uint32_t height,
                           std::vector<compositor::CompositionLayer>& layers) {
    const document::CaptionStyle style = document::read_caption_style(sequence);
    // The style's size is a percentage of the frame height: 5 at 1080 gives 54.
    const double size = style.size * static_cast<double>(height) / 100;
    for (const auto& caption : *sequence.captions) {
        // The end is left out, so of two captions that meet at t only the later one shows.
        if (!(caption->start <= t && t < caption->end)) continue;
        compositor::CompositionText text;
        text.text = caption->text;
        // The family name fontconfig resolves to the sans face the captions are set in.
        text.family = "Helvetica Neue";
        text.weight = 600;
        text.italic = false;
        text.align = 1;
        text.size = size;
        text.fill = colour_value(style.color);
        if (style.boxed) {
            text.background_color = colour_value(style.box_color);
            text.background_margin = 0.3 * size;
        } else {
            text.outline_color = std::array<double, 4>{0, 0, 0, 0.85};
            text.outline_width = 0.06 * size;
        }
        const double lines = static_cast<double>(text_line_count(caption->text));

        compositor::CompositionLayer layer;
        layer.name = "caption";
        layer.id = context.next_layer_id();
        // The time was tested above, so the layer itself needs no limits.
        layer.start = -infinity;
        layer.end = infinity;
        // Each line after the first lifts the position by 1.2 sizes to make room: at height 1080
        // and size 54, one line sits at 972 and two at 907.2.
        layer.position =
            std::array<double, 2>{0.5 * width, 0.9 * height - 1.2 * size * (lines - 1)};
        layer.source = std::move(text);
        layers.push_back(std::move(layer));
    }
}

}  // namespace canvas::render
