/*
 * Creates a temporary folder that lasts as long as its object, writes files into it and makes
 * random content for them.
 */
#include "scratch_folder.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <random>
#include <string>

namespace base::testing {

ScratchFolder::ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumora-test-XXXXXX").native();
    // mkdtemp replaces the six X in place, so it needs a writable buffer, and pattern then holds
    // the real name.
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    // With an error_code remove_all does not throw on a file error, which would end the program in
    // a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path ScratchFolder::write(const std::filesystem::path& name,
                                           std::span<const std::byte> bytes) const {
    const auto file = path_ / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes the buffer, so the check after it also catches a late write error.
    out.close();
    if (!out) ADD_FAILURE() << "could not write " << file;
    return file;
}

std::vector<std::byte> random_bytes(std::size_t size) {
    std::mt19937_64 generator(std::random_device{}());
    std::vector<std::byte> bytes(size);
    // Each 64-bit draw keeps only its low 8 bits.
    for (auto& b : bytes) b = std::byte(generator());
    return bytes;
}

}  // namespace base::testing
