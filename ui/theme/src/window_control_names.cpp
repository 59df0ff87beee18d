/*
 * Gives the kit a callback instead of finished strings, so the window button labels are looked up
 * whenever it runs. The labels are matched by position, so their order matters.
 */
#include "ui/theme/window_control_names.hpp"

#include <string>

#include "platform/kit/window_chrome.hpp"
#include "ui/i18n/ui_texts.hpp"

namespace ui {

void install_window_control_names(platform::ui::App& app) {
    platform::kit::set_window_control_labels(app, [] {
        return platform::kit::WindowControlLabels{std::string(ui_texts(UiText::minimize_window)),
                                                  std::string(ui_texts(UiText::maximize_window)),
                                                  std::string(ui_texts(UiText::restore_window)),
                                                  std::string(common_texts(CommonText::close))};
    });
}

}  // namespace ui
