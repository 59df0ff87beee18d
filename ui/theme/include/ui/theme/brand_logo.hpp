#pragma once
// The product logo as a square of a given size in logical pixels, crisp at the window's scale.
// Each device size is made once and kept for the life of the process; a size that could not be
// made shows an empty box of the same size, so layouts do not move.

#include <string_view>

#include "platform/ui/element.hpp"

namespace platform::ui {
class App;
class Window;
}  // namespace platform::ui

namespace ui::logo {

// Lumora's logo, SVG text with the view box "0 0 1024 1024"; also the default source.
std::string_view product_logo_svg();

// Fills the process-wide logo source once, before the first window; later calls change
// nothing. The bytes must live for the rest of the process.
void set_logo_source(std::string_view bytes);

// The logo's element of size × size logical pixels. Main thread; never fails (failures are
// logged under "ui::logo").
platform::ui::AnyElement render_brand_logo(float size, platform::ui::Window& window,
                                           platform::ui::App& app);

// The component: one field, the size in logical pixels.
struct BrandLogo {
    float size = 0;
    platform::ui::AnyElement render(platform::ui::Window& window, platform::ui::App& app) && {
        return render_brand_logo(size, window, app);
    }
};

}  // namespace ui::logo
