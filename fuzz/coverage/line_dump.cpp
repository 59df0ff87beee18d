// Linked into a program built with sanitizer coverage (the fuzz build's flags): keeps the
// coverage counters and program-counter tables of every module and, at exit, writes the source
// line of each program counter that ran, one "path:line" a line, to "$LUMORA_LINES_OUT.<pid>".
// Only files under $LUMORA_LINES_ROOT are written, with paths relative to it. A forked child
// that ends by _exit (as tests' limited children do) leaves its counters beside, and the process
// that writes lines next takes them in.

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

extern "C" void __sanitizer_symbolize_pc(void* pc, const char* format, char* out, std::size_t size);

namespace {

struct Counters {
    std::uint8_t* begin;
    std::uint8_t* end;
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

std::size_t counter_count() {
    std::size_t n = 0;
    for (const auto& c : counters()) n += std::size_t(c.end - c.begin);
    return n;
}

// The counters of a child about to end, unsymbolised, with no allocation: "<out>.counters.<pid>".
void write_counters() {
    const char* out = std::getenv("LUMORA_LINES_OUT");
    if (!out) return;
    char path[4096];
    std::snprintf(path, sizeof path, "%s.counters.%d", out, int(getpid()));
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    for (const auto& c : counters())
        for (const std::uint8_t* at = c.begin; at < c.end;) {
            const ssize_t wrote = ::write(fd, at, std::size_t(c.end - at));
            if (wrote <= 0) break;
            at += wrote;
        }
    ::close(fd);
}

// Adds the counters the children of this program left, and removes their files.
void take_in_children(const char* out) {
    const std::filesystem::path prefix = std::string(out) + ".counters.";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(prefix.parent_path(), error)) {
        if (!entry.path().string().starts_with(prefix.string())) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        std::filesystem::remove(entry.path(), error);
        if (bytes.size() != counter_count()) continue;  // another program's
        std::size_t i = 0;
        for (const auto& c : counters())
            for (std::uint8_t* at = c.begin; at < c.end; ++at)
                *at |= std::uint8_t(bytes[i++]);
    }
}

// A source file's name relative to the root, or empty when it lies outside. A folder that
// compiles its sources under relative names (shell) has them named by the symbolizer relative
// to nothing, with build folders before them: the longest tail that is a file under the root is
// taken.
std::filesystem::path under_root(const std::filesystem::path& named, const std::filesystem::path& base) {
    static auto* known = new std::map<std::string, std::filesystem::path>;
    const auto [at, fresh] = known->try_emplace(named.string());
    if (!fresh) return at->second;
    const auto file = named.is_relative() ? named : named.lexically_relative(base);
    if (file.empty() || *file.begin() == "..") return {};
    for (auto tail = file; !tail.empty(); tail = tail.lexically_relative(*tail.begin())) {
        std::error_code error;
        if (std::filesystem::is_regular_file(base / tail, error)) return at->second = tail;
        if (std::distance(tail.begin(), tail.end()) == 1) break;
    }
    return at->second = file;
}

void write_lines() {
    const char* out = std::getenv("LUMORA_LINES_OUT");
    const char* root = std::getenv("LUMORA_LINES_ROOT");
    if (!out || !root) return;
    take_in_children(out);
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
                under_root(std::filesystem::path(text.substr(0, colon)).lexically_normal(), base);
            if (file.empty()) continue;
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

// A child that ends without running exit handlers keeps its counters for its parent.
extern "C" void _exit(int status) {
    write_counters();
    ::syscall(SYS_exit_group, status);
    __builtin_unreachable();
}

extern "C" void _Exit(int status) { _exit(status); }
