#pragma once
// The kit's button: a label with an optional leading or trailing icon (an icon alone makes an
// icon button), in one of four looks: primary (filled), outline (the default), ghost (no frame
// until hovered) and danger. It presses by click, or by Enter or Space while focused, and is
// a tab stop; disabled, it is drawn at 40 % and ignores both.

#include <memory>
#include <optional>
#include <string>

#include "platform/kit/components/tooltip.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/element.hpp"
#include "platform/ui/element_id.hpp"

namespace platform::kit {

enum class ButtonVariant { Primary, Outline, Ghost, Danger };

class Button {
  public:
    explicit Button(ui::ElementId id) : id_(std::move(id)) {}
    Button(Button&&) noexcept = default;
    // Safe for `b = std::move(b).disabled()`, where the setter hands back b itself.
    Button& operator=(Button&& other) noexcept {
        if (this != &other) {
            id_ = std::move(other.id_);
            label_ = std::move(other.label_);
            icon_ = std::move(other.icon_);
            trailing_icon_ = std::move(other.trailing_icon_);
            variant_ = other.variant_;
            disabled_ = other.disabled_;
            full_width_ = other.full_width_;
            on_click_ = std::move(other.on_click_);
            tooltip_ = std::move(other.tooltip_);
            accessible_name_ = std::move(other.accessible_name_);
        }
        return *this;
    }

    Button&& label(std::string text) && {
        label_ = std::move(text);
        return std::move(*this);
    }
    // The name of a kit icon shown before the label.
    Button&& icon(std::string name) && {
        icon_ = std::move(name);
        return std::move(*this);
    }
    // The name of a kit icon shown after the label.
    Button&& trailing_icon(std::string name) && {
        trailing_icon_ = std::move(name);
        return std::move(*this);
    }
    // What a screen reader calls the button: its label, else this, else its icon's name.
    Button&& accessible_name(std::string name) && {
        accessible_name_ = std::move(name);
        return std::move(*this);
    }
    Button&& variant(ButtonVariant v) && {
        variant_ = v;
        return std::move(*this);
    }
    Button&& primary() && { return std::move(*this).variant(ButtonVariant::Primary); }
    Button&& ghost() && { return std::move(*this).variant(ButtonVariant::Ghost); }
    Button&& danger() && { return std::move(*this).variant(ButtonVariant::Danger); }
    Button&& disabled(bool on = true) && {
        disabled_ = on;
        return std::move(*this);
    }
    // Fills the width it is given; the content stays centred.
    Button&& full_width() && {
        full_width_ = true;
        return std::move(*this);
    }
    Button&& on_click(ui::Listener<ui::ClickEvent> f) && {
        on_click_ = std::move(f);
        return std::move(*this);
    }
    Button&& tooltip(TooltipBuilder builder) && {
        tooltip_ = std::move(builder);
        return std::move(*this);
    }

    ui::AnyElement render(ui::Window& window, ui::App& app) &&;

  private:
    ui::ElementId id_;
    std::string label_;
    std::optional<std::string> icon_;
    std::optional<std::string> trailing_icon_;
    ButtonVariant variant_ = ButtonVariant::Outline;
    bool disabled_ = false;
    bool full_width_ = false;
    ui::Listener<ui::ClickEvent> on_click_;
    TooltipBuilder tooltip_;
    std::string accessible_name_;
};

}  // namespace platform::kit
