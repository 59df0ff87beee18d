// One export: the FFmpeg session over the temporary file, run by the writer's loops inside the
// atomic replacement of the target.

#include "media/movie_writer.hpp"

#include "base/atomic_write.hpp"
#include "export/ffmpeg_session.hpp"
#include "export/writer_run.hpp"

namespace media {

std::expected<void, base::MediaError> write_movie(const std::filesystem::path& target,
                                                  const MovieWriterSettings& settings,
                                                  ProgressSink& progress,
                                                  std::optional<MovieWriterResult>& result,
                                                  FrameSource* frames, SoundSource* sound) {
    std::uint32_t passes = 1;
    auto written = base::write_file_atomically(
        target,
        [&](const std::filesystem::path& temporary) -> std::expected<void, base::MediaError> {
            // the session, with its encoders and their statistics, ends before the file moves
            auto session =
                open_ffmpeg_session(temporary, settings, frames != nullptr, sound != nullptr);
            if (!session) return std::unexpected(session.error());
            auto ran = run_writer(**session, settings, progress, frames, sound);
            if (!ran) return std::unexpected(ran.error());
            passes = *ran;
            return {};
        });
    if (!written) return written;
    progress.report(1.0f);
    result = MovieWriterResult{target, passes};
    return {};
}

}  // namespace media
