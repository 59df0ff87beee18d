/*
 * Takes both 0 and 1 (already initialised) from sodium_init as success; a negative result leads to
 * the panic.
 */
#include "sodium_ready.hpp"

#include <sodium.h>

#include "base/panic.hpp"

namespace updater::detail {

void ensure_sodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) base::panic("libsodium cannot be initialised");
}

}  // namespace updater::detail
