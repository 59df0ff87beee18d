/*
 * Writes the bytes through the temporary file of base::write_file_atomically and hands a failure
 * on as plain text.
 */
#include "interchange/text_replace.hpp"

#include "base/atomic_write.hpp"

namespace interchange {

std::expected<void, std::string> replace_file_atomically(const std::filesystem::path& target,
                                                         std::string_view bytes) {
    auto written = base::write_file_atomically(
        target, [&](base::TempFile& file) { return file.write_all(bytes); });
    if (!written) return std::unexpected(written.error().text());
    return {};
}

}  // namespace interchange
