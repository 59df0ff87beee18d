/*
 * Drives the export queue of a test window, with real exports as well as with entries made by
 * hand. Real ones go in through queue(), which exports the tab in view, and the tests wait for
 * them to end before they read the entries, the files and the toast. Entries made by hand are
 * pushed straight into export_queue.entries, so that cancelling, an outcome or a lost sender can
 * be tried without an encoder at work. An entry's id, counted from 1 in a fresh window, is what
 * the cancel handler, finish_export and the waiting assistant requests find it by.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/testing/log_capture.hpp"
#include "document/edit/lookups.hpp"
#include "export_queue_fixture.hpp"
#include "shell/ai/tools.hpp"
#include "vantor_app/editor/state/export_end.hpp"
#include "vantor_app/editor/state/export_queue_jobs.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;
using base::Time;
using canvas::exporting::ExportOutcome;
using testing::MovieTab;
using testing::probe;

// The lookup is dereferenced unchecked, so the id has to be a known one such as "same" or "audio".
// Tests below store the address of the result in an entry, so it must refer to something that
// outlives the entry.
const ai::ExportChoice& choice(std::string_view id) {
    return *ai::resolve_ai_export_preset(id);
}

// The names of this process's threads that start with "job:".
std::vector<std::string> job_threads() {
    std::vector<std::string> names;
    // Linux keeps a folder per thread here, and its comm file holds the thread's name cut to 15
    // characters. "job: second.mp4" is exactly 15 long, so the names the order test compares come
    // back whole; a longer file name would not.
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        // If a thread ends between the listing and the opening of its file, the name stays empty
        // and is dropped here with the names of other threads.
        if (name.starts_with("job:")) names.push_back(name);
    }
    return names;
}

// The last two flags are independent: use_range exports just In to Out, while queued brings up the
// "Added to the export queue." toast. Without queued the entry joins the same queue silently.
void queue(MovieTab& t, std::string_view choice_id, const fs::path& target, bool use_range = false,
           bool queued = false) {
    t.f.w.run([&](EditorCx& cx) {
        queue_export(cx, choice(choice_id), target, use_range, false, queued);
    });
}

// Changes the sequence of the tab in view in one step.
template <class Change>
void edit_sequence(MovieTab& t, Change change) {
    t.f.w.run([&](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.active_document();
        // The change is made on a clone and committed as an undo step, so the project copy held by
        // an export queued earlier stays as it was. Only the first sequence is handed to the
        // change.
        document::Project project = document::clone_project(tab.project());
        change(document::make_mut(document::make_mut(project.timeline.sequences)[0]));
        document::history::commit_history_step(tab.edits, ui::AppText::undo_step, project, {},
                                               cx.now());
        cx.document_changed(tab.document_id);
    });
}

// The tracks stay and just their clips go. Called right after queueing, it means that a job
// reading the tab's live project could not give the frames the test expects.
void delete_every_clip(MovieTab& t) {
    edit_sequence(t, [](document::Sequence& sequence) {
        for (document::TrackList* list : {&sequence.video_tracks, &sequence.audio_tracks})
            for (auto& track : document::make_mut(*list)) document::make_mut(track).clips = {};
    });
}

// What is written is the project as it was queued, over the chosen part, with the choice's
// streams; ffprobe reads the files.
TEST(ExportQueue, TheFileHoldsTheProjectAsQueuedInTheChoicesStreams) {
    struct Case {
        const char* name;
        const char* choice;
        bool in_to_out;
        const char* video;  // codec, rate and frames; empty for no picture
    };
    const Case cases[] = {
        {"whole", "same", false, "h264,30/1,60"},
        {"In to Out", "same", true, "h264,30/1,30"},
        {"sound only", "audio", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovieTab t;
        edit_sequence(t, [](document::Sequence& sequence) {
            // The range is set in the "whole" case too, which shows that it is ignored unless
            // asked for. It runs from 1/2 s to 3/2 s, one second, hence 30 frames at 30 per second
            // against 60 for the full two seconds.
            sequence.in_out = base::TimeRange::between(Time{1, 2}, Time{3, 2});
        });
        // The extension has to suit the streams: an empty video text means sound alone, which goes
        // into an .m4a file.
        const fs::path target = t.dir / (std::string("Trip.") + (c.video[0] ? "mp4" : "m4a"));
        queue(t, c.choice, target, c.in_to_out);
        // This comes after queueing and before the wait, so the export has to work from its own
        // copy.
        delete_every_clip(t);
        ASSERT_TRUE(t.wait_until_idle());
        const ExportQueueEntry& entry = t.queue().entries.at(0);
        ASSERT_EQ(entry.state, ExportJobState::Done) << entry.text;
        EXPECT_EQ(entry.text, target.string());
        EXPECT_EQ(entry.progress, 1.0f);
        EXPECT_EQ(t.f.toast(), "Export finished: " + target.filename().string());
        // With sound alone there is no v:0 stream and the probe's text is empty, equal to the
        // case's "". ffprobe counts nb_read_frames while reading the stream, so the number does
        // not rest on what the header claims.
        EXPECT_EQ(probe(target, "v:0", "codec_name,r_frame_rate,nb_read_frames", true), c.video);
        EXPECT_EQ(probe(target, "a:0", "codec_name,sample_rate,channels"), "aac,48000,2");
    }
}

// One runs at a time, in the order queued; each thread is named for its file and joined at the
// end, and an ended entry holds neither the project copy nor the media cache.
TEST(ExportQueue, ExportsRunOneAtATimeInTheOrderTheyWereQueued) {
    MovieTab t;
    // The third export will come from this tab, to show that the queue belongs to the window and
    // that exports of different tabs wait for one another.
    const DocumentId second_tab = t.open(2, "Other");
    // The tab's own background work (pictures of its media) lets go of its cache first.
    t.f.w.test.run_until_parked();
    const std::shared_ptr<media::MediaCache> cache = t.f.tab(t.id)->media_cache;
    // The count includes the local pointer above. The same number at the end of the test shows
    // that no job or entry kept hold of the cache.
    const long holders = cache.use_count();

    // queue() exports the tab in view, so the tab is chosen before its exports are queued.
    t.f.w.run([&](EditorCx& cx) { cx.editor.active_tab = cx.editor.tab_index(t.id); });
    queue(t, "same", t.dir / "first.mp4");
    EXPECT_EQ(t.f.toast(), "") << "Export… queues without a word";
    queue(t, "same", t.dir / "second.mp4", false, true);
    EXPECT_EQ(t.f.toast(), "Added to the export queue.");
    t.f.w.run([&](EditorCx& cx) { cx.editor.active_tab = cx.editor.tab_index(second_tab); });
    queue(t, "same", t.dir / "third.mp4");

    // Weak pointers watch the project copies without keeping them alive, so expired() can tell at
    // the end whether the queue let go of them.
    std::vector<std::weak_ptr<const document::Project>> snapshots;
    std::vector<std::uint64_t> ids;
    for (const ExportQueueEntry& entry : t.queue().entries) {
        ids.push_back(entry.id);
        if (entry.payload) snapshots.push_back(entry.payload->snapshot);
    }
    EXPECT_EQ(ids, (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(snapshots.size(), 2u) << "the first one's payload moved into its thread";
    ASSERT_EQ(t.queue().entries[0].state, ExportJobState::Running);
    EXPECT_EQ(t.queue().entries[1].state, ExportJobState::Waiting);
    EXPECT_EQ(t.queue().entries[2].state, ExportJobState::Waiting);

    // Whenever one runs, every earlier one has ended and every later one waits.
    std::vector<std::string> seen_names;
    // wait_for calls this condition repeatedly, so the checks inside sample the queue at each poll
    // until the three entries have ended.
    ASSERT_TRUE(t.wait_for([&] {
        const auto& entries = t.queue().entries;
        std::size_t running = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].state != ExportJobState::Running) continue;
            ++running;
            for (std::size_t j = 0; j < i; ++j) EXPECT_TRUE(entries[j].ended());
            for (std::size_t j = i + 1; j < entries.size(); ++j)
                EXPECT_EQ(entries[j].state, ExportJobState::Waiting);
        }
        EXPECT_LE(running, 1u);
        // A thread that starts and ends between two polls is missed. That is why the names seen
        // are later checked to be among the three expected, and not that the three were seen.
        for (const std::string& name : job_threads())
            if (std::find(seen_names.begin(), seen_names.end(), name) == seen_names.end())
                seen_names.push_back(name);
        return std::all_of(entries.begin(), entries.end(),
                           [](const ExportQueueEntry& e) { return e.ended(); });
    }));
    for (const ExportQueueEntry& entry : t.queue().entries) {
        EXPECT_EQ(entry.state, ExportJobState::Done) << entry.name << ": " << entry.text;
        EXPECT_FALSE(entry.payload);
    }
    for (const std::string& name : seen_names)
        EXPECT_TRUE(name == "job: first.mp4" || name == "job: second.mp4" ||
                    name == "job: third.mp4")
            << name;
    EXPECT_TRUE(job_threads().empty()) << "every job thread is joined at its end";
    for (const auto& snapshot : snapshots) EXPECT_TRUE(snapshot.expired());
    // Work still pending in the window could hold the cache for a moment, so it is run to its end
    // before the holders are counted again.
    t.f.w.test.run_until_parked();
    EXPECT_EQ(cache.use_count(), holders);
}

// A real export stopped past 15 % leaves neither its file nor a temporary one, ends Cancelled
// and the next one runs (over one second of In to Out, which is all it needs to show).
TEST(ExportQueue, ARunningExportCancelledLeavesNoFileAndTheNextOneStarts) {
    MovieTab t(20);
    edit_sequence(t, [](document::Sequence& sequence) {
        sequence.in_out = base::TimeRange::between(Time{1, 2}, Time{3, 2});
    });
    queue(t, "same", t.dir / "long.mp4");
    queue(t, "same", t.dir / "next.mp4", true);
    // Two ids are in play: this one names the job in the registry, where its progress is read,
    // while the cancel below takes the queue's own entry id, 1. It is set already because the
    // first entry starts when it is queued.
    const std::uint64_t job = *t.queue().entries[0].registry_job;
    ASSERT_TRUE(t.wait_for([&] {
        // If the job had ended and its row were gone, the condition would stay false and the wait
        // would fail, so the test cannot go on to cancel a finished export.
        for (const auto& row : t.f.w.editor().jobs->snapshot())
            if (row.id == job) return row.progress > 0.15f;
        return false;
    }));
    t.f.w.run([](EditorCx& cx) { on_export_job_cancel(cx, 1); });
    // Cancelling a running export is a request. The entry ends later, when the job gives its
    // outcome, and the next one starts after that.
    ASSERT_TRUE(t.wait_until_idle());
    EXPECT_EQ(t.queue().entries[0].state, ExportJobState::Cancelled);
    // A cancelled entry is also moved to 1, although it had been stopped on the way.
    EXPECT_EQ(t.queue().entries[0].progress, 1.0f);
    EXPECT_EQ(t.queue().entries[1].state, ExportJobState::Done) << t.queue().entries[1].text;
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(t.dir.path()))
        files.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted first. Comparing the whole
    // list means a leftover file under whatever name would show up beside the source movie and
    // next.mp4.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"next.mp4", "source-Trip.mp4"}));
}

// A waiting entry is cancelled at once, silently, and lets go of its payload; a running one is
// asked to stop; ended rows stay as they are.
TEST(ExportQueue, CancelActsByTheEntrysState) {
    MovieTab t;
    // Builds a row with no payload and no registry job; the test adds those where a state needs
    // them. Only the failed row has a text, so that losing it would be noticed.
    const auto entry = [&](std::uint64_t id, ExportJobState state) {
        ExportQueueEntry e;
        e.id = id;
        e.name = "row" + std::to_string(id);
        e.choice = &choice("same");
        e.state = state;
        e.text = state == ExportJobState::Failed ? "why" : "";
        e.progress = state == ExportJobState::Waiting ? 0.0f : 1.0f;
        return e;
    };
    std::weak_ptr<const document::Project> waiting_snapshot;
    std::shared_ptr<document::jobs::Job> running_job;
    t.f.w.run([&](EditorCx& cx) {
        auto& entries = cx.editor.export_queue.entries;
        entries.push_back(entry(1, ExportJobState::Waiting));
        // The project copy gets an owner of its own and is then moved into the payload, which
        // leaves the entry as its one holder. The weak pointer can therefore show that cancelling
        // dropped the payload.
        auto snapshot =
            std::make_shared<const document::Project>(cx.editor.active_document()->project());
        waiting_snapshot = snapshot;
        entries[0].payload =
            ExportPayload{std::move(snapshot), cx.editor.active_document()->media_cache};
        // A real registry job stands behind row 2, and the pointer is kept so that its cancel flag
        // can be read afterwards.
        running_job = cx.editor.jobs->add("row2");
        entries.push_back(entry(2, ExportJobState::Running));
        entries[1].registry_job = running_job->id();
        entries.push_back(entry(3, ExportJobState::Done));
        entries.push_back(entry(4, ExportJobState::Failed));
        entries.push_back(entry(5, ExportJobState::Cancelled));
    });
    // Copies rows 3 to 5, at indices 2 to 4, before the cancels, to compare with later.
    const std::vector<ExportQueueEntry> before(t.queue().entries.begin() + 2,
                                               t.queue().entries.end());
    // 99 belongs to no entry and must pass without effect, as must the three rows that have ended.
    for (std::uint64_t id : {1, 2, 3, 4, 5, 99})
        t.f.w.run([&](EditorCx& cx) { on_export_job_cancel(cx, id); });
    EXPECT_EQ(t.queue().entries[0].state, ExportJobState::Cancelled);
    EXPECT_FALSE(t.queue().entries[0].payload);
    EXPECT_TRUE(waiting_snapshot.expired());
    EXPECT_EQ(t.queue().entries[1].state, ExportJobState::Running) << "it ends through its outcome";
    EXPECT_TRUE(running_job->is_cancelled());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(t.queue().entries[i + 2].state, before[i].state);
        EXPECT_EQ(t.queue().entries[i + 2].text, before[i].text);
    }
    EXPECT_EQ(t.f.toast(), "");
}

// The end of each outcome: the entry's state and text, the toast, the log, and the reply an
// assistant waits for; a missing entry still toasts and replies.
TEST(ExportQueue, EachOutcomeEndsTheEntryAndTellsTheUserAndTheAssistant) {
    struct Case {
        const char* name;
        ExportOutcome outcome;
        // When this is false no entry is pushed, and state and text are not compared.
        bool entry_there;
        ExportJobState state;
        const char* text;
        const char* toast;
        const char* reply;  // "ok: …" or "error: …"
        bool logged;
    };
    const Case cases[] = {
        {"done",
         {ExportOutcome::Kind::Done, "/films/Trip.mp4", {}},
         true,
         ExportJobState::Done,
         "/films/Trip.mp4",
         "Export finished: Trip.mp4",
         "ok: Exported Trip.mp4.",
         false},
        {"failed",
         {ExportOutcome::Kind::Failed, {}, "disk full"},
         true,
         ExportJobState::Failed,
         "disk full",
         "The export failed: disk full",
         "error: The export failed: disk full",
         true},
        {"cancelled",
         {ExportOutcome::Kind::Cancelled, {}, {}},
         true,
         ExportJobState::Cancelled,
         "",
         "Export cancelled.",
         "error: The export was cancelled.",
         false},
        {"entry gone",
         {ExportOutcome::Kind::Done, "/films/Gone.mp4", {}},
         false,
         ExportJobState::Done,
         "",
         "Export finished: Gone.mp4",
         "ok: Exported Gone.mp4.",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovieTab t;
        // The capture has to exist before finish_export runs, and a new one per case keeps one
        // case's warning out of the next count.
        base::test::LogCapture logs;
        // One end goes into the editor with the export's id, and the other stays here to read the
        // answer from.
        auto [request, reply] = shell::ai::make_pending_ai_request();
        t.f.w.run([&](EditorCx& cx) {
            if (c.entry_there) {
                ExportQueueEntry entry;
                entry.id = 7;
                entry.choice = &choice("same");
                entry.state = ExportJobState::Running;
                // Starting below 1 lets the later check show that finish_export itself completes
                // the progress.
                entry.progress = 0.4f;
                cx.editor.export_queue.entries.push_back(std::move(entry));
            }
            // The request is matched by the id 7 and not through the entry, so it is answered even
            // in the case where the entry is gone.
            cx.editor.pending_ai_exports.push_back({7, request});
        });
        t.f.w.run([&](EditorCx& cx) { finish_export(cx, 7, c.outcome); });
        if (c.entry_there) {
            const ExportQueueEntry& entry = t.queue().entries.at(0);
            EXPECT_EQ(entry.state, c.state);
            EXPECT_EQ(entry.text, c.text);
            EXPECT_EQ(entry.progress, 1.0f);
        }
        EXPECT_EQ(t.f.toast(), c.toast);
        EXPECT_TRUE(t.f.w.editor().pending_ai_exports.empty());
        // try_recv does not wait, so the answer has to be there by the time finish_export has
        // returned.
        const auto answer = reply.try_recv();
        ASSERT_TRUE(answer);
        // The outer layer says whether an answer came, checked just above; the inner one holds
        // either a text or an error. A prefix folds both into one string that the table can state.
        EXPECT_EQ(*answer ? "ok: " + (*answer)->text : "error: " + answer->error().message,
                  c.reply);
        std::size_t warnings = 0;
        // Other parts of the editor may log as well, so only records of this target are counted.
        for (const auto& record : logs.records())
            if (record.target == "vantor_app::editor::sheets") {
                ++warnings;
                EXPECT_EQ(record.level, spdlog::level::warn);
                EXPECT_EQ(record.text, "an export failed: disk full");
            }
        EXPECT_EQ(warnings, c.logged ? 1u : 0u);
    }
}

// A job whose sender goes without a value ends as "the job ended without a result".
TEST(ExportQueue, ASenderGoneWithoutAnOutcomeIsAFailure) {
    MovieTab t;
    t.f.w.run([&](EditorCx& cx) {
        ExportQueueEntry entry;
        entry.id = 1;
        entry.choice = &choice("same");
        entry.state = ExportJobState::Running;
        cx.editor.export_queue.entries.push_back(std::move(entry));
        // The sender dies when this function returns, with nothing sent, while the receiver has
        // moved on to the waiting task. That task must turn the closed channel into a failure, or
        // the entry would stay Running and block the queue.
        auto [sender, receiver] = platform::ui::oneshot<ExportOutcome>();
        await_export_job(cx, 1, std::move(receiver));
    });
    t.f.w.test.run_until_parked();
    EXPECT_EQ(t.queue().entries[0].state, ExportJobState::Failed);
    EXPECT_EQ(t.queue().entries[0].text, "the job ended without a result");
    EXPECT_EQ(t.f.toast(), "The export failed: the job ended without a result");
}

}  // namespace
}  // namespace vantor_app::editor
