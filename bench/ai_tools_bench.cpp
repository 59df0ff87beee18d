// The AI tools at 200,000 clips (V1 and A1, linked pairs of one second each, a few short of the
// most a project may hold, so that each edit's new clips still fit): each
// changing tool's allowed change as it runs in the editor against the same edit of the engine
// committed by hand (ratio near 1: the assistant's edit costs what the user's does), and
// list_clips's answer against writing the same value as JSON.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <functional>

#include "ai_test_editor.hpp"
#include "ai_tool_calls.hpp"
#include "base/json_write.hpp"
#include "document/edit/ai_lookups.hpp"
#include "document/edit/clip_gains.hpp"
#include "document/edit/deleting.hpp"
#include "document/edit/generated_clips.hpp"
#include "document/edit/lookups.hpp"
#include "document/edit/markers.hpp"
#include "document/edit/moving.hpp"
#include "document/edit/project_access.hpp"
#include "document/edit/transitions.hpp"
#include "document/edit/trimming.hpp"
#include "project_builder.hpp"
#include "vantor_app/ai/read_tools.hpp"
#include "vantor_app/editor/title_templates.hpp"

namespace {

using namespace vantor_app::ai;
using namespace vantor_app::ai::testing;
using base::Time;
using document::Project;
using document::history::DocumentEdits;

constexpr uint64_t kPairs = 99990;

const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

const Project& big_project() {
    static const Project project = [] {
        (void)offscreen;
        ProjectBuilder builder({25, 1}, 3, 2);
        for (uint64_t i = 0; i < kPairs; ++i) {
            const Time start{static_cast<int64_t>(i), 1};
            builder.add(2, 1000 + 2 * i, start, Time{1, 1}, "Shot", 1000000 + i);
            builder.add(5, 1001 + 2 * i, start, Time{1, 1}, "Sound", 1000000 + i);
        }
        return builder.build();
    }();
    return project;
}

struct ToolCase {
    const char* tool;
    const char* args;
    // The same edit through the engine, and the selection it stores: the assistant's change
    // selects what the user's would.
    std::function<document::edit::EditStatus(Project&, document::history::Selection&)> edit;
    ui::AppText step;
};

document::Sequence& sequence_of(Project& p) {
    return *document::edit::active_sequence_mut(p);
}

const uint64_t kMiddle = 101000;  // the video clip at 50,000 s

const ToolCase kCases[] = {
    {"add_marker", R"({"name":"Beat","at":50000.5})",
     [](Project& p, document::history::Selection&) -> document::edit::EditStatus {
         if (auto r = document::edit::add_marker(p, Time{100001, 2}, "Beat"); !r)
             return std::unexpected(r.error());
         return {};
     },
     ui::AppText::step_marker},
    {"split_clip", R"({"at":50000.5,"clip":101000})",
     [](Project& p, document::history::Selection&) -> document::edit::EditStatus {
         uint64_t counter = p.timeline.next_id;
         auto r = document::edit::split_clip(sequence_of(p), counter, kMiddle, Time{100001, 2}, true);
         p.timeline.next_id = counter;
         if (!r) return std::unexpected(r.error());
         return {};
     },
     ui::AppText::step_split},
    {"trim_clip", R"({"clip":101000,"end":50000.5})",
     [](Project& p, document::history::Selection&) -> document::edit::EditStatus {
         auto r = document::edit::trim_clip(p, kMiddle, document::edit::TrimEdge::End,
                                            Time{100001, 2}, document::edit::TrimMode::Plain);
         if (!r) return std::unexpected(r.error());
         return {};
     },
     ui::AppText::step_trim},
    {"move_clip", R"({"clip":101000,"start":50000,"tracks":1})",
     [](Project& p, document::history::Selection& chosen) -> document::edit::EditStatus {
         auto& s = sequence_of(p);
         uint64_t counter = p.timeline.next_id;
         chosen.clips = document::edit::with_linked_clips(s.video_tracks, s.audio_tracks, {&kMiddle, 1});
         return document::edit::move_clips(s, counter, chosen.clips, Time{0, 1}, 1, -1);
     },
     ui::AppText::step_move_clips},
    {"delete_clips", R"({"clips":[101000]})",
     [](Project& p, document::history::Selection&) -> document::edit::EditStatus {
         auto& s = sequence_of(p);
         const auto ids = document::edit::with_linked_clips(s.video_tracks, s.audio_tracks, {&kMiddle, 1});
         return document::edit::ripple_delete_clips(s, ids);
     },
     ui::AppText::step_delete_close_gap},
    {"add_transition", R"({"at":50000})",
     [](Project& p, document::history::Selection& chosen) -> document::edit::EditStatus {
         auto r = document::edit::add_transition(p, 2, Time{50000, 1}, document::TransitionKind{},
                                                 Time{1, 1});
         if (!r) return std::unexpected(r.error());
         chosen = {*r, std::nullopt, {}};
         return {};
     },
     ui::AppText::step_transition},
    {"set_clip_volume", R"({"clip":101001,"db":-6})",
     [](Project& p, document::history::Selection&) {
         const document::edit::GainChange change{kMiddle + 1, -6.0};
         return document::edit::adjust_clip_gains(p, {&change, 1});
     },
     ui::AppText::step_clip_setting},
    {"add_title", R"({"text":"Hello","at":50000,"duration":2})",
     [](Project& p, document::history::Selection& chosen) -> document::edit::EditStatus {
         const auto track = document::edit::free_title_track(p, {Time{50000, 1}, Time{2, 1}});
         if (!track) return std::unexpected(track.error());
         auto title = vantor_app::editor::title_layer_for_style("headline");
         title.text = "Hello";
         auto r = document::edit::add_title_clip(p, *track, Time{50000, 1}, Time{2, 1}, title);
         if (!r) return std::unexpected(r.error());
         chosen = {std::nullopt, std::nullopt, {*r}};
         return {};
     },
     ui::AppText::step_title},
    {"add_captions_from_srt", R"({"srt":"1\n13:53:20,000 --> 13:53:21,000\nHello\n"})",
     [](Project& p, document::history::Selection&) {
         std::vector<document::Caption> captions{{Time{50000, 1}, Time{50001, 1}, "Hello", {}}};
         return document::edit::set_active_sequence_captions(p, std::move(captions));
     },
     ui::AppText::step_import_captions},
};

// A document as it opens, its project checked already, so both ways check only what changed.
std::unique_ptr<DocumentEdits> opened() {
    auto edits = std::make_unique<DocumentEdits>(document::history::History(big_project(), true));
    edits->last_checked = big_project();
    return edits;
}

void BM_AssistantsChange(benchmark::State& state) {
    const ToolCase& c = kCases[state.range(0)];
    state.SetLabel(c.tool);
    LinkedEditor linked;
    const auto id = linked.editor.open(big_project(), "Big");
    auto outcome = call(linked.app(), c.tool, c.args);
    auto* change = change_of(outcome);
    if (!change) {
        state.SkipWithError("the call was refused");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        linked.editor.edits(id) = std::move(*opened());
        auto [request, receiver] = shell::ai::make_pending_ai_request();
        state.ResumeTiming();
        change->action(std::move(request), linked.app());
        const auto reply = receiver.try_recv();
        if (!reply || !*reply) {
            state.SkipWithError("the change did not go through");
            break;
        }
    }
}

void BM_SameEditByHand(benchmark::State& state) {
    const ToolCase& c = kCases[state.range(0)];
    state.SetLabel(c.tool);
    for (auto _ : state) {
        state.PauseTiming();
        auto edits = opened();
        state.ResumeTiming();
        Project working = document::clone_project(edits->history.current_document());
        document::history::Selection chosen = edits->selection;
        if (!c.edit(working, chosen)) {
            state.SkipWithError("the edit failed");
            break;
        }
        const auto result = document::history::commit_history_step(
            *edits, c.step, std::move(working), std::move(chosen), {1, 0});
        if (!std::holds_alternative<document::history::Committed>(result)) {
            state.SkipWithError("the commit was refused");
            break;
        }
        state.PauseTiming();
        edits.reset();
        state.ResumeTiming();
    }
}

void BM_ListClipsAnswer(benchmark::State& state) {
    const auto sequence = sequence_in_view(big_project()).value();
    for (auto _ : state) {
        const auto answer = list_clips_answer(sequence);
        benchmark::DoNotOptimize(base::write_json(*answer.data));
    }
}

void BM_WriteJsonOfTheSameValue(benchmark::State& state) {
    const auto sequence = sequence_in_view(big_project()).value();
    const auto answer = list_clips_answer(sequence);
    for (auto _ : state) benchmark::DoNotOptimize(base::write_json(*answer.data));
}

}  // namespace

BENCHMARK(BM_AssistantsChange)->DenseRange(0, std::size(kCases) - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SameEditByHand)->DenseRange(0, std::size(kCases) - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListClipsAnswer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteJsonOfTheSameValue)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
