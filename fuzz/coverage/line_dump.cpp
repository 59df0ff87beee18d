// Linked into a program built with sanitizer coverage (the fuzz build's flags): keeps the
// coverage counters and program-counter tables of every module and, at exit, writes the source
// line of each program counter that ran, one "path:line" a line, to "$LUMORA_LINES_OUT.<pid>".
// Only files under $LUMORA_LINES_ROOT are written, with paths relative to it.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" void __sanitizer_symbolize_pc(void* pc, const char* format, char* out, std::size_t size);

namespace {

struct Counters {
    const std::uint8_t* begin;
    const std::uint8_t* end;
};

struct PcTable {
    const std::uintptr_t* begin;  // pairs of a program counter and its flags
    const std::uintptr_t* end;
};

// Filled by module constructors, before any static of this file is initialised.
std::vector<Counters>& counters() {
    static auto* list = new std::vector<Counters>;
    return *list;
}

std::vector<PcTable>& tables() {
    static auto* list = new std::vector<PcTable>;
    return *list;
}

void write_lines() {
    const char* out = std::getenv("LUMORA_LINES_OUT");
    const char* root = std::getenv("LUMORA_LINES_ROOT");
    if (!out || !root) return;
    const std::filesystem::path base = std::filesystem::path(root).lexically_normal();
    std::set<std::string> lines;
    for (std::size_t m = 0; m < counters().size() && m < tables().size(); ++m) {
        const std::size_t n = std::size_t(counters()[m].end - counters()[m].begin);
        for (std::size_t i = 0; i < n; ++i) {
            if (!counters()[m].begin[i]) continue;
            char place[4096];
            __sanitizer_symbolize_pc(reinterpret_cast<void*>(tables()[m].begin[2 * i] + 1), "%s:%l",
                                     place, sizeof place);
            const std::string text = place;
            const std::size_t colon = text.rfind(':');
            if (colon == std::string::npos || text.substr(colon + 1) == "0") continue;
            const auto file =
                std::filesystem::path(text.substr(0, colon)).lexically_normal().lexically_relative(base);
            if (file.empty() || *file.begin() == "..") continue;
            lines.insert(file.string() + text.substr(colon));
        }
    }
    const std::string path = std::string(out) + "." + std::to_string(getpid());
    if (FILE* f = std::fopen(path.c_str(), "w")) {
        for (const auto& line : lines) std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

}  // namespace

extern "C" void __sanitizer_cov_8bit_counters_init(std::uint8_t* begin, std::uint8_t* end) {
    counters().push_back({begin, end});
    static const bool registered = std::atexit(write_lines) == 0;
    (void)registered;
}

extern "C" void __sanitizer_cov_pcs_init(const std::uintptr_t* begin, const std::uintptr_t* end) {
    tables().push_back({begin, end});
}
