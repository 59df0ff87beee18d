/*
 * Keeps one process-wide pointer to the identity published first: later publications change
 * nothing, the object is not copied and so must outlive its readers, and app_identity panics while
 * nothing is published.
 */
#include "base/app_identity.hpp"

#include <atomic>

#include "base/panic.hpp"

namespace base {
namespace {

std::atomic<const AppIdentity*> published{nullptr};

}  // namespace

void publish_app_identity(const AppIdentity& identity) {
    const AppIdentity* expected = nullptr;
    published.compare_exchange_strong(expected, &identity, std::memory_order_acq_rel);
}

const AppIdentity* published_app_identity() {
    return published.load(std::memory_order_acquire);
}

const AppIdentity& app_identity() {
    const AppIdentity* identity = published_app_identity();
    if (!identity) panic("shell::set_app runs before anything asks for the app");
    return *identity;
}

}  // namespace base
