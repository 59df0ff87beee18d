// Commits edits to one tab and journals them in a loop until it is killed; the recovery tests
// start it again and again and kill it at random moments.
//
//     journal_crash_helper <data folder>
//
// At start it recovers every slot that earlier runs left and prints one line:
// "slots <count> clips <most clips> <equal|different>", where equal means that every recovered
// project is the state after as many edits as it has clips, with the chunk kept for that
// state. It goes on from the recovered tab with the most clips (or a new project), closing the
// others, and prints "journaling" once its first edit is in the journal.

#include <cstdio>
#include <string>
#include <thread>

#include "autosave_fixture.hpp"
#include "base/blake3.hpp"

namespace {

using namespace document;
using namespace document::testing;

std::size_t clips_of(const FakeTab& tab) {
    return tab.edits.history.current_document()
        .timeline.sequences->at(0)
        ->video_tracks->at(0)
        ->clips.size();
}

// The project after `n` edits.
Project committed_state(std::size_t n) {
    FakeTab tab = saved_tab(1);
    for (std::size_t i = 0; i < n; ++i) edit(tab);
    return clone_project(tab.edits.history.current_document());
}

// The chunk kept beside the state of `n` edits, changing every fourth edit.
std::string chunk_text(std::size_t n) {
    return "chunk " + std::to_string(n / 4);
}

void keep_chunk(FakeTab& tab) {
    const std::string text = chunk_text(clips_of(tab));
    auto bytes = std::make_shared<const container::Bytes>(text.begin(), text.end());
    tab.kept.chunks.clear();
    tab.kept.chunks.emplace(base::blake3(std::as_bytes(std::span(*bytes))),
                            container::FileChunk{"bin", bytes});
}

bool is_committed_state(const FakeTab& tab) {
    const std::size_t n = clips_of(tab);
    if (!(tab.edits.history.current_document() == committed_state(n))) return false;
    if (tab.kept.chunks.size() != 1) return false;
    const auto& bytes = *tab.kept.chunks.begin()->second.bytes;
    return std::string(bytes.begin(), bytes.end()) == chunk_text(n);
}

void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// One write of the tab at `index`, in the background on even edits.
bool journal(FakeRecoveryEditor& editor, std::size_t index, std::size_t edits) {
    const RecoverySession* session = recovery_session();
    if (edits % 2 == 1) return editor.write_autosave(index) == AutosaveAnswer::written;
    auto write = start_background_autosave(editor.tab(index), session, autosave_time_now(),
                                           AutosaveDelays{{}, {}});
    if (!write) return false;
    std::thread([&] { run_background_autosave(*write); }).join();
    const bool written = write->outcome.has_value();
    finish_background_autosave(editor, std::move(*write), session);
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::vector<RecoverySlot> slots = open_recovery_session(std::filesystem::path(argv[1]));
    const RecoverySession* session = recovery_session();
    if (!session) return 3;

    FakeRecoveryEditor editor(session);
    recover_autosave_journal(editor, RecoveryAnswer::open, slots);
    bool equal = true;
    std::size_t best = 0;
    for (std::size_t i = 0; i < editor.tabs.size(); ++i) {
        equal = equal && is_committed_state(editor.tabs[i]);
        if (clips_of(editor.tabs[i]) > clips_of(editor.tabs[best])) best = i;
    }
    say("slots " + std::to_string(slots.size()) + " clips " +
        std::to_string(editor.tabs.empty() ? 0 : clips_of(editor.tabs[best])) + " " +
        (equal && editor.toasts.empty() ? "equal" : "different"));
    for (std::size_t i = 0; i < editor.tabs.size(); ++i) {
        if (i != best) discard_recovery_slot(session->folder(), editor.tabs[i].id);
    }
    if (editor.tabs.empty()) {
        best = editor.add_recovered_tab(
            RecoveredTab{"Untitled", std::nullopt, {}, history::History(new_project(), false)});
    }

    for (std::size_t edits = 1;; ++edits) {
        FakeTab& tab = editor.tabs[best];
        edit(tab, autosave_time_now().now);
        keep_chunk(tab);
        if (!journal(editor, best, edits)) return 4;
        if (edits == 1) say("journaling");
    }
}
