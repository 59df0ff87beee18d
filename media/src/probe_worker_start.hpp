#pragma once
// spawn_probe_worker with the probe body given, so the waiting can be tried with slow bodies.

#include <functional>

#include "probe.hpp"

namespace media {

std::expected<MediaProbe, base::MediaError> spawn_probe_worker_with(
    const std::string& path, const base::MediaLimits& limits, std::function<void(ProbeJob)> body);

}  // namespace media
