/*
 * Reads a whole file into memory unless it is larger than the caller's limit, and tells an I/O
 * failure from an exceeded limit in its error.
 */
#include "base/file_read.hpp"

#include "base/regular_file.hpp"
#include "base/utf8.hpp"

namespace base {

const std::string& ReadFileError::text() const {
    if (const IoError* error = io_error()) return error->text();
    return std::get<std::string>(cause_);
}

std::expected<std::vector<std::uint8_t>, ReadFileError> read_file_limited(
    const std::filesystem::path& path, std::uint64_t limit) {
    auto file = RegularFile::open(path);
    if (!file) return std::unexpected(ReadFileError::io(std::move(file).error()));
    // A file of exactly `limit` bytes passes. The limit goes to read_all as well, since the file
    // can grow after its size was taken.
    if (file->size() > limit) {
        return std::unexpected(ReadFileError::limit(quote_text(path.native()) + " is " +
                                                    std::to_string(file->size()) + " bytes"));
    }
    return file->read_all(limit);
}

}  // namespace base
