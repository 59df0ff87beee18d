#pragma once
// This process's recovery session for the tests that write journals. The session belongs to the
// process (document::open_recovery_session opens it once per run), so the tests of one binary
// share it: it is opened in a scratch data folder that lasts until the process ends, and each
// test starts from an empty session folder.

#include <gtest/gtest.h>

#include <filesystem>

#include "base/testing/scratch_dir.hpp"
#include "document/recovery/recovery_session.hpp"

namespace vantor_app::editor::testing {

// The session folder emptied of what earlier tests left (its lock file kept), or made again when
// one of them removed it.
inline std::filesystem::path fresh_recovery_session() {
    namespace fs = std::filesystem;
    static const base::test::ScratchDir data;
    (void)document::open_recovery_session(data.path());
    const document::RecoverySession* session = document::recovery_session();
    if (!session) {
        ADD_FAILURE() << "no recovery session";
        return {};
    }
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(session->folder(), ignored))
        if (entry.path().filename() != "session.lock") fs::remove_all(entry.path(), ignored);
    fs::create_directories(session->folder(), ignored);
    return session->folder();
}

}  // namespace vantor_app::editor::testing
