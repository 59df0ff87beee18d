#pragma once
// The platform I/O error: an errno-style kind with the text shown to the user.

#include <filesystem>
#include <string>
#include <system_error>

namespace base {

class IoError {
public:
    // An operating-system failure: the system's message followed by " (os error N)".
    static IoError from_errno(int code);
    // The current errno.
    static IoError last();
    // A failure of our own with a kind (an errno value such as EISDIR) and a plain text.
    static IoError custom(int kind, std::string text);

    // The same error with " at path " and the quoted path added to its text.
    IoError at_path(const std::filesystem::path& path) &&;

    // The errno value that classifies the error.
    int kind() const { return kind_; }
    // The operating system's code, or 0 for an error of our own.
    int os_code() const { return os_code_; }
    const std::string& text() const { return text_; }
    std::string debug() const;

    friend bool operator==(const IoError&, const IoError&) = default;

private:
    IoError(int kind, int os_code, std::string text)
        : kind_(kind), os_code_(os_code), text_(std::move(text)) {}

    int kind_;
    int os_code_;
    std::string text_;
};

}  // namespace base
