#pragma once
// The AI Connect session secret: 32 random bytes as 64 lowercase hexadecimal digits, kept in
// the listener's memory and in one owner-only file.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/io_error.hpp"

namespace shell::ai {

// Makes a new secret and writes it to `path`: any old file is removed, the new one is created
// exclusively (never through a symbolic link) with mode 0600, then the file and its folder are
// synchronised. The error never holds the secret.
std::expected<std::string, base::IoError> create_session_secret(const std::filesystem::path& path);

// Reads the secret file the listener wrote (at most 64 bytes are taken).
std::expected<std::string, base::IoError> read_session_secret(const std::filesystem::path& path);

// True when `offered` equals a non-empty `secret`; the comparison of equal-length texts takes
// the same time whatever their bytes.
bool secret_matches(std::string_view secret, std::string_view offered);

}  // namespace shell::ai
