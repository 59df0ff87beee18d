/*
 * Checks how background jobs publish their progress. A registry creates numbered jobs; a report
 * stores its value in the job and, when the step is large enough or the job is complete, puts the
 * job's id into a bounded channel. The channel carries ids alone, so a dropped id loses no
 * progress value, and a listener reads the value from the job or a snapshot. The tests take a new
 * registry and channel from JobRegistry::create, which makes the first id 1. Threads appear where
 * a blocking receive or run_job is under test; elsewhere the channel is emptied without waiting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "document/jobs/job_events.hpp"
#include "document/jobs/job_progress_refresh.hpp"
#include "document/jobs/job_registry.hpp"
#include "document/jobs/progress.hpp"

namespace document::jobs {
namespace {

// Every id waiting in the channel.
std::vector<JobId> drain(const JobReceiver& receiver) {
    // Taking an id removes it, so a drain also clears the channel for the next check. try_receive
    // gives none on an empty channel instead of waiting for open senders.
    std::vector<JobId> ids;
    while (auto id = receiver.try_receive()) ids.push_back(*id);
    return ids;
}

TEST(JobRegistry, GivesIdsFromOneAndSnapshotsInOrder) {
    auto [registry, events] = JobRegistry::create();
    auto first = registry->add("Export");
    auto second = registry->add("Transcribe");
    EXPECT_EQ(first->id(), 1u);
    EXPECT_EQ(second->id(), 2u);
    second->set_state(JobState::failed("no speech"));
    first->exchange_progress(0.25f);
    // Cancelling sets a flag and leaves the state alone: the second job stays failed and also
    // counts as cancelled. The unknown id 77 changes nothing.
    registry->cancel(2);
    registry->cancel(77);

    const auto rows = registry->snapshot();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].label, "Export");
    EXPECT_EQ(rows[0].state, JobState::running());
    EXPECT_EQ(rows[0].progress, 0.25f);
    EXPECT_EQ(rows[1].id, 2u);
    EXPECT_EQ(rows[1].state, JobState::failed("no speech"));
    EXPECT_FALSE(first->is_cancelled());
    EXPECT_TRUE(second->is_cancelled());
}

TEST(ReportProgress, StoresEveryValueAndAnnouncesVisibleStepsAndCompletion) {
    struct Case {
        const char* name;
        float previous;
        float reported;
        float stored;
        bool announced;
    };
    // Steps are measured in float. 0.30f - 0.29f comes out slightly above 0.01f and is announced,
    // while 0.51f - 0.50f comes out slightly below and is not. The step from 0.01 to 0 shows that
    // a difference of exactly 0.01f is enough.
    const Case cases[] = {
        {"above 1 is 1", 0.5f, 1.5f, 1.0f, true},
        {"1 again announces", 1.0f, 1.0f, 1.0f, true},
        {"below 0 from 0", 0.0f, -0.2f, 0.0f, false},
        {"below 0 from 0.01", 0.01f, -0.2f, 0.0f, true},
        {"0.504 to 0.508", 0.504f, 0.508f, 0.508f, false},
        {"0.30 after 0.29", 0.29f, 0.30f, 0.30f, true},
        {"0.51 after 0.50", 0.50f, 0.51f, 0.51f, false},
        {"a drop of 0.05", 0.40f, 0.35f, 0.35f, true},
        {"not a number is 0", 0.5f, NAN, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [registry, events] = JobRegistry::create();
        auto job = registry->add("Export");
        // Sets the starting value without sending an id; otherwise the silent cases would find one
        // in the channel.
        job->exchange_progress(c.previous);
        report_progress(*job, events.sender, c.reported);
        // The comparison is exact because values are stored clamped but not rounded. A stored NaN
        // would fail here, as it equals nothing.
        EXPECT_EQ(job->progress(), c.stored);
        EXPECT_EQ(drain(events.receiver),
                  c.announced ? std::vector<JobId>{1} : std::vector<JobId>{});
    }
}

TEST(ReportProgress, SmallStepsAnnounceNothingUntilCompletion) {
    auto [registry, events] = JobRegistry::create();
    auto job = registry->add("Export");
    // The later two steps are 0.004 each and end 0.008 away from 0.504, so neither is announced.
    for (float f : {0.504f, 0.508f, 0.512f}) report_progress(*job, events.sender, f);
    EXPECT_EQ(job->progress(), 0.512f);
    // 0.504 is itself a step of more than 0.01 from 0.
    EXPECT_EQ(drain(events.receiver).size(), 1u);
}

// A job that reports a thousand steps of 0.001 (an export, frame by frame) is announced every
// hundredth through its sink, not only at the end; a full channel drops one announcement and
// the next report makes it.
TEST(JobProgressSink, FineStepsAreAnnouncedEveryHundredth) {
    auto [registry, events] = JobRegistry::create();
    auto job = registry->add("Export");
    JobProgressSink sink(job, events.sender);
    std::size_t announced = 0;
    float shown = 0;
    for (int i = 1; i <= 500; ++i) {
        sink.report(float(i) / 1000);
        // Draining after each report keeps the channel from filling and ties each announcement to
        // the report that made it.
        if (!drain(events.receiver).empty()) {
            ++announced;
            shown = job->progress();
        }
    }
    EXPECT_EQ(job->progress(), 0.5f);
    // At ten or eleven reports per announcement, 500 reports give about 45 to 50; the bounds leave
    // a little room on both sides.
    EXPECT_GE(announced, 40u) << "float steps of 0.001 reach 0.01 after ten or eleven";
    EXPECT_LE(announced, 51u);
    // The last announced value may trail the stored 0.5 by just over one step, at about 0.489.
    EXPECT_GE(shown, 0.48f);

    // Fills the channel with a foreign id, so that the announcement of 0.6 finds no room.
    for (std::size_t i = 0; i < job_event_capacity; ++i) ASSERT_TRUE(events.sender.try_send(9));
    sink.report(0.6f);
    EXPECT_EQ(drain(events.receiver).size(), job_event_capacity) << "the channel was full";
    // Only 0.001 above the previous report, yet it is announced: the sink measures from the last
    // announcement that got through, near 0.5, not from the one that was dropped.
    sink.report(0.601f);
    EXPECT_EQ(drain(events.receiver), std::vector<JobId>{1});
    sink.report(1.0f);
    EXPECT_EQ(drain(events.receiver), std::vector<JobId>{1});
}

TEST(JobEvents, AFullChannelDropsIdsAndTakesThemAgainOnceRead) {
    auto [registry, events] = JobRegistry::create();
    auto job = registry->add("Export");
    for (std::size_t i = 0; i < job_event_capacity; ++i) ASSERT_TRUE(events.sender.try_send(9));
    report_progress(*job, events.sender, 0.5f);
    EXPECT_EQ(job->progress(), 0.5f);
    // Taking one id frees one place, which the next report fills. The drain then finds capacity -
    // 1 nines followed by id 1.
    EXPECT_EQ(events.receiver.try_receive(), 9u);
    report_progress(*job, events.sender, 0.7f);
    const auto ids = drain(events.receiver);
    ASSERT_EQ(ids.size(), job_event_capacity);
    EXPECT_EQ(ids.back(), 1u);
}

TEST(JobEvents, WithoutReceiversReportsStillStore) {
    auto created = JobRegistry::create();
    auto job = created.registry->add("Export");
    // This copy outlives the events, which are moved into the block below and destroyed there with
    // their receiver. Sending must then fail at once while reports still reach the job.
    JobSender sender = created.events.sender;
    { JobEvents gone = std::move(created.events); }
    report_progress(*job, sender, 0.6f);
    EXPECT_EQ(job->progress(), 0.6f);
    EXPECT_FALSE(sender.try_send(1));
}

TEST(JobEvents, CopiesOfMovedFromSidesAreClosed) {
    auto [registry, events] = JobRegistry::create();
    JobSender sender = std::move(events.sender);
    JobReceiver receiver = std::move(events.receiver);
    const JobSender stale_sender = events.sender;
    const JobReceiver stale_receiver = events.receiver;
    EXPECT_FALSE(stale_sender.try_send(1));
    // receive() has to return here without waiting. `sender` still holds the real channel open, so
    // a copy attached to it would block for good.
    EXPECT_FALSE(stale_receiver.receive());
    EXPECT_TRUE(sender.try_send(2));
    EXPECT_EQ(receiver.try_receive(), 2u);
}

TEST(JobEvents, AWaitingReceiverWakesForAnIdAndEndsWithTheLastSender) {
    auto [registry, events] = JobRegistry::create();
    JobReceiver receiver = events.receiver;
    std::vector<JobId> got;
    std::thread listener([&] {
        while (auto id = receiver.receive()) got.push_back(*id);
    });
    {
        // Moved, not copied: a sender left in `events` would keep the channel open and the
        // listener would never finish. The thread's own copy is gone after its join, so the end of
        // this block closes the channel.
        JobSender worker = std::move(events.sender);
        std::thread([worker] {
            // try_send fails while the channel is full, so each id is retried until the listener
            // makes room. This keeps all 100 ids in order.
            for (JobId id = 1; id <= 100; ++id)
                while (!worker.try_send(id)) std::this_thread::yield();
        }).join();
    }
    // `got` is written by the listener without a lock and may be read only after this join.
    listener.join();
    ASSERT_EQ(got.size(), 100u);
    for (JobId id = 1; id <= 100; ++id) EXPECT_EQ(got[id - 1], id);
}

TEST(RunJob, EndsWithOneFinalStateAndANotice) {
    struct Case {
        const char* name;
        bool cancelled_first;
        // What the work returns. The cancelled case gives done here, but its work never runs, so
        // the final state is cancelled.
        JobState outcome;
        JobState final_state;
        float progress;
        std::size_t notices;
    };
    const Case cases[] = {
        // 0.5 announced, then 1.0 and the end notice.
        {"done", false, JobState::done(), JobState::done(), 1.0f, 3},
        {"failed", false, JobState::failed("disk full"), JobState::failed("disk full"), 0.5f, 2},
        {"cancelled before the start", true, JobState::done(), JobState::cancelled(), 0.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [registry, events] = JobRegistry::create();
        auto job = registry->add("Export");
        if (c.cancelled_first) registry->cancel(job->id());
        bool ran = false;
        // The job and the sender are copied into the thread; the rest is captured by reference,
        // which holds because the thread is joined within the same statement.
        std::thread([&, job, sender = events.sender] {
            run_job(job, sender, [&](ProgressSink& sink) {
                ran = true;
                sink.report(0.5f);
                EXPECT_FALSE(sink.is_cancelled());
                return c.outcome;
            });
        }).join();
        EXPECT_EQ(ran, !c.cancelled_first);
        EXPECT_EQ(job->state(), c.final_state);
        EXPECT_EQ(job->progress(), c.progress);
        EXPECT_EQ(drain(events.receiver).size(), c.notices);
    }
}

// The editor's export queue and transcription, as far as the refresh sees them.
struct FakeEditor : JobProgressHolder {
    // An entry without a job keeps whatever progress it has.
    struct Entry {
        std::optional<JobId> job;
        float progress = 0.0f;
    };
    std::vector<Entry> queue;
    std::optional<Entry> transcription;
    int notified = 0;

    void visit_job_progress(const ProgressVisitor& visit) override {
        // The visitor gets the progress by reference and writes the new value straight into the
        // entry.
        for (Entry& e : queue) visit(e.job, e.progress);
        if (transcription) visit(transcription->job, transcription->progress);
    }
    void notify_changed() override { ++notified; }
};

TEST(RefreshJobProgress, CopiesTheProgressOfMatchingJobsAndAlwaysNotifies) {
    auto [registry, events] = JobRegistry::create();
    // Two unused jobs, so that the third gets id 3, which the queue below refers to.
    registry->add("Export");
    registry->add("Export");
    auto third = registry->add("Export");
    third->exchange_progress(0.25f);

    FakeEditor editor;
    // One entry per outcome: job 3 exists and its value is copied, while the entry without a job
    // and the one with unknown id 8 keep theirs.
    editor.queue = {{3, 0.0f}, {std::nullopt, 0.75f}, {8, 0.5f}};
    editor.transcription = FakeEditor::Entry{std::nullopt, 0.125f};
    refresh_job_progress(*registry, editor);
    EXPECT_EQ(editor.queue[0].progress, 0.25f);
    EXPECT_EQ(editor.queue[1].progress, 0.75f);
    EXPECT_EQ(editor.queue[2].progress, 0.5f);
    EXPECT_EQ(editor.transcription->progress, 0.125f);
    EXPECT_EQ(editor.notified, 1);

    // Two entries now name job 3, and both must take its new value.
    editor.transcription->job = 3;
    third->exchange_progress(0.3f);
    refresh_job_progress(*registry, editor);
    EXPECT_EQ(editor.transcription->progress, 0.3f);
    EXPECT_EQ(editor.queue[0].progress, 0.3f);

    auto [empty, empty_events] = JobRegistry::create();
    FakeEditor idle;
    // With no jobs and no entries there is nothing to copy, yet the editor is still notified once.
    refresh_job_progress(*empty, idle);
    EXPECT_EQ(idle.notified, 1);
}

}  // namespace
}  // namespace document::jobs
