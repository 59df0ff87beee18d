#pragma once
// What the editor keeps of the monitor's frame requests: the key of the last request issued,
// whether one is rendering, the request counter and the renderer every request shares. At most
// one request is in flight; a new one goes out only when the key changes. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>

#include "document/edit/editor_access.hpp"

namespace vantor_app::editor::monitor {

enum class FrameKind : std::uint8_t { Program, Source };

// What a frame is rendered for; two requests with equal keys give the same picture.
struct FrameRequestKey {
    FrameKind kind = FrameKind::Program;
    // The source monitor's media item; 0 for the program.
    std::uint64_t media = 0;
    std::uint64_t revision = 0;
    std::int64_t frame = 0;
    document::edit::DocumentId document = 0;
    std::uint32_t width = 0;
    bool captions = false;

    friend bool operator==(const FrameRequestKey&, const FrameRequestKey&) = default;
};

// The processor renderer with its caches, used by one render at a time.
struct SharedFrameRenderer;

struct FrameRequestState {
    // None forces a request at the next tick.
    std::optional<FrameRequestKey> last;
    bool in_flight = false;
    // Raised by every request.
    std::uint64_t count = 0;
    // Made by the first request.
    std::shared_ptr<SharedFrameRenderer> renderer;
};

}  // namespace vantor_app::editor::monitor
