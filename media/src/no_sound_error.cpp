/*
 * Builds an unsupported-media error with a fixed text about missing sound.
 */
#include "media/no_sound_error.hpp"

namespace media {

base::MediaError no_sound_error() {
    return base::MediaError::unsupported("the file has no sound");
}

}  // namespace media
