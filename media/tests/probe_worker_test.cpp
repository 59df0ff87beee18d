/*
 * Runs jobs of the tests' own through spawn_probe_worker_with to check how a worker's answer,
 * silence or delay reaches the caller. A job gets a ProbeJob with the facts of its file and
 * replies through job.sender, while the caller waits until probe_timeout. A worker that misses the
 * deadline goes on running and counts towards max_abandoned_probes. Tests that hold workers back
 * therefore release them and then call wait_for_probe_workers before they end.
 */
#include "media/probe_worker.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <latch>
#include <thread>
#include <vector>

#include "fixtures.hpp"
#include "probe_worker_start.hpp"

namespace media {
namespace {

using namespace std::chrono_literals;

// Written once: the workers of earlier calls may still be reading it, and a rewrite that they
// catch half done ends them early.
std::string some_file() {
    // A local static is initialised once even when several threads call this, so the file is
    // written a single time.
    static const std::string path = [] {
        const auto file = testing::fixture_folder() / "head.bin";
        // Four leading bytes and 14 characters of text make the 18 bytes that the file size check
        // expects. The space after the last escape also ends it.
        std::ofstream(file) << "\x1a\x45\xdf\xa3 webm and more";
        return file.string();
    }();
    return path;
}

base::MediaLimits with_timeout(std::chrono::nanoseconds timeout) {
    base::MediaLimits limits;
    limits.probe_timeout = timeout;
    return limits;
}

TEST(ProbeWorker, HandsTheJobItsFileFacts) {
    const std::string path = some_file();
    // The job does no reading; it copies back what it was given, so the checks below show what was
    // found out about the file before the job began.
    auto answer = spawn_probe_worker_with(path, base::MediaLimits{}, [](ProbeJob job) {
        MediaProbe probe;
        probe.path = job.path;
        probe.container = job.container;
        probe.file_size = job.file_size;
        job.sender.send(probe);
    });
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->path, path);
    EXPECT_EQ(answer->container, ContainerKind::WebM);
    EXPECT_EQ(answer->file_size, 18u);
}

TEST(ProbeWorker, ErrorsAndSilenceFromTheWorker) {
    auto failed = spawn_probe_worker_with(some_file(), base::MediaLimits{}, [](ProbeJob job) {
        job.sender.send(std::unexpected(base::MediaError::damaged("bad")));
    });
    EXPECT_EQ(failed.error(), base::MediaError::damaged("bad")) << "passed on unchanged";
    // The job returns without sending, so its sender goes unused. The caller must get an error at
    // that point rather than wait for the deadline.
    auto silent = spawn_probe_worker_with(some_file(), base::MediaLimits{}, [](ProbeJob) {});
    EXPECT_EQ(silent.error(), base::MediaError::decode("the probe stopped"));
}

TEST(ProbeWorker, GivesUpAtTheDeadlineAndLeavesTheWorkerRunning) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    const auto started = std::chrono::steady_clock::now();
    // The shared future is captured by value because the worker outlives this call and needs a
    // handle of its own.
    auto answer =
        spawn_probe_worker_with(some_file(), with_timeout(50ms), [released](ProbeJob job) {
            released.wait();
            job.sender.send(MediaProbe{});  // finds nobody listening
        });
    EXPECT_EQ(answer.error(), base::MediaError::timeout("reading the file"));
    EXPECT_EQ(answer.error().text(), "took too long: reading the file");
    // Just a lower bound is checked, so a slow machine cannot fail the test.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 50ms);
    EXPECT_FALSE(wait_for_probe_workers(0ns)) << "the worker still runs";
    // Must come before the long wait, as the worker is blocked until then.
    release.set_value();
    EXPECT_TRUE(wait_for_probe_workers(10s));
}

TEST(ProbeWorker, TenFilesProbedAtOnceAllSucceed) {
    constexpr int files = 10;
    const auto movie = testing::ffmpeg_fixture(
        "ten.mp4", "-f lavfi -i testsrc=size=64x48:rate=25:duration=0.2 -c:v libx264");
    // every probe waits for all ten to run before it probes, so they run at the same time
    auto all_running = std::make_shared<std::latch>(files);
    const auto together = [all_running](ProbeJob job) {
        all_running->arrive_and_wait();
        probe_media_asset(std::move(job));
    };
    std::vector<std::future<std::expected<MediaProbe, base::MediaError>>> probes;
    for (int i = 0; i < files; ++i) {
        const auto copy = testing::fixture_folder() / ("ten" + std::to_string(i) + ".mp4");
        std::filesystem::copy_file(movie, copy, std::filesystem::copy_options::overwrite_existing);
        // launch::async gives each blocking call its own thread. Deferred calls would run one by
        // one inside get(), and the first would wait at the latch for nine that had not started.
        probes.push_back(std::async(std::launch::async, [copy, together] {
            return spawn_probe_worker_with(copy.string(), base::MediaLimits{}, together);
        }));
    }
    for (auto& probe : probes) {
        const auto answer = probe.get();
        ASSERT_TRUE(answer.has_value()) << answer.error().debug();
        EXPECT_EQ(answer->video_tracks.size(), 1u);
    }
}

TEST(ProbeWorker, BoundsTheWorkersThatOutliveTheirTimeOut) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Never sends, so each call ends by its time-out. If an ASSERT leaves the test early, the
    // destroyed promise also wakes the waiting workers.
    const auto stuck = [released](ProbeJob) { released.wait(); };
    for (int i = 0; i < max_abandoned_probes; ++i)
        EXPECT_EQ(spawn_probe_worker_with(some_file(), with_timeout(1ms), stuck).error().kind(),
                  base::MediaErrorKind::Timeout);
    // One call past the bound is refused with a limit error, where the calls before it timed out.
    const auto refused = spawn_probe_worker_with(some_file(), with_timeout(1ms), stuck);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().text(), "over a limit: too many probes are still running");
    release.set_value();
    // The bound counts workers still running, so they must have ended before the next call can
    // find room.
    ASSERT_TRUE(wait_for_probe_workers(10s));
    auto again = spawn_probe_worker_with(some_file(), base::MediaLimits{},
                                         [](ProbeJob job) { job.sender.send(MediaProbe{}); });
    EXPECT_TRUE(again.has_value()) << "room again once they ended";
}

TEST(ProbeWorker, AnUnrepresentableDeadlineWaitsWithoutOne) {
    // Adding the largest nanosecond count to the current time overflows, and a wrapped deadline
    // would lie in the past. The short sleep makes the caller really wait, so such a deadline
    // would show up as a time-out.
    auto answer = spawn_probe_worker_with(
        some_file(), with_timeout(std::chrono::nanoseconds::max()), [](ProbeJob job) {
            std::this_thread::sleep_for(20ms);
            job.sender.send(MediaProbe{});
        });
    EXPECT_TRUE(answer.has_value());
}

}  // namespace
}  // namespace media
