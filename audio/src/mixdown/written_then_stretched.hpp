#pragma once
// A pitch-kept clip's sound read from its stretch being written to the render files as far as it
// is written, and stretched as it plays beyond: the stretch there starts again, unlike the one
// written, so it takes over for good a little before the written end and is faded in over the
// written frames it shares. A jump reads the file again where it is written.

#include <memory>

#include "audio/session/clip_stream.hpp"
#include "media/cache/render_files.hpp"

namespace audio {

// The frames over which the stretch played takes over from the written one.
inline constexpr std::uint64_t stretch_take_over_frames = 1024;

// Renders reads of `written` (a render of the clip's whole length, being written) where they
// are written, else `stretched`'s frames; for one thread at a time.
ClipStream::Render written_then_stretched(std::shared_ptr<const media::RenderFiles::Reader> written,
                                          ClipStream::Render stretched);

}  // namespace audio
