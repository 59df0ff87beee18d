#pragma once
// The order in which a graph processes its buses: every bus before the buses it feeds.

#include <cstddef>
#include <expected>
#include <span>
#include <vector>

#include "audio/session/audio_session.hpp"
#include "base/media_error.hpp"

namespace audio {

// Bus indices by a topological sort with a stack: a bus feeds the buses of its sends, in send
// order, then its output; identifiers that name no bus are ignored. The stack starts with the
// buses fed by none in ascending order, so independent buses come out in descending order.
// Damaged "buses feed each other in a loop" when they do (a bus sending to itself included).
std::expected<std::vector<std::size_t>, base::AudioError> order_buses(
    std::span<const document::Shared<SessionBus>> buses);

}  // namespace audio
