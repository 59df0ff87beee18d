/*
 * Writes the active sequence, or a range of it, to a movie file. write_sequence settles the range
 * and the settings, starts the drawing pipeline, mixes the sound meanwhile, and then has the movie
 * writer take both. export_sequence wraps it and gives back the readers and memory the export
 * held, after a failure as well as a success. Errors travel as ExportFailure, whose flag tells a
 * cancelled export from a failed one.
 */
#include "canvas/exporting/export_sequence.hpp"

#include <algorithm>
#include <chrono>

#include "active_sequence.hpp"
#include "audio/mixdown/mixdown_sequence.hpp"
#include "canvas/exporting/scaled_progress.hpp"
#include "canvas/render/frame_layers.hpp"
#include "frame_memory.hpp"
#include "media/export_sound_source.hpp"
#include "media/movie_writer.hpp"
#include "picture_stock.hpp"
#include "ui/i18n/app_texts.hpp"

namespace canvas::exporting {
namespace {

std::unexpected<ExportFailure> fail(std::string text) {
    return std::unexpected(ExportFailure{false, std::move(text)});
}

// Keeps a cancellation recognisable: the kind becomes the flag that run_export_job later reads to
// report cancelled rather than failed.
std::unexpected<ExportFailure> fail(const base::MediaError& error) {
    return std::unexpected(ExportFailure{error.kind() == base::MediaErrorKind::Cancelled, error.text()});
}

std::unexpected<ExportFailure> fail(const base::AudioError& error) {
    return std::unexpected(ExportFailure{error.kind() == base::AudioErrorKind::Cancelled, error.text()});
}

compositor::DrawExportFrame default_draw() {
    return [](compositor::ExportRenderer& renderer, const compositor::ExportDrawRequest& request,
              double t) { return draw_export_frame(renderer, *request.composition, t); };
}

}  // namespace

BuildExportFrame sequence_frames() {
    return [](const std::shared_ptr<const document::Project>& project,
              const std::shared_ptr<media::MediaCache>& cache, const document::Sequence& sequence,
              base::Time t, double scale, bool burn_in,
              const std::shared_ptr<render::PersonMaskProvider>& people) {
        return std::make_shared<const compositor::Composition>(
            render::build_frame_with_captions(project, sequence, t, cache, scale, burn_in, people,
                                              media::FrameUse::Once));
    };
}

// DrawPath::Gpu takes the GPU whatever the device, while Automatic takes it only with a full
// device. The worker count depends on that choice, so it is made first.
DrawPlan plan_draw_workers(DrawPath path, bool full_gpu_device, std::optional<long> processors) {
    const bool gpu = path == DrawPath::Gpu || (path == DrawPath::Automatic && full_gpu_device);
    return {draw_worker_count(gpu, processors), gpu};
}

namespace {

std::expected<std::filesystem::path, ExportFailure> write_sequence(
    const std::shared_ptr<const document::Project>& project,
    const std::shared_ptr<media::MediaCache>& cache, std::optional<base::TimeRange> range,
    const std::filesystem::path& target, const media::ExportPresetAlias& choice, bool burn_in,
    document::jobs::ProgressSink& progress, const ExportOptions& options) {
    const document::Sequence* found = active_sequence(*project);
    if (!found) return fail("no sequence");
    const document::Sequence sequence = *found;

    base::Time start{0, 1};
    base::Time duration;
    // A range with no length counts as no range: the whole sequence is exported from time 0, and
    // only an empty sequence is an error.
    if (range && range->duration > base::Time{0, 1}) {
        start = range->start;
        duration = range->duration;
    } else {
        duration = document::Sequence::duration(sequence.video_tracks, sequence.audio_tracks);
        if (!(duration > base::Time{0, 1}))
            return fail(std::string(ui::app_texts(ui::AppText::export_nothing)));
    }

    const media::ExportPreset* preset = media::ExportPreset::by_id(choice.preset_id);
    if (!preset) return fail("no such preset");
    const media::MovieWriterSettings settings = media::resolve_movie_settings(
        *preset, choice,
        {sequence.video.width, sequence.video.height,
         {sequence.video.rate.num, sequence.video.rate.den}},
        duration);
    const bool picture = settings.video != media::VideoMode::None;
    const bool sound = settings.sound.has_value();

    // Started first, so that frames are built and drawn while the sound is mixed.
    std::unique_ptr<ExportFrameSource> frames;
    // Without a picture, frames stays null, and both the settings check and the writer are told
    // so.
    if (picture) {
        const DrawPlan plan =
            plan_draw_workers(options.path, gpu_draws_exports(gpu::gpu_device()), options.online_processors);
        PipelineSettings pipeline{sequence,
                                  start,
                                  settings.frame_rate,
                                  settings.width,
                                  settings.height,
                                  export_frame_limit(settings.frame_rate, duration),
                                  plan.gpu,
                                  plan.workers};
        // The blocks of the walks' pictures, for processor walks.
        std::shared_ptr<PictureStock> stock;
        // Only processor drawing gets a stock. Each block holds one picture, 8,294,400 samples at
        // 1920 by 1080, and there are enough blocks for all the walks that may run at once.
        if (!plan.gpu)
            stock = std::make_shared<PictureStock>(
                std::size_t{settings.width} * settings.height * 4,
                std::size_t{export_walk_pictures} *
                    frames_walked_at_once(settings.width, settings.height, plan.workers));
        // Mutable, because looked, shown and the stock's trigger carry over from one frame to the
        // next. That needs no lock, as the pipeline calls it from its one frame thread. The
        // captured pointers keep the project and cache alive for that thread.
        BuildFrame build = [project, cache, burn_in, people = options.people,
                            builder = options.build_frame, rest = options.idle_reader_rest,
                            ahead = options.prepare_ahead, end = start + duration,
                            looked = std::chrono::steady_clock::now(), stock,
                            shown_ahead = std::size_t{0}](
                               const document::Sequence& s, base::Time t, double scale) mutable {
            // Looks for idle readers at most once in each rest period, not at every frame.
            if (const auto now = std::chrono::steady_clock::now(); now - looked >= rest) {
                cache->close_idle_readers(rest);
                looked = now;
            }
            auto frame = builder(project, cache, s, t, scale, burn_in, people);
            // After the build, so that the readers this frame opened are in use and left alone.
            if (const base::Time later = t + ahead; t < later && later < end) {
                const std::size_t shown = render::prepare_frame_media(project, s, later, cache, scale);
                // A frame of two pictures is walked: the first of them a second ahead fills the
                // stock, the frames after it take from it.
                if (stock && shown > 1 && shown_ahead < 2) stock->fill();
                // Remembered so that the stock is filled only on the step up to two pictures:
                // counts of 1, 2, 2, 1, 2 fill it at the second and the fifth frame.
                shown_ahead = shown;
            }
            return frame;
        };
        frames = std::make_unique<ExportFrameSource>(std::make_unique<ExportPipeline>(
            std::move(pipeline), std::move(build), options.draw ? options.draw : default_draw(),
            options.start_thread));
    }

    // Declared ahead of sound_source, so the buffer outlives the source made from it.
    std::optional<media::AudioBuffer> mixed;
    std::optional<media::ExportSoundSource> sound_source;
    if (sound) {
        auto mixdown = audio::mixdown_sequence(
            *project, sequence.video_tracks, sequence.audio_tracks, *cache, 48000,
            std::pair{start, start + duration}, [&](float fraction) {
                // Mixing takes the first tenth of the progress: half mixed reports 0.05. Returning
                // false once the job is cancelled is what stops the mixdown.
                progress.report(0.1f * fraction);
                return !progress.is_cancelled();
            });
        // Leaving here, or at a later failure, destroys frames as well, and with it the pipeline,
        // whose destructor stops and joins its threads.
        if (!mixdown) return fail(mixdown.error());
        mixed = std::move(*mixdown);
        sound_source.emplace(*mixed, settings.channels);
    }

    // Checked against the sources really made, before the writer is given the target.
    if (auto checked = media::check_movie_settings(settings, frames != nullptr, sound_source.has_value());
        !checked)
        return fail(checked.error());

    ScaledProgress writer_progress(progress);
    std::optional<media::MovieWriterResult> written;
    auto done = media::write_movie(target, settings, writer_progress, written, frames.get(),
                                   sound_source ? &*sound_source : nullptr);
    // The pipeline ends (its threads joined) before the outcome is given.
    frames.reset();
    if (!done) return fail(done.error());
    // A writer that reports success but leaves no result still counts as a failure, so the path
    // below is read only when there is one.
    if (!written) return fail(base::MediaError::encode("the encoder produced nothing"));
    return written->path;
}

}  // namespace

std::expected<std::filesystem::path, ExportFailure> export_sequence(
    const std::shared_ptr<const document::Project>& project,
    const std::shared_ptr<media::MediaCache>& cache, std::optional<base::TimeRange> range,
    const std::filesystem::path& target, const media::ExportPresetAlias& choice, bool burn_in,
    document::jobs::ProgressSink& progress, const ExportOptions& options) {
    // The work sits in a function of its own so that its pipeline, sound buffer and writer state
    // are destroyed by the time it returns. The steps below count on that: readers still in use
    // would stay open, and pictures still held could not be given back.
    auto written = write_sequence(project, cache, range, target, choice, burn_in, progress, options);
    cache->drop_preparations();
    // The readers the export decoded with close with their decoders' threads and frames (one a
    // request is using now stays); every picture, mixed sound and encoder buffer of the export
    // is freed by now.
    cache->close_idle_readers(std::chrono::steady_clock::duration::zero());
    hand_back_frame_memory();
    return written;
}

}  // namespace canvas::exporting
