// base::ZipReader over a file in memory: the directory, then every entry opened and read. Data
// read is exactly the size the directory declares.

#include "base/zip_reader.hpp"
#include "support/fuzz_check.hpp"
#include "support/memory_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::MemoryFile file;
    auto reader = base::ZipReader::open(file.hold(fuzz::as_bytes(data, size)));
    if (!reader) return 0;
    const auto entries = reader->read_directory();
    if (!entries) return 0;
    fuzz::check(entries->size() == reader->entry_count(), "the directory holds the count declared");
    for (const base::ZipEntry& entry : *entries) {
        const auto opened = reader->open_entry(entry);
        if (!opened) continue;
        const auto bytes = reader->read(*opened);
        if (bytes) fuzz::check(bytes->size() == entry.size, "an entry read is the size declared");
    }
    return 0;
}
