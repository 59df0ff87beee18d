#pragma once
// The framework's error for work that targets something that may be gone.

#include <expected>
#include <string_view>

namespace platform::ui {

enum class UiError {
    EntityReleased,  // "entity released"
    WindowNotFound,  // "window not found"
    AppReleased,     // "app released": the application is gone or quitting
};

std::string_view error_text(UiError error);

template <class T>
using Result = std::expected<T, UiError>;

}  // namespace platform::ui
