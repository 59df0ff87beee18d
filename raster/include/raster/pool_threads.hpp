#pragma once
// The row pool's threads themselves, for what concerns each of them rather than rows: starting
// them all, or knowing which they are.

#include <functional>

namespace raster {

// Runs `visit` once on each of as many of the pool's threads as the caller's arena may run (the
// caller's among them): each holds its thread until all have begun, a fifth of a second at most. Under
// the thread sanitizer, whose build runs rows on plain threads of their own, there is no pool and
// `visit` runs nowhere.
void visit_pool_threads(const std::function<void()>& visit);

}  // namespace raster
