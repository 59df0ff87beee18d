#pragma once
// FFmpeg's own log lines, in the process-wide log instead of on standard error.

#include <string_view>

namespace media {

inline constexpr std::string_view ffmpeg_log_target = "media::ffmpeg";

// From now on FFmpeg's log lines go to the process-wide log under ffmpeg_log_target, one record
// a line, at the matching level: panics and fatal errors critical, errors error, warnings warn.
// Lines below warnings are dropped unless FFmpeg's own level is raised afterwards (info then
// goes to info, verbose to debug, the rest to trace). Every open of a media file for reading or
// writing calls it first; the program may call it earlier. Any thread; only the first call acts.
void route_ffmpeg_log();

}  // namespace media
