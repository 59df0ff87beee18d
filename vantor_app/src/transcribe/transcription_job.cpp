#include "vantor_app/transcribe/transcription_job.hpp"

#include "audio/mixdown/mixdown_sequence.hpp"
#include "base/log.hpp"
#include "document/jobs/progress.hpp"
#include "document/jobs/scaled_progress.hpp"
#include "sequence_sound.hpp"

namespace vantor_app::transcribe {

namespace {

using document::jobs::JobState;
using Kind = TranscriptionError::Kind;

constexpr std::uint32_t speech_rate = ml::speech::speech_sample_rate;
constexpr float mixdown_share = 0.1f;

// The outcome and the state the job ends in.
struct Ending {
    TranscriptionOutcome outcome;
    JobState state;
};

Ending ended(Kind kind) {
    return {std::unexpected(TranscriptionError::of(kind)),
            kind == Kind::Stopped ? JobState::cancelled() : JobState::done()};
}

Ending failed(std::string reason) {
    JobState state = JobState::failed(reason);
    return {std::unexpected(TranscriptionError::failed(std::move(reason))), std::move(state)};
}

bool has_words(const SpeechTranscript& transcript) {
    for (const auto& segment : transcript.segments) {
        if (!segment.words.empty()) return true;
    }
    return false;
}

// The sequence's sound at 16 kHz in one channel, or how the job ends without it.
std::expected<std::vector<float>, Ending> speech_samples(const TranscriptionInput& input,
                                                         document::Sequence& sequence,
                                                         document::jobs::ProgressSink& progress) {
    keep_dialogue_only(sequence);
    if (!has_audible_clips(sequence)) return std::unexpected(ended(Kind::NoSoundClips));
    const double duration =
        document::Sequence::duration(sequence.video_tracks, sequence.audio_tracks).seconds();
    if (!(duration > 0)) return std::unexpected(ended(Kind::NoSoundClips));
    // Longer sound is refused here rather than after holding gigabytes of it.
    if (duration * double(speech_rate) > double(ml::speech::max_speech_samples)) {
        return std::unexpected(
            failed(ml::models::ModelError(ml::models::ModelError::Kind::Input,
                                          "the recording is longer than six hours")
                       .display()));
    }

    auto mixed =
        audio::mixdown_sequence(*input.project, sequence.video_tracks, sequence.audio_tracks,
                                *input.media_cache, speech_rate, std::nullopt, [&](float fraction) {
                                    progress.report(mixdown_share * fraction);
                                    return !progress.is_cancelled();
                                });
    if (!mixed) {
        if (progress.is_cancelled()) return std::unexpected(ended(Kind::Stopped));
        std::string line =
            "the sequence sound could not be mixed for speech: " + mixed.error().text();
        base::log_record(spdlog::level::info, "vantor_app::transcribe", line);
        return std::unexpected(
            Ending{std::unexpected(TranscriptionError::of(Kind::SoundUnreadable)),
                   JobState::failed(std::move(line))});
    }
    // The stereo mix is freed on return.
    return mix_to_mono(*mixed);
}

Ending transcribe(TranscriptionInput& input, const SpeechEngines& engines,
                  document::jobs::ProgressSink& progress) {
    std::shared_ptr<ml::speech::SpeechEngine> engine = input.engine;
    if (!engine) {
        auto got = get_speech_engine(engines.cache, engines.source, input.model_id, input.use_gpu);
        if (!got) return failed(std::move(got.error()));
        engine = std::move(*got);
    }

    document::Sequence sequence = input.sequence;
    auto samples = speech_samples(input, sequence, progress);
    if (!samples) return std::move(samples.error());
    if (is_silent(*samples)) return ended(Kind::NoSpeech);

    document::jobs::ScaledProgress engine_progress(progress, mixdown_share, 1.0f - mixdown_share);
    auto heard = engine->transcribe(*samples, input.language, engine_progress);
    if (!heard) {
        if (heard.error().kind() == ml::models::ModelError::Kind::Cancelled) {
            return ended(Kind::Stopped);
        }
        return failed(heard.error().display());
    }
    if (!has_words(*heard)) return ended(Kind::NoSpeech);
    return {std::move(*heard), JobState::done()};
}

}  // namespace

void run_transcription_job(TranscriptionInput input, const SpeechEngines& engines) {
    std::optional<TranscriptionOutcome> outcome;
    document::jobs::run_job(input.job, input.job_events,
                            [&](document::jobs::ProgressSink& progress) {
                                Ending ending = transcribe(input, engines, progress);
                                outcome = std::move(ending.outcome);
                                return std::move(ending.state);
                            });
    if (!outcome) outcome = std::unexpected(TranscriptionError::of(Kind::Stopped));
    std::move(input.outcome).send(std::move(*outcome));
}

void run_transcription_job(TranscriptionInput input) {
    run_transcription_job(std::move(input),
                          SpeechEngines{speech_engine_cache(), SpeechModelSource::installed()});
}

}  // namespace vantor_app::transcribe
