#pragma once
// The pool's threads carry the pool's name ("raster: rows") from their start. The pool starts a
// thread from whichever thread hands it work while it wants one more (more than it has
// processors for, at times, when several hand it work at once), and a new thread starts with its
// starter's name. So a thread of another name never hands the pool work itself: it hands the work
// to a thread of the pool's name and waits.

#include <memory>
#include <type_traits>

namespace raster {
namespace detail {

using PoolWork = void (*)(void* context);
void run_on_pool_thread(PoolWork work, void* context);

}  // namespace detail

// Runs work() on a thread of the pool's name and returns once it is done, throwing what it threw:
// on this thread when it is one, else on this thread's hand-out thread (started at its first use,
// ended with this thread) in an arena as wide as this thread's. The loops work() runs thus start
// pool threads under the pool's name only.
template <class Work>
void on_pool_thread(Work&& work) {
    using W = std::remove_reference_t<Work>;
    detail::run_on_pool_thread([](void* context) { (*static_cast<W*>(context))(); },
                               const_cast<void*>(static_cast<const void*>(std::addressof(work))));
}

}  // namespace raster
