// Downloads from the model server script over HTTPS, misbehaving as each case's mode says.
#include "ml/models/model_download.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "catalogue_text.hpp"
#include "ml/models/model_store.hpp"
#include "ml/models/model_use.hpp"
#include "model_server.hpp"

namespace ml::models {
namespace {

namespace fs = std::filesystem;
using document::jobs::JobRegistry;
using document::jobs::JobState;
using testing::test_model;

constexpr std::string_view kAgent = "corvale-vantor/1.2.1 models";

// Gives the 64 hex digits printed by the outside tool. The path is put between single quotes for
// the shell, so it must not contain one.
std::string sha256sum(const fs::path& path) {
    return base::test::run_command("sha256sum '" + path.string() + "'").output.substr(0, 64);
}

struct Served {
    std::string model_name, version, file_name;
    std::size_t size;
};

// Holds one server, one scratch directory and one catalogue for the whole suite, since making and
// hashing about 30 MB for each test would be slow. A test calls request() first, which picks a new
// models folder, then run() or the thread functions, then looks at the folder through installed()
// and partial_left(). Tests change copies of the model list, not catalogue_ itself.
class ModelDownload : public ::testing::Test {
  protected:
    // Plain pointers, so that the moment of deletion can be chosen: normally in
    // TearDownTestSuite(), but in the death test's child process from an exit handler.
    static inline base::test::ScratchDir* scratch_ = nullptr;
    static inline testing::ModelServer* server_ = nullptr;
    static inline Catalogue catalogue_;

    // Mirrors the tail of a download address, name/version/file, so the server can map addresses
    // straight onto this folder.
    static fs::path served_path(const Model& model, const ModelFile& file) {
        return scratch_->path() / "served" / model.name / model.version / file.name;
    }

    // A model whose one file of `size` random bytes is served, with sha256sum's digest.
    static Model served_model(std::string id, std::string name, std::string version,
                              std::string file_name, std::size_t size) {
        Model model = test_model(std::move(id), std::move(name));
        model.version = std::move(version);
        model.file[0] = testing::test_file(std::move(file_name), size);
        const fs::path path = served_path(model, model.file[0]);
        fs::create_directories(path.parent_path());
        // Seeded with the size, so a file has the same bytes on each run, and the files of this
        // suite, all of different sizes, differ from one another.
        std::mt19937_64 random(size);
        std::string bytes(size, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        base::test::write_file(path, bytes);
        // Taken from the file on disk by a separate tool, so that a mistake in the program's own
        // hashing would show as a mismatch.
        model.file[0].sha256 = sha256sum(path);
        return model;
    }

    // Runs once for each suite name that uses this fixture, and the death test has its own. It
    // therefore assigns everything afresh and does not add to what an earlier run left.
    static void SetUpTestSuite() {
        scratch_ = new base::test::ScratchDir;
        // Requests take their address from the server, with the mode in it, and not from here.
        catalogue_.base_url = "unused";
        catalogue_.model = {
            served_model("speech-base", "whisper-base", "1", "ggml-base.bin", 300'000),
            served_model("people", "people-model", "1", "people.onnx", 2'000'000),
            served_model("runtime", "onnxruntime", "1.29.0", "libonnxruntime.so", 28'497'752),
            served_model("runtime-small", "onnxruntime", "1.29.0", "small.so", 50'000),
            served_model("speech-tiny", "whisper-tiny", "1", "tiny.bin", 3),
        };
        // People needs the large runtime by default. Tests that must pass through the needed model
        // quickly point it at runtime-small, 50,000 bytes, in their own copy.
        catalogue_.model[1].needs = "runtime";
        // Set to the platform of this build, so the entry counts as made for the computer that
        // runs the test.
        catalogue_.model[2].file[0].platform = std::string(kThisPlatform);
        server_ = new testing::ModelServer(scratch_->path() / "served");
    }
    static void TearDownTestSuite() {
        // The server goes first, as the folder it serves lies inside the scratch directory.
        delete server_;
        delete scratch_;
    }

    // Starts at 0 in each test, because googletest makes a new fixture object for each. Together
    // with the test's name it keeps folder names apart.
    int round_ = 0;
    // The folder of the latest request() call. After two calls, installed() and partial_left()
    // look at the second folder.
    fs::path folder_;

    struct Result {
        DownloadOutcome outcome;
        JobState state;
    };

    // The mode becomes part of the server's address and decides how it misbehaves. The default
    // list is copied at each call, so callers may alter theirs freely.
    DownloadRequest request(const std::string& mode, const std::string& id,
                            std::vector<Model> models = catalogue_.model) {
        // A fresh models folder each time: the verified set outlives removals.
        folder_ = scratch_->path() /
                  (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   "-" + std::to_string(round_++));
        DownloadRequest r;
        r.user_agent = kAgent;
        r.folder = folder_;
        r.base_url = server_->base(mode);
        r.models = std::move(models);
        r.id = id;
        // The server's own certificate is given as the authority to trust; without it the HTTPS
        // connection would be turned down.
        r.agent_options.ca_file = server_->cert().string();
        // Short, to keep the stall case quick. The limit also shows up in that case's expected
        // text, "no data arrived for 2 s", so both must change together.
        r.agent_options.stall_limit = std::chrono::seconds(2);
        return r;
    }

    // Downloads on the calling thread and returns at the end. The state is read before the
    // registry made here goes away. Nobody reads the events, which the download has to put up
    // with.
    static Result run(const DownloadRequest& r) {
        auto created = JobRegistry::create();
        auto job = created.registry->add("download " + r.id);
        DownloadOutcome outcome = download_model(r, *job, created.events.sender);
        return {outcome, job->state()};
    }

    // The id has to be in catalogue_, since the result of find_model() is dereferenced unchecked.
    // Changes made to a test's own list of models are not seen here or in installed().
    const Model& model(std::string_view id) const { return *find_model(catalogue_.model, id); }
    fs::path installed(std::string_view id) const {
        return model_file_path(folder_, model(id), model(id).file[0]);
    }
    // A .partial folder that is empty, or was never made, counts as nothing left.
    bool partial_left() const {
        const fs::path partial = folder_ / ".partial";
        return fs::exists(partial) && !fs::is_empty(partial);
    }
};

TEST_F(ModelDownload, NeededModelFirstThenTheModel) {
    const Result result = run(request("ok", "people"));
    EXPECT_EQ(result.outcome, DownloadOutcome::done());
    EXPECT_EQ(result.state, JobState::done());
    for (const char* id : {"people", "runtime"}) {
        EXPECT_EQ(sha256sum(installed(id)), sha256sum(served_path(model(id), model(id).file[0])));
    }
    EXPECT_FALSE(partial_left());
    // The downloaded files count as verified: a same-size change now goes unseen, which shows
    // that resolving reads nothing.
    std::fstream(installed("runtime"), std::ios::in | std::ios::out | std::ios::binary) << 'z';
    // Resolving succeeds although the runtime's first byte was just overwritten. The model's own
    // path comes first and that of the model it needs second.
    const auto paths = model_paths_for_use(folder_, catalogue_, "people");
    ASSERT_TRUE(paths) << paths.error().display();
    EXPECT_EQ(*paths, (std::vector{installed("people"), installed("runtime")}));
    // Every request carried the program's User-Agent.
    const std::string log = base::test::read_file(scratch_->path() / "served" / "agents.log");
    // A log line holds the requested path, a space and the User-Agent. The path starts with the
    // mode, here /ok.
    EXPECT_NE(
        log.find(std::string("/ok/onnxruntime/1.29.0/libonnxruntime.so ") + std::string(kAgent)),
        std::string::npos);
}

TEST_F(ModelDownload, FailuresAndTheirTexts) {
    std::vector<Model> capitals = catalogue_.model;
    // The digest keeps its value and changes just its letters to capitals, and is still expected
    // not to match: digests are compared as text.
    for (char& c : capitals[0].file[0].sha256) c = static_cast<char>(std::toupper(c));
    std::vector<Model> missing = catalogue_.model;
    // The catalogue names a file that was never put in the served folder, hence the 404.
    missing[0].file[0].name = "missing.bin";
    std::vector<Model> elsewhere = catalogue_.model;
    // Leaves speech-base without a file for this computer. A needed model that is not in the list,
    // as set up next, ends in the same message, and that names the model asked for, not the absent
    // one.
    elsewhere[0].file[0].platform = "other";
    std::vector<Model> needs_gone = catalogue_.model;
    needs_gone[1].needs = "gone";
    std::vector<Model> climbing = catalogue_.model;
    // Would lead out of the version's folder. The expected text is that of the catalogue's name
    // rule, so the list is checked again before a download and not just when it is parsed.
    climbing[0].file[0].name = "../x";
    const std::string damaged = "the model file ggml-base.bin does not match its checksum";
    struct Case {
        const char* mode;
        const char* id;
        std::vector<Model> models;
        std::string text;  // the job's failure; a final "…" matches any ending
    };
    // An empty text stands for success. The pair hop4 and hop5 sits on either side of the redirect
    // limit.
    const Case cases[] = {
        {"ok", "speech-base", catalogue_.model, ""},
        {"hop4", "speech-base", catalogue_.model, ""},  // five redirects in all
        {"ok", "speech-base", missing, "download: the server answered 404"},
        {"extra", "speech-base", catalogue_.model, damaged},
        {"short", "speech-base", catalogue_.model, damaged},
        {"changed", "speech-base", catalogue_.model, damaged},
        {"ok", "speech-base", capitals, damaged},
        {"cut", "speech-base", catalogue_.model, "download: network: …"},
        {"hop5", "speech-base", catalogue_.model, "download: network: too many redirects"},
        {"tohttp", "speech-base", catalogue_.model,
         "download: network: redirect to a refused address: http://…"},
        {"stall", "speech-base", catalogue_.model, "download: network: no data arrived for 2 s"},
        {"ok", "speech-base", elsewhere, "the model speech-base is not made for this computer"},
        {"ok", "people", needs_gone, "the model people is not made for this computer"},
        {"ok", "nothing-such", catalogue_.model, "the model nothing-such is not downloaded"},
        {"ok", "speech-base", climbing, "the model list is damaged: names of speech-base"},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder through request(); otherwise the file installed by the
        // first case would satisfy the later ones without a download.
        const Result result = run(request(c.mode, c.id, c.models));
        const std::string label = std::string(c.mode) + " " + c.id;
        if (c.text.empty()) {
            EXPECT_EQ(result.outcome, DownloadOutcome::done()) << label << result.outcome.text;
            EXPECT_EQ(sha256sum(installed(c.id)),
                      sha256sum(served_path(model(c.id), model(c.id).file[0])));
            continue;
        }
        EXPECT_EQ(result.outcome.kind, DownloadOutcome::Kind::Failed) << label;
        // The failure reaches the user through the job, so the job has to carry the same text as
        // the outcome.
        EXPECT_EQ(result.state, JobState::failed(result.outcome.text)) << label;
        if (c.text.ends_with("…")) {
            // The ellipsis is a single character but three bytes in UTF-8, so its length is taken
            // from a string and not assumed to be 1.
            const std::string start = c.text.substr(0, c.text.size() - std::string("…").size());
            EXPECT_TRUE(result.outcome.text.starts_with(start)) << label << result.outcome.text;
        } else {
            EXPECT_EQ(result.outcome.text, c.text) << label;
        }
        EXPECT_FALSE(partial_left()) << label;
        // The id nothing-such is not in catalogue_, and installed() would dereference a null
        // pointer for it.
        if (const Model* m = find_model(catalogue_.model, c.id)) {
            EXPECT_FALSE(fs::exists(installed(c.id))) << label;
            (void)m;
        }
    }
}

TEST_F(ModelDownload, AnAddressThatIsNotHttpsIsRefused) {
    DownloadRequest r = request("ok", "speech-base");
    // The expected text is about the scheme and not about the network, so the address is refused
    // before a connection can fail.
    r.base_url = "http://127.0.0.1:1/ok";
    EXPECT_EQ(run(r).outcome.text, "download: an update file is not offered over HTTPS");
}

TEST_F(ModelDownload, LinksInsideTheModelsFolderAreNotFollowed) {
    const fs::path outside = scratch_->path() / "outside";
    fs::create_directories(outside);
    // Tries a link at both folders the download writes into: the model's own and the one for
    // partial files.
    for (const char* linked : {"whisper-base", ".partial"}) {
        const DownloadRequest r = request("ok", "speech-base");
        // request() has only chosen the name of the folder, so it is made here to have a place for
        // the link.
        fs::create_directories(folder_);
        fs::create_directory_symlink(outside, folder_ / linked);
        const Result result = run(r);
        // The link points to a real directory, so this error can come just from declining to
        // follow it. Error 20 is ENOTDIR on Linux.
        EXPECT_EQ(result.outcome.text, "file: Not a directory (os error 20) at path \"" +
                                           (folder_ / linked).string() + "\"")
            << linked;
        EXPECT_TRUE(fs::is_empty(outside)) << linked;  // nothing made through the link
        EXPECT_TRUE(fs::is_symlink(folder_ / linked));
    }
    // A link in place of the file is replaced, and what it pointed to stays as it was.
    const DownloadRequest r = request("ok", "speech-base");
    base::test::write_file(outside / "kept", "kept");
    // The parents are real directories, so the last part of the path is the only link on the way.
    fs::create_directories(installed("speech-base").parent_path());
    fs::create_symlink(outside / "kept", installed("speech-base"));
    // Success shows that a link in the file's place neither counts as installed nor blocks the
    // download.
    EXPECT_EQ(run(r).outcome, DownloadOutcome::done());
    EXPECT_FALSE(fs::is_symlink(installed("speech-base")));
    EXPECT_EQ(base::test::read_file(outside / "kept"), "kept");
}

TEST_F(ModelDownload, ADripNeverStalls) {
    // Three bytes one a second, against a stall limit a few seconds long.
    DownloadRequest r = request("drip", "speech-tiny");
    r.agent_options.stall_limit = std::chrono::seconds(4);
    const Result result = run(r);
    EXPECT_EQ(result.outcome, DownloadOutcome::done()) << result.outcome.text;
}

TEST_F(ModelDownload, AllInstalledIsDoneAtOnce) {
    DownloadRequest r = request("ok", "speech-base");
    ASSERT_EQ(run(r).outcome, DownloadOutcome::done());
    // The request is reused for its folder, now complete, but its address leads nowhere. A single
    // fetch would fail, so success means that nothing was asked of the server.
    r.base_url = server_->base("nothing-served-here");
    const Result again = run(r);
    EXPECT_EQ(again.outcome, DownloadOutcome::done());
    EXPECT_EQ(again.state, JobState::done());
}

TEST_F(ModelDownload, CancelMidFileKeepsTheFilesMovedBefore) {
    std::vector<Model> models = catalogue_.model;
    models[1].needs = "runtime-small";
    const DownloadRequest r = request("slow", "people", models);
    auto created = JobRegistry::create();
    auto job = created.registry->add("download people");
    DownloadOutcome outcome;
    // The worker writes the outcome through a reference, so it must not be read before join().
    std::thread worker([&] { outcome = download_model(r, *job, created.events.sender); });
    // The small runtime is a fortieth of the bytes; cancel once the people file is on its way.
    while (created.events.receiver.receive() && job->progress() < 0.2f) {
    }
    // The two files total 2,050,000 bytes, so progress of 0.2 stands for about 410,000. That is
    // well past the 50,000 of the small runtime and far from the end of the people file.
    created.registry->cancel(job->id());
    worker.join();
    EXPECT_EQ(outcome, DownloadOutcome::cancelled());
    EXPECT_EQ(job->state(), JobState::cancelled());
    // The needed model was complete and in place when the cancel came, so it stays. The people
    // file was still partial, and both it and its partial file must be gone.
    const Model& small = *find_model(models, "runtime-small");
    EXPECT_TRUE(fs::exists(model_file_path(folder_, small, small.file[0])));
    EXPECT_FALSE(fs::exists(installed("people")));
    EXPECT_FALSE(partial_left());
}

TEST_F(ModelDownload, ACancelledJobFetchesNothing) {
    const DownloadRequest r = request("ok", "speech-base");
    auto created = JobRegistry::create();
    auto job = created.registry->add("download speech-base");
    // Cancelled before the download begins. Not even the models folder may be made, which the last
    // check shows.
    job->request_cancel();
    EXPECT_EQ(download_model(r, *job, created.events.sender), DownloadOutcome::cancelled());
    EXPECT_FALSE(fs::exists(folder_));
}

TEST_F(ModelDownload, TwoDownloadsAtOnceBothAdvance) {
    std::vector<Model> models = catalogue_.model;
    models[1].needs = "runtime-small";
    // The two requests have separate folders, so the downloads share the process, the job registry
    // and the event channel but no files.
    const DownloadRequest first = request("slow", "people", models);
    const DownloadRequest second = request("slow", "speech-base");
    auto created = JobRegistry::create();
    auto job1 = created.registry->add("download people");
    auto job2 = created.registry->add("download speech-base");
    std::vector<DownloadOutcome> outcomes;
    std::mutex lock;
    // Raised after the outcome is stored, so once the main thread sees 2 both outcomes are in the
    // vector and can be read without the lock.
    std::atomic<int> finished = 0;
    for (auto [r, job] : {std::pair{&first, job1}, std::pair{&second, job2}}) {
        ASSERT_TRUE(start_download_thread(*r, job, created.events.sender, [&](DownloadOutcome o) {
            const std::lock_guard guard(lock);
            outcomes.push_back(o);
            ++finished;
        }));
    }
    // Events of both jobs arrive on the one channel until both ended.
    std::set<document::jobs::JobId> seen;
    std::map<document::jobs::JobId, int> announced;
    while (finished < 2) {
        // Does not block, because the loop also has to notice when the last download has finished.
        if (auto id = created.events.receiver.try_receive()) {
            seen.insert(*id);
            ++announced[*id];
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // Both announced their progress on the way, not only at their ends.
    while (auto id = created.events.receiver.try_receive()) seen.insert(*id);
    EXPECT_EQ(seen, (std::set{job1->id(), job2->id()}));
    // Only events read while a download was still running were counted; those drained after the
    // loop went into the set alone. More than ten therefore means steady news along the way.
    EXPECT_GT(announced[job1->id()], 10);
    EXPECT_GT(announced[job2->id()], 10);
    // Either download may end first. As both outcomes are equal, their order does not matter.
    EXPECT_EQ(outcomes, (std::vector{DownloadOutcome::done(), DownloadOutcome::done()}));
}

// A download stalled half-way (and the agent would wait minutes for more) and one that drips a
// byte a second both end as cancelled, each heard by its deliverer, once the threads return.
TEST_F(ModelDownload, StoppingTheThreadsCancelsEveryDownload) {
    DownloadRequest stalled = request("stall", "speech-base");
    DownloadRequest dripping = request("drip", "speech-tiny");
    for (DownloadRequest* r : {&stalled, &dripping})
        r->agent_options.stall_limit = std::chrono::seconds(300);
    auto created = JobRegistry::create();
    auto stalled_job = created.registry->add("download speech-base");
    auto dripping_job = created.registry->add("download speech-tiny");
    std::mutex lock;
    std::vector<DownloadOutcome> outcomes;
    // Called from both download threads, hence the lock round the shared vector.
    const auto deliver = [&](DownloadOutcome o) {
        const std::lock_guard guard(lock);
        outcomes.push_back(std::move(o));
    };
    ASSERT_TRUE(start_download_thread(stalled, stalled_job, created.events.sender, deliver));
    ASSERT_TRUE(start_download_thread(dripping, dripping_job, created.events.sender, deliver));
    while (stalled_job->progress() < 0.4f) ASSERT_TRUE(created.events.receiver.receive());
    // The stall limit of 300 seconds is far off, so it is this call that ends both downloads. Both
    // outcomes must have been delivered by the time it returns, as they are checked straight
    // after.
    stop_download_threads();
    const std::lock_guard guard(lock);
    EXPECT_EQ(outcomes, (std::vector{DownloadOutcome::cancelled(), DownloadOutcome::cancelled()}));
    EXPECT_EQ(stalled_job->state(), JobState::cancelled());
    EXPECT_EQ(dripping_job->state(), JobState::cancelled());
}

using ModelDownloadDeathTest = ModelDownload;

// The program ends while a download is half-way: its thread is stopped and joined before the
// process is gone, so the deliverer hears the end.
TEST_F(ModelDownloadDeathTest, TheProgramsEndStopsAndJoinsADownload) {
    // In this style the child process starts the test program again and runs this test from its
    // beginning, with a server of its own, instead of forking a process that already has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Names a file through which the child reports to the parent. Both must arrive at the same
    // number: the child passes its parent's process id and the parent its own.
    const auto heard = [](pid_t test_process) {
        return fs::path(::testing::TempDir()) /
               ("lumora-download-end-" + std::to_string(test_process));
    };
    DownloadRequest r = request("stall", "speech-base");
    r.agent_options.stall_limit = std::chrono::seconds(300);
    // std::exit() does not destroy local variables, so the registry, the job and the channel still
    // exist while the download thread is stopped and joined. It also skips the suite's tear-down,
    // which is why the exit handler deletes the server and the scratch directory.
    EXPECT_EXIT(
        {
            // Registered before the download threads exist, so run after they were joined.
            std::atexit([] {
                delete server_;
                delete scratch_;
            });
            auto created = JobRegistry::create();
            auto job = created.registry->add("download speech-base");
            const fs::path marker = heard(::getppid());
            const bool started =
                start_download_thread(r, job, created.events.sender, [marker](DownloadOutcome o) {
                    std::ofstream(marker)
                        << (o == DownloadOutcome::cancelled() ? "cancelled" : "other");
                }).has_value();
            while (started && job->progress() < 0.4f) (void)created.events.receiver.receive();
            std::exit(started ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // If the deliverer was never called there is no file, the text stays empty and the comparison
    // fails.
    std::ifstream in(heard(::getpid()));
    std::string text;
    in >> text;
    EXPECT_EQ(text, "cancelled");
    fs::remove(heard(::getpid()));
}

TEST(ModelDownloadNames, PartialFilesAndAddresses) {
    // The version is "1" from test_model(), which is the 1 in the expected names below.
    Model model = test_model("m", "whisper-base");
    model.file[0].name = "ggml-base.bin";
    // The model's name, version and file name are joined into one flat name under .partial,
    // followed by the number passed in.
    EXPECT_EQ(partial_file_path("/m", model, model.file[0], 4242),
              "/m/.partial/whisper-base-1-ggml-base.bin.4242.part");
    // Two programs downloading the same file write to two partial files.
    EXPECT_NE(partial_file_path("/m", model, model.file[0], 1),
              partial_file_path("/m", model, model.file[0], 2));
    // The same name/version/file order as in served_path(), here after the base address.
    EXPECT_EQ(model_file_address("https://h/models", model, model.file[0]),
              "https://h/models/whisper-base/1/ggml-base.bin");
}

}  // namespace
}  // namespace ml::models
