// Leaves unsaved work behind as a run that is killed does: opens this run's recovery session
// in the data folder, makes one tab per name with a few edits, journals each (a second apart,
// the last name first, so that the newest-first order gives the names as listed), prints
// "journaled" and waits to be killed.
//
//     recovery_slots_helper <data folder> <name>...

#include <chrono>
#include <cstdio>
#include <thread>

#include "autosave_fixture.hpp"

int main(int argc, char** argv) {
    using namespace document;
    using namespace document::testing;
    if (argc < 3) return 2;
    (void)open_recovery_session(std::filesystem::path(argv[1]));
    const RecoverySession* session = recovery_session();
    if (!session) return 3;
    FakeRecoveryEditor editor(session);
    for (int i = argc - 1; i >= 2; --i) {
        editor.tabs.push_back(saved_tab(static_cast<std::uint32_t>(i - 1), argv[i]));
        for (int n = 0; n < 3; ++n) edit(editor.tabs.back(), autosave_time_now().now);
        if (editor.write_autosave(editor.tabs.size() - 1) != AutosaveAnswer::written) return 4;
        if (i > 2) std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    }
    std::puts("journaled");
    std::fflush(stdout);
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(60));
}
