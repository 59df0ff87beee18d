#pragma once
// What playback control keeps beside the editor's clock and engine: which monitor plays, the
// sound load under way, what the engine has loaded and the open device stream.

#include <cstdint>
#include <memory>
#include <optional>

#include "audio/output/output_stream.hpp"
#include "document/edit/editor_access.hpp"

namespace vantor_app::editor::monitor {

// What a playback sound is built for: the document's revision, the document and the active
// sequence's sample rate.
struct LoadKey {
    std::uint64_t revision = 0;
    document::edit::DocumentId document = 0;
    std::uint32_t rate = 0;

    friend bool operator==(const LoadKey&, const LoadKey&) = default;
};

struct PlaybackControl {
    // Playback runs in the source monitor.
    bool plays_source = false;
    // A sound build is under way; at most one at a time.
    bool load_in_flight = false;
    // What the engine holds; none while nothing is loaded.
    std::optional<LoadKey> loaded{};
    // The device stream that renders the engine; none without a device.
    std::unique_ptr<audio::OutputStream> stream{};
    // The engine's block size, for the graphs built for it.
    std::uint64_t block_frames = 1024;
};

}  // namespace vantor_app::editor::monitor
