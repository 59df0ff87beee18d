#pragma once
// libsodium's one-time initialisation, done before any call of it.

namespace updater::detail {

// Initialises libsodium once per process (thread-safe); aborts when it cannot.
void ensure_sodium();

}  // namespace updater::detail
