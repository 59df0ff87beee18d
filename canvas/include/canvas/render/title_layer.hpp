#pragma once
// A title clip as a text layer: the title's text content at the render scale, its entrance and
// exit motions or its roll as keys of the layer's own time, an optional drop shadow, then the
// clip's opacity, effects and blend.

#include <cstdint>
#include <optional>

#include "base/time.hpp"
#include "canvas/render/build_context.hpp"
#include "compositor/composition.hpp"
#include "document/clip.hpp"
#include "document/title_spec.hpp"

namespace canvas::render {

// The layer of the title `spec` of `clip` in an out_width x out_height frame, its effects read
// at the clip-local time `local`. None for a blank text (silently) and for settings out of
// range or motions that cannot be built, which are logged at info level under
// "vantor_app::render" as "a title could not be laid out: {error}".
std::optional<compositor::CompositionLayer> build_title_layer(
    BuildContext& context, const document::Clip& clip, const document::TitleSpec& spec,
    std::uint32_t out_width, std::uint32_t out_height, base::Time local);

// Line feeds plus one when text follows the last line feed, at least 1: "A\nB\n" has 2 lines.
std::size_t text_line_count(std::string_view text);

}  // namespace canvas::render
