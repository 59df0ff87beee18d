#pragma once
// A one-line label that shortens its text with "…" when it does not fit, shows the whole text
// in a tooltip then, and hides it (keeping its place) when squeezed below a threshold. The label
// measures its text after layout and renders again when the answer changes.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/div.hpp"
#include "platform/ui/element.hpp"
#include "platform/ui/element_id.hpp"
#include "platform/ui/style.hpp"

namespace ui::fit {

// What the last measurement found; both false when a label id first renders.
struct FitState {
    bool overflows = false;
    bool squeezed = false;
    friend bool operator==(const FitState&, const FitState&) = default;
};

// The label record. Style builders style its box (text style, colour, maximum width, margins);
// the label then sets its own id, position, minimum width, clipping and shortening.
class FitLabel : public platform::ui::Styled<FitLabel> {
  public:
    FitLabel(platform::ui::ElementId id, std::string text)
        : id_(std::move(id)), text_(std::move(text)) {}
    FitLabel(FitLabel&&) noexcept = default;
    // Safe for `label = std::move(label).hide_below(…)`, where the setter hands back the label.
    FitLabel& operator=(FitLabel&& other) noexcept {
        if (this != &other) {
            hide_below_ = other.hide_below_;
            id_ = std::move(other.id_);
            text_ = std::move(other.text_);
            style_ = std::move(other.style_);
        }
        return *this;
    }

    // Below this width (logical px) a text that does not fit is hidden.
    FitLabel&& hide_below(float width) && {
        hide_below_ = width;
        return std::move(*this);
    }

    const std::optional<float>& threshold() const { return hide_below_; }
    const platform::ui::ElementId& id() const { return id_; }
    const std::string& text() const { return text_; }

    platform::ui::AnyElement render(platform::ui::Window& window, platform::ui::App& app) &&;

  private:
    friend class platform::ui::Styled<FitLabel>;
    std::optional<float> hide_below_;
    platform::ui::ElementId id_;
    std::string text_;
    platform::ui::Style style_;
};

// The label's element for this frame.
platform::ui::AnyElement render_fit_label_view(FitLabel label, platform::ui::Window& window,
                                               platform::ui::App& app);

}  // namespace ui::fit
