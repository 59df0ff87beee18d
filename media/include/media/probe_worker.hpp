#pragma once
// The one entry through which the program probes a media file.

#include <chrono>
#include <expected>
#include <string>

#include "base/media_error.hpp"
#include "base/media_limits.hpp"
#include "media/media_probe.hpp"

namespace media {

// Probes `path` on a thread of its own ("media-probe") and waits for the answer at most
// limits.probe_timeout: Timeout "reading the file" when it does not come in time, Decode
// "the probe stopped" when the worker ends without one. The worker opens the file without
// blocking (only a local regular file, else Io) and reads its first 512 bytes for the
// container, inside the time-out, so neither a pipe nor a stalled mount holds the caller. A path
// that is not UTF-8 is refused with Invalid "the file path is not valid Unicode", as the frame
// and sound readers refuse it. Any number of probes may run at once. A worker that outlives its
// time-out finishes alone and its answer is dropped; while `max_abandoned_probes` of them are
// still running, new probes fail at once with Limit "too many probes are still running".
std::expected<MediaProbe, base::MediaError> spawn_probe_worker(const std::string& path,
                                                               const base::MediaLimits& limits);

inline constexpr int max_abandoned_probes = 5;

// Waits up to `timeout` for every probe worker to end (for the program's shutdown); true when
// none runs any more. Workers hold nothing of the caller's, so those still running when the
// program ends are safe to leave.
bool wait_for_probe_workers(std::chrono::nanoseconds timeout);

}  // namespace media
