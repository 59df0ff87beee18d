#pragma once
// What playback control keeps beside the editor's clock and engine: which monitor plays, the
// sound load under way, what the engine has loaded, the Play prepared while the playhead rests
// and the open device stream.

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

// Where a Play starts: the sound it plays, from which monitor, and the engine frame.
struct PlayStart {
    LoadKey sound{};
    bool plays_source = false;
    std::uint64_t frame = 0;

    friend bool operator==(const PlayStart&, const PlayStart&) = default;
};

struct SoundBuild;

struct PlaybackControl {
    // Playback runs in the source monitor.
    bool plays_source = false;
    // A sound build is under way; at most one at a time.
    bool load_in_flight = false;
    // What the engine holds; none while nothing is loaded.
    std::optional<LoadKey> loaded{};
    // Where the Play prepared while the playhead rests starts, once its build is under way;
    // its sound with the first block mixed once built (none while under way or after a failed
    // build); a Play there waiting for the build under way.
    std::optional<PlayStart> prepared_for{};
    bool preparing = false;
    std::shared_ptr<SoundBuild> prepared{};
    bool play_waits = false;
    // The device stream that renders the engine; none without a device.
    std::unique_ptr<audio::OutputStream> stream{};
    // The engine's block size, for the graphs built for it.
    std::uint64_t block_frames = 1024;
};

}  // namespace vantor_app::editor::monitor
