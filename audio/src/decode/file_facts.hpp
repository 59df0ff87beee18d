#pragma once
// What a file says about itself besides its sound: tags with the cover, and chapters.

#include <vector>

#include "audio/decode/decoded_audio.hpp"

struct AVFormatContext;

namespace audio {

// "title", "artist", "album" and "comment" from the format's tags, then from each stream's (the
// last one met wins), each cut to 4000 characters. The cover is the first attached picture of 3
// to 8,388,608 bytes in JPEG or PNG form, replaced by a later such one whose stream is a front
// cover ("comment" "Cover (front)"). Pictures carry their own descriptions as stream tags, so
// their streams give no tags.
AudioTags read_audio_tags(const AVFormatContext& input);

// The first 999 chapters with a start at or after 0, titles cut to 200 characters, ordered by
// start (equal starts keep their order).
std::vector<AudioChapter> read_audio_chapters(const AVFormatContext& input);

}  // namespace audio
