/*
 * Maps error codes to fixed English text, with a fallback for values outside the listed cases.
 */
#include "platform/ui/error.hpp"

namespace platform::ui {

std::string_view error_text(UiError error) {
    switch (error) {
        case UiError::EntityReleased: return "entity released";
        case UiError::WindowNotFound: return "window not found";
        case UiError::AppReleased: return "app released";
    }
    return "unknown error";
}

}  // namespace platform::ui
