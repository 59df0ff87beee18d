#pragma once
// The clip counts a document benchmark runs at: "--clips=N,N,..." on the command line, each from
// 1,000 to 1,000,000, or else the defaults. The option is taken out of the arguments before
// Google Benchmark reads them.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace bench {

inline std::vector<int64_t> clip_counts(int& argc, char** argv, std::vector<int64_t> defaults) {
    constexpr std::string_view option = "--clips=";
    std::vector<int64_t> counts;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!arg.starts_with(option)) {
            argv[kept++] = argv[i];
            continue;
        }
        for (std::string_view rest = arg.substr(option.size()); !rest.empty();) {
            const std::string_view item = rest.substr(0, rest.find(','));
            rest.remove_prefix(std::min(rest.size(), item.size() + 1));
            int64_t n = 0;
            const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), n);
            if (error != std::errc() || end != item.data() + item.size() || n < 1000 ||
                n > 1'000'000) {
                std::fprintf(stderr, "--clips takes counts from 1000 to 1000000, not \"%.*s\"\n",
                             int(item.size()), item.data());
                std::exit(2);
            }
            counts.push_back(n);
        }
    }
    argc = kept;
    return counts.empty() ? defaults : counts;
}

// Registers `run` under `name` once per clip count; returns the registration for more settings.
inline benchmark::internal::Benchmark* register_per_count(const char* name,
                                                          void (*run)(benchmark::State&),
                                                          const std::vector<int64_t>& counts,
                                                          benchmark::TimeUnit unit) {
    auto* b = benchmark::RegisterBenchmark(name, run)->ArgName("clips")->Unit(unit);
    for (const int64_t n : counts) b->Arg(n);
    return b;
}

}  // namespace bench
