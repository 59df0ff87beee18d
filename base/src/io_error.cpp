/*
 * Builds errors from system codes or from custom kinds, whose system code is 0, and renders them
 * as text; that code later decides which debug form is printed.
 */
#include "base/io_error.hpp"

#include <cerrno>
#include <cstring>

#include "base/utf8.hpp"

namespace base {

IoError IoError::from_errno(int code) {
    return IoError(code, code, std::string(std::strerror(code)) + " (os error " +
                                   std::to_string(code) + ")");
}

// Reads errno at the call, so call it before anything else can overwrite errno.
IoError IoError::last() { return from_errno(errno); }

IoError IoError::custom(int kind, std::string text) { return IoError(kind, 0, std::move(text)); }

IoError IoError::at_path(const std::filesystem::path& path) && {
    text_ += " at path " + quote_text(path.native());
    return std::move(*this);
}

std::string IoError::debug() const {
    if (os_code_ != 0) {
        return "Os { code: " + std::to_string(os_code_) + ", message: " + quote_text(text_) + " }";
    }
    return "Custom { kind: " + std::to_string(kind_) + ", error: " + quote_text(text_) + " }";
}

}  // namespace base
