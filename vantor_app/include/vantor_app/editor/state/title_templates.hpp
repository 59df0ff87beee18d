#pragma once
// The ready-made title styles: the look and sample text of a new title of each style.

#include <string_view>

#include "document/title_spec.hpp"

namespace vantor_app::editor {

// The title of the style "lower_third", "credits" or "subscribe", or of "headline" for any other
// id, with its sample text in the interface language and the id as its template.
document::TitleSpec title_layer_for_style(std::string_view style);

}  // namespace vantor_app::editor
