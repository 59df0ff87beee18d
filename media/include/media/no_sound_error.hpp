#pragma once
// The error of reading the sound of a media file that has no sound track.

#include "base/media_error.hpp"

namespace media {

// Unsupported "the file has no sound".
base::MediaError no_sound_error();

}  // namespace media
