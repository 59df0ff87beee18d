// Model downloads and checks against the command-line tools doing the same work: fetching a
// generated file from the local HTTPS model server and verifying it (against curl, then
// sha256sum), and resolving an installed model (against sha256sum).
//
// LUMORA_BENCH_DOWNLOAD_BYTES and LUMORA_BENCH_RESOLVE_BYTES set the sizes (1 GiB and 1.5 GB).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "base/testing/command_run.hpp"
#include "document/jobs/job_registry.hpp"
#include "ml/models/model_download.hpp"
#include "ml/models/model_store.hpp"
#include "model_server.hpp"
#include "scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;
namespace mm = ml::models;

// An unset variable gives the fallback. Set text is read as decimal, and text that starts with no
// number gives 0, for which write_random leaves an empty file.
std::uint64_t size_from(const char* variable, std::uint64_t fallback) {
    const char* text = std::getenv(variable);
    return text != nullptr ? std::strtoull(text, nullptr, 10) : fallback;
}

// The generator is seeded with the size, so equal sizes give identical bytes on every run.
void write_random(const fs::path& path, std::uint64_t size) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    std::mt19937_64 random(size);
    // 131,072 words of 8 bytes make a 1 MiB block.
    std::vector<std::uint64_t> block(1 << 17);
    for (std::uint64_t left = size; left > 0;) {
        for (auto& word : block) word = random();
        // The last block is cut to what remains: 1,500,000,000 bytes are 1430 full blocks and a
        // final write of 536,320 bytes.
        const std::uint64_t n = std::min<std::uint64_t>(left, block.size() * 8);
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n));
        left -= n;
    }
}

std::string sha256sum(const fs::path& path) {
    // The tool prints 64 hex digits before the file name. Shorter output, as after a failure,
    // comes back as it is and so matches no real digest.
    return base::test::run_command("sha256sum '" + path.string() + "'").output.substr(0, 64);
}

// The id stays the same for every model, and BM_DownloadAndVerify asks for it by that value;
// callers vary only the name, size and digest.
mm::Model model_of(std::string name, std::uint64_t size, std::string sha256) {
    mm::Model model;
    model.id = "bench";
    model.name = std::move(name);
    model.version = "1";
    model.file.push_back({"model.bin", std::nullopt, size, std::move(sha256), {}, {}, {}, {}});
    return model;
}

// One served file of the download size, shared by both download benchmarks.
struct Served {
    // Declared first because the later members depend on it: the server, which serves a folder
    // inside it, is destroyed before it.
    bench::ScratchFolder scratch;
    std::uint64_t size = size_from("LUMORA_BENCH_DOWNLOAD_BYTES", 1ull << 30);
    mm::Model model;
    std::unique_ptr<mm::testing::ModelServer> server;

    Served() {
        // The folders below "served" are the model's name and version, the same path that the curl
        // benchmark puts in its URL.
        const fs::path file = fs::path(scratch / "served") / "bench-model" / "1" / "model.bin";
        write_random(file, size);
        model = model_of("bench-model", size, sha256sum(file));
        server = std::make_unique<mm::testing::ModelServer>(scratch / "served");
    }
    // Built on the first call, which both benchmarks make before their timed loop, so writing and
    // hashing the file is not measured.
    static Served& get() {
        static Served served;
        return served;
    }
};

void BM_DownloadAndVerify(benchmark::State& state) {
    Served& served = Served::get();
    for (auto _ : state) {
        const fs::path folder = served.scratch / "models";
        mm::DownloadRequest request;
        request.user_agent = "corvale-vantor/1.2.1 models";
        request.folder = folder;
        request.base_url = served.server->base("ok");
        request.models = {served.model};
        request.id = "bench";
        request.agent_options.ca_file = served.server->cert().string();
        auto created = document::jobs::JobRegistry::create();
        auto job = created.registry->add("download bench");
        const mm::DownloadOutcome outcome =
            mm::download_model(request, *job, created.events.sender);
        if (outcome.kind != mm::DownloadOutcome::Kind::Done)
            state.SkipWithError(outcome.text.c_str());
        // The model is deleted off the clock, so that a further round would have to download it
        // again.
        state.PauseTiming();
        (void)mm::delete_model_folder(folder, served.model.name);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * served.size));
}

void BM_CurlThenSha256sum(benchmark::State& state) {
    Served& served = Served::get();
    const std::string file = served.scratch / "curl.bin";
    // The && runs sha256sum only after curl succeeds. An error page saved with exit code 0 still
    // gets hashed, and the digest comparison below catches it.
    const std::string command = "curl -s --cacert '" + served.server->cert().string() + "' -o '" +
                                file + "' " + served.server->base("ok") +
                                "/bench-model/1/model.bin && sha256sum '" + file + "'";
    for (auto _ : state) {
        const auto run = base::test::run_command(command);
        if (run.output.substr(0, 64) != served.model.file[0].sha256)
            state.SkipWithError("curl or sha256sum failed");
        state.PauseTiming();
        fs::remove(file);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * served.size));
}

// An installed model of the resolve size; each round resolves it under a new folder name (a
// hard link), which this run has not verified yet.
struct Installed {
    bench::ScratchFolder scratch;
    std::uint64_t size = size_from("LUMORA_BENCH_RESOLVE_BYTES", 1'500'000'000);
    // Initialized from scratch, so it has to stay declared after it.
    fs::path file = fs::path(scratch / "source.bin");
    std::string sha256;
    // Kept in the shared object rather than in the benchmark, so names go on as m0, m1, m2 even if
    // the benchmark function is entered again.
    int round = 0;

    Installed() {
        write_random(file, size);
        sha256 = sha256sum(file);
    }
    static Installed& get() {
        static Installed installed;
        return installed;
    }
};

void BM_ResolveModelFiles(benchmark::State& state) {
    Installed& installed = Installed::get();
    const fs::path folder = installed.scratch / "models";
    for (auto _ : state) {
        // Only resolve_model_files is timed; preparing the link and deleting it happen while the
        // clock is stopped.
        state.PauseTiming();
        const mm::Model model =
            model_of("m" + std::to_string(installed.round++), installed.size, installed.sha256);
        const fs::path path = mm::model_file_path(folder, model, model.file[0]);
        fs::create_directories(path.parent_path());
        // A link puts the full-size file in place without copying it. Deleting the model's folder
        // removes just that name, and source.bin stays for later rounds and for BM_Sha256sum.
        fs::create_hard_link(installed.file, path);
        state.ResumeTiming();
        const auto resolved = mm::resolve_model_files(folder, model);
        if (!resolved) state.SkipWithError(resolved.error().display().c_str());
        state.PauseTiming();
        (void)mm::delete_model_folder(folder, model.name);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * installed.size));
}

void BM_Sha256sum(benchmark::State& state) {
    Installed& installed = Installed::get();
    for (auto _ : state) {
        // Comparing with the digest taken at setup turns a failed command into a reported error
        // instead of a very fast result.
        if (sha256sum(installed.file) != installed.sha256) state.SkipWithError("sha256sum failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * installed.size));
}

// Real time is used because the work of child processes, such as curl and sha256sum, does not
// appear in this process's own CPU time. One iteration is fixed, as a single pass already handles
// the whole file.
BENCHMARK(BM_DownloadAndVerify)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlThenSha256sum)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ResolveModelFiles)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sha256sum)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
