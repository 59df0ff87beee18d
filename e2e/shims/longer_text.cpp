// Preloaded into the program of a session whose deliberate fault is one text grown too long for
// its control: before the program starts, every catalogue entry that reads LONGER_TEXT (given
// when the library is built) is pointed at that text written three times over. The catalogues hold their texts as string
// views in the program's relocated read-only data; this finds the views of that text there and
// rewrites them.
#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Range {
    std::uintptr_t begin;
    std::uintptr_t end;
};

struct Program {
    std::vector<Range> readable;  // every loaded segment
    std::vector<Range> views;     // the relocated read-only data, where the catalogues lie
};

int collect(dl_phdr_info* info, std::size_t, void* out) {
    // The first object is the program itself.
    auto& program = *static_cast<Program*>(out);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        const Range range{info->dlpi_addr + header.p_vaddr,
                          info->dlpi_addr + header.p_vaddr + header.p_memsz};
        if (header.p_type == PT_LOAD && (header.p_flags & PF_R)) program.readable.push_back(range);
        if (header.p_type == PT_GNU_RELRO) program.views.push_back(range);
    }
    return 1;
}

// Where the text's bytes lie in the program.
std::vector<std::uintptr_t> places_of(const Program& program, std::string_view text) {
    std::vector<std::uintptr_t> places;
    for (const Range& range : program.readable) {
        const std::string_view bytes(reinterpret_cast<const char*>(range.begin),
                                     range.end - range.begin);
        for (std::size_t at = bytes.find(text); at != std::string_view::npos;
             at = bytes.find(text, at + 1)) {
            places.push_back(range.begin + at);
        }
    }
    return places;
}

bool is_place(const std::vector<std::uintptr_t>& places, std::uintptr_t address) {
    for (std::uintptr_t place : places) {
        if (place == address) return true;
    }
    return false;
}

__attribute__((constructor)) void lengthen_the_text() {
    const std::string_view text(LONGER_TEXT);
    // Kept for the program's life.
    const std::string& longer = *new std::string(std::string(text) + " " + std::string(text) +
                                                 " " + std::string(text));
    Program program;
    dl_iterate_phdr(collect, &program);
    const std::vector<std::uintptr_t> places = places_of(program, text);
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    for (const Range& range : program.views) {
        const std::uintptr_t first = range.begin & ~(page - 1);
        const std::uintptr_t last = (range.end + page - 1) & ~(page - 1);
        mprotect(reinterpret_cast<void*>(first), last - first, PROT_READ | PROT_WRITE);
        for (std::uintptr_t at = (range.begin + 7) & ~std::uintptr_t{7}; at + 16 <= range.end;
             at += 8) {
            auto* view = reinterpret_cast<std::string_view*>(at);
            const auto* words = reinterpret_cast<const std::uintptr_t*>(at);
            if (words[0] == text.size() && is_place(places, words[1])) *view = longer;
        }
        mprotect(reinterpret_cast<void*>(first), last - first, PROT_READ);
    }
}

}  // namespace
