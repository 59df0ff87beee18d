#pragma once
// The kit's two-state controls: the on/off Switch and the labelled Checkbox. Each draws the
// state it is given and reports the state a press asks for to its click handler
// (cb(new_state, window, app)); the caller stores it and draws again. Both are tab stops that
// press by click, or by Enter or Space while focused.

#include <optional>
#include <string>

#include "platform/kit/components/tooltip.hpp"
#include "platform/ui/element.hpp"
#include "platform/ui/element_id.hpp"
#include "platform/ui/fn.hpp"

namespace platform::kit {

using ToggleHandler = ui::Fn<void(bool new_state, ui::Window&, ui::App&)>;

// A 36 × 20 pill whose knob sits right and whose track takes the primary colour when on;
// disabled, it is drawn at 40 % and ignores presses.
class Switch {
  public:
    explicit Switch(ui::ElementId id) : id_(std::move(id)) {}
    Switch(Switch&&) noexcept = default;
    // Safe for `s = std::move(s).checked(on)`, where the setter hands back s itself.
    Switch& operator=(Switch&& other) noexcept {
        if (this != &other) {
            id_ = std::move(other.id_);
            checked_ = other.checked_;
            disabled_ = other.disabled_;
            on_click_ = std::move(other.on_click_);
            tooltip_ = std::move(other.tooltip_);
            accessible_name_ = std::move(other.accessible_name_);
        }
        return *this;
    }

    Switch&& checked(bool on) && {
        checked_ = on;
        return std::move(*this);
    }
    Switch&& on_click(ToggleHandler f) && {
        on_click_ = std::move(f);
        return std::move(*this);
    }
    Switch&& tooltip(TooltipBuilder builder) && {
        tooltip_ = std::move(builder);
        return std::move(*this);
    }
    Switch&& disabled(bool on = true) && {
        disabled_ = on;
        return std::move(*this);
    }
    // What a screen reader calls the switch, usually the label beside it.
    Switch&& accessible_name(std::string name) && {
        accessible_name_ = std::move(name);
        return std::move(*this);
    }

    ui::AnyElement render(ui::Window& window, ui::App& app) &&;

  private:
    ui::ElementId id_;
    bool checked_ = false;
    bool disabled_ = false;
    ToggleHandler on_click_;
    TooltipBuilder tooltip_;
    std::string accessible_name_;
};

// A 16 px box, filled with a check mark when checked, and its label beside it; the whole row
// presses.
class Checkbox {
  public:
    explicit Checkbox(ui::ElementId id) : id_(std::move(id)) {}
    Checkbox(Checkbox&&) noexcept = default;
    // Safe for `c = std::move(c).checked(on)`, where the setter hands back c itself.
    Checkbox& operator=(Checkbox&& other) noexcept {
        if (this != &other) {
            id_ = std::move(other.id_);
            label_ = std::move(other.label_);
            checked_ = other.checked_;
            disabled_ = other.disabled_;
            on_click_ = std::move(other.on_click_);
        }
        return *this;
    }

    Checkbox&& label(std::string text) && {
        label_ = std::move(text);
        return std::move(*this);
    }
    Checkbox&& checked(bool on) && {
        checked_ = on;
        return std::move(*this);
    }
    Checkbox&& on_click(ToggleHandler f) && {
        on_click_ = std::move(f);
        return std::move(*this);
    }
    Checkbox&& disabled(bool on = true) && {
        disabled_ = on;
        return std::move(*this);
    }

    ui::AnyElement render(ui::Window& window, ui::App& app) &&;

  private:
    ui::ElementId id_;
    std::string label_;
    bool checked_ = false;
    bool disabled_ = false;
    ToggleHandler on_click_;
};

}  // namespace platform::kit
