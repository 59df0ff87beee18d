#pragma once
// Archives made with the ZIP writer and read back whole, for the ZIP tests.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "base/zip_reader.hpp"
#include "base/zip_writer.hpp"

namespace base::test {

struct ZipInput {
    std::string name;
    std::string data;
    ZipMethod method;
};

struct ZipOutput {
    std::string name;
    std::string data;
    std::uint16_t method;
    friend bool operator==(const ZipOutput&, const ZipOutput&) = default;
};

inline std::expected<void, ZipError> write_zip(const std::filesystem::path& path,
                                               const std::vector<ZipInput>& entries) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return std::unexpected(ZipError(ZipError::Kind::Io, "cannot create"));
    ZipWriter writer(fd);
    std::expected<void, ZipError> done;
    for (const ZipInput& e : entries) {
        done = writer.add(e.name, e.data, e.method);
        if (!done) break;
    }
    if (done) done = writer.finish();
    ::close(fd);
    return done;
}

// Every entry of the archive, in directory order, or the first error met.
inline std::expected<std::vector<ZipOutput>, ZipError> read_zip(
    const std::filesystem::path& path, ZipReserve reserve = ZipReserve::as_data_arrives) {
    auto reader = ZipReader::open(path);
    if (!reader) return std::unexpected(reader.error());
    auto entries = reader->read_directory();
    if (!entries) return std::unexpected(entries.error());
    std::vector<ZipOutput> out;
    for (const ZipEntry& entry : *entries) {
        auto open = reader->open_entry(entry);
        if (!open) return std::unexpected(open.error());
        auto data = reader->read(*open, reserve);
        if (!data) return std::unexpected(data.error());
        out.push_back({entry.name, std::string(data->begin(), data->end()), entry.method});
    }
    return out;
}

}  // namespace base::test
