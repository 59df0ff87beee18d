#pragma once
// What a card dragged out of the left panel carries: the drag's label, and what its drop puts
// on the timeline or the viewer (commands/drops.hpp). The panels start the drags; the window
// and the drop targets read them.

#include <cstdint>
#include <string>

namespace vantor_app::editor {

// What a media card carries while it is dragged: the item's name for the drag's label, and
// the item.
struct MediaDrag {
    std::string label;
    std::uint64_t media = 0;
};

// What a title card carries while it is dragged: the style's name for the label, and the style.
struct TitleDrag {
    std::string label;
    std::string style;
};

// What an effect row carries while it is dragged: the effect's name for the label, and its
// catalogue id.
struct EffectDrag {
    std::string label;
    std::string effect;
    friend bool operator==(const EffectDrag&, const EffectDrag&) = default;
};

}  // namespace vantor_app::editor
