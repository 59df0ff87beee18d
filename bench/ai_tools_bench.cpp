// The AI tools at 200,000 clips (V1 and A1, linked pairs of one second each, a few short of the
// most a project may hold, so that each edit's new clips still fit): each
// changing tool's allowed change as it runs in the editor against the same edit of the engine
// committed by hand (ratio near 1: the assistant's edit costs what the user's does), and
// list_clips's answer against writing the same value as JSON. Then, on a small project, a
// read tool's tools/call round trip through the `--mcp` server, the listener, the AI Connect
// session and the tool host, its median and 99th percentile against a bare frame ping-pong on
// an AF_UNIX socketpair in the same run, and the tool calls answered a second with the rate
// limit off.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spdlog/spdlog.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "ai_round_trips.hpp"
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
#include "platform/sys/peer.hpp"
#include "project_builder.hpp"
#include "scratch_folder.hpp"
#include "shell/ai/mcp_server.hpp"
#include "shell/ai/session.hpp"
#include "shell/app.hpp"
#include "shell/lumora_identity.hpp"
#include "vantor_app/ai/ai_tool_host.hpp"
#include "vantor_app/ai/read_tools.hpp"
#include "vantor_app/editor/state/title_templates.hpp"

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

// The program's side on the bench's thread: the AI Connect session with the editor
// application's tool host over a small "Trip", listening on a scratch socket with the rate
// limit off; and the `--mcp` bridge's server on a thread of its own, spoken to over pipes. A
// tools/call line is written, then the application runs until the answer's line has come.
struct ListeningProgram {
    ListeningProgram() {
        // The program's default log filter: served calls are logged at info, below it.
        spdlog::set_level(spdlog::level::warn);
        shell::set_app(shell::lumora_identity());
        ProjectBuilder builder;
        builder.clip(2, 10, Time{0, 1}, Time{4, 1}, "Intro");
        builder.clip(2, 11, Time{4, 1}, Time{6, 1}, "Walk", 7);
        builder.clip(5, 12, Time{4, 1}, Time{6, 1}, "Talk", 7);
        builder.marker(Time{1, 1}, "Start");
        linked.editor.open(builder.build(), "Trip");
        const std::filesystem::path folder = scratch / "ai";
        const shell::ai::AiConnectPaths paths{folder, folder / "secret", folder / "ai.sock"};
        shell::ai::SessionSettings settings;
        settings.paths = [paths] { return std::optional(paths); };
        settings.rate = shell::ai::RateLimit{20, 2, false};
        shell::ai::Session::create(linked.app(), std::make_shared<AiToolHost>(all_encoders()),
                                   std::move(settings));
        shell::ai::set_ai_connect_on(linked.app(), true);

        int there[2], back[2];
        (void)::pipe2(there, O_CLOEXEC);
        (void)::pipe2(back, O_CLOEXEC);
        to_bridge = base::UniqueFd(there[1]);
        from_bridge = base::UniqueFd(back[0]);
        bridge = std::thread([paths, in = base::UniqueFd(there[0]), out = base::UniqueFd(back[1])] {
            const shell::ai::BridgeIdentity identity = shell::ai::bridge_identity();
            shell::ai::BridgeLinkSettings link{
                paths, platform::sys::own_program_identity().value(), identity.title, {}, [] {}};
            const shell::ai::McpServerSettings mcp{
                identity, TOOLS, std::make_shared<shell::ai::BridgeLink>(std::move(link)), {}};
            (void)shell::ai::serve_mcp(in.get(), out.get(), mcp);
        });
        (void)exchange(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{)"
                       R"("protocolVersion":"2025-06-18","capabilities":{},)"
                       R"("clientInfo":{"name":"bench","version":"1"}}})");
        send(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
    }
    ~ListeningProgram() {
        to_bridge = base::UniqueFd();
        bridge.join();
        shell::ai::set_ai_connect_on(linked.app(), false);
    }

    void send(std::string line) {
        line += '\n';
        (void)!::write(to_bridge.get(), line.data(), line.size());
    }
    // Sends a request and runs the application until the answer's line has come.
    std::string exchange(std::string line) {
        send(std::move(line));
        while (buffer.find('\n') == std::string::npos) {
            pollfd p{from_bridge.get(), POLLIN, 0};
            if (::poll(&p, 1, 0) == 0) {
                linked.test.run_until_parked();
                continue;
            }
            char chunk[65536];
            const ssize_t n = ::read(from_bridge.get(), chunk, sizeof chunk);
            if (n <= 0) return {};
            buffer.append(chunk, static_cast<std::size_t>(n));
        }
        const std::size_t end = buffer.find('\n');
        std::string answer = buffer.substr(0, end);
        buffer.erase(0, end + 1);
        return answer;
    }
    // One tools/call; true when it came back as the tool's answer.
    bool call(std::string_view tool) {
        const std::string answer = exchange(R"({"jsonrpc":"2.0","id":)" + std::to_string(++id) +
                                            R"(,"method":"tools/call","params":{"name":")" +
                                            std::string(tool) + R"(","arguments":{}}})");
        return answer.find(R"("isError":false)") != std::string::npos;
    }

    bench::ScratchFolder scratch;
    LinkedEditor linked;
    base::UniqueFd to_bridge, from_bridge;
    std::thread bridge;
    std::string buffer;
    uint64_t id = 0;
};

double frame_median_us = 0;

void report(benchmark::State& state, std::vector<double> samples) {
    const bench::Percentiles p = bench::percentiles(std::move(samples));
    state.counters["median_us"] = p.median_us;
    state.counters["p99_us"] = p.p99_us;
    if (frame_median_us > 0) state.counters["x_socketpair"] = p.median_us / frame_median_us;
}

// The bare frames of the calls below, there and back on a socketpair.
void BM_FramePingPong(benchmark::State& state) {
    bench::FrameEcho echo;
    const std::string body =
        R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"list_markers","arguments":{}}})";
    std::vector<double> samples;
    for (auto _ : state) samples.push_back(echo.round_trip_us(body));
    frame_median_us = bench::percentiles(samples).median_us;
    report(state, std::move(samples));
}

// A read tool's tools/call line through the bridge, the listener, the session and the tool
// host, and its answer's line back.
void BM_ToolCallRoundTrip(benchmark::State& state) {
    ListeningProgram program;
    const char* tool = state.range(0) == 0 ? "app_status" : "list_markers";
    state.SetLabel(tool);
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!program.call(tool)) state.SkipWithError("the call failed");
        samples.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    report(state, std::move(samples));
}

// Calls answered a second with the rate limit off, one after another as the replies come.
void BM_ToolCallsPerSecond(benchmark::State& state) {
    ListeningProgram program;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        int answered = 0;
        for (int i = 0; i < 20000; ++i) answered += program.call("list_markers");
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["answered"] = answered;
        state.counters["calls_per_s"] = answered / seconds;
    }
}

BENCHMARK(BM_AssistantsChange)->DenseRange(0, std::size(kCases) - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SameEditByHand)->DenseRange(0, std::size(kCases) - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListClipsAnswer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteJsonOfTheSameValue)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FramePingPong)->Iterations(20000);
BENCHMARK(BM_ToolCallRoundTrip)->Arg(0)->Arg(1)->Iterations(5000);
BENCHMARK(BM_ToolCallsPerSecond)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
