#pragma once
// The push button: a label with an optional leading icon, a trailing shortcut cap and a
// tooltip, in four variants and three sizes. Enter and Space click it while it has the focus.
// A disabled button stays focusable and runs nothing.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ui/element.hpp"
#include "platform/ui/element_id.hpp"
#include "platform/ui/fn.hpp"
#include "platform/ui/window.hpp"
#include "ui/theme/colours.hpp"
#include "ui/theme/tip.hpp"

namespace ui::components::button {

// Bytes, as callers store them: a size above 2 draws Small, a variant above 3 Primary.
enum class ButtonSize : std::uint8_t { Small, Medium, Large };
enum class ButtonVariant : std::uint8_t { Primary, Secondary, Ghost, Danger };

using ClickHandler = platform::ui::Shared<void(platform::ui::Window&, platform::ui::App&)>;

struct ButtonMetrics {
    float height;
    float padding;
    float font_size;
    float line_height;
};
ButtonMetrics button_metrics(ButtonSize size);

struct ButtonColours {
    platform::ui::Hsla fill, text, hover, pressed;
};
ButtonColours button_colours(ButtonVariant variant, const ThemeColours& c);

class Button {
  public:
    Button(platform::ui::ElementId id, std::string label)
        : id_(std::move(id)), label_(std::move(label)) {}

    Button shortcut(std::string keystroke) && { return set(shortcut_, std::move(keystroke)); }
    Button tooltip(tooltip::Tip tip) && { return set(tooltip_, std::move(tip)); }
    Button on_click(ClickHandler handler) && { return set(on_click_, std::move(handler)); }
    template <class F>
    Button on_click(F&& f) && {
        return std::move(*this).on_click(
            platform::ui::make_shared_fn<void(platform::ui::Window&, platform::ui::App&)>(
                std::forward<F>(f)));
    }
    Button icon(std::string name) && { return set(icon_, std::move(name)); }
    Button disabled(bool on = true) && { return set(disabled_, on); }
    Button full_width(bool on = true) && { return set(full_width_, on); }
    Button size(ButtonSize size) && { return set(size_, size); }
    Button variant(ButtonVariant variant) && { return set(variant_, variant); }

    platform::ui::AnyElement render(platform::ui::Window& window, platform::ui::App& app) &&;

  private:
    template <class T, class V>
    Button set(T& field, V&& value) {
        field = std::forward<V>(value);
        return std::move(*this);
    }
    platform::ui::ElementId id_;
    std::string label_;
    std::optional<std::string> shortcut_;
    std::optional<tooltip::Tip> tooltip_;
    ClickHandler on_click_;
    std::optional<std::string> icon_;
    bool disabled_ = false;
    bool full_width_ = false;
    ButtonSize size_ = ButtonSize::Medium;
    ButtonVariant variant_ = ButtonVariant::Secondary;
};

}  // namespace ui::components::button
