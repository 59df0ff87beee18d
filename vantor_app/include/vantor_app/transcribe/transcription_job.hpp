#pragma once
// The transcription job: what is said in a sequence, as timed words, on a thread of its own.
// It gets a speech engine, mixes the sequence's sound to one channel at 16 kHz, skips the work
// when nothing can be heard, runs the engine, ends the job and sends one outcome.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "document/jobs/job_registry.hpp"
#include "document/project.hpp"
#include "document/sequence.hpp"
#include "media/cache/media_cache.hpp"
#include "ml/speech/speech_engine.hpp"
#include "platform/ui/channel.hpp"
#include "vantor_app/transcribe/speech_engine_cache.hpp"

namespace vantor_app::transcribe {

using SpeechTranscript = ml::speech::SpeechResult;

struct TranscriptionError {
    enum class Kind : std::uint8_t {
        NoSoundClips,     // nothing in the sequence can be heard
        SoundUnreadable,  // mixing the sequence's sound failed
        NoSpeech,         // the sound is silent, or no words were recognised
        Stopped,          // the job was cancelled
        Failed,           // anything else, with a reason
    };
    Kind kind = Kind::Failed;
    std::string reason;

    static TranscriptionError of(Kind kind) { return {kind, {}}; }
    static TranscriptionError failed(std::string reason) {
        return {Kind::Failed, std::move(reason)};
    }

    friend bool operator==(const TranscriptionError&, const TranscriptionError&) = default;
};

using TranscriptionOutcome = std::expected<SpeechTranscript, TranscriptionError>;

struct TranscriptionInput {
    // The active sequence as it was; its track lists are shared with the document and copied
    // when the job changes them.
    document::Sequence sequence;
    std::shared_ptr<const document::Project> project;
    std::shared_ptr<media::MediaCache> media_cache;
    // "speech-base", "speech-small" or "speech-best".
    std::string model_id;
    bool use_gpu = true;
    // Nothing for the engine to recognise the language.
    std::optional<std::string> language;
    // An engine the command already holds; usually none.
    std::shared_ptr<ml::speech::SpeechEngine> engine;
    std::shared_ptr<document::jobs::Job> job;
    document::jobs::JobSender job_events;
    platform::ui::OneshotSender<TranscriptionOutcome> outcome;
};

// Where the job gets its engines.
struct SpeechEngines {
    SpeechEngineCache& cache;
    SpeechModelSource source;
};

// Ends the job Cancelled for Stopped; Failed with the reason when the engine could not be had,
// the sound could not be mixed, the engine failed or the recording is longer than the engine
// takes (refused before mixing), leaving the progress where it stopped; Done at 1.0 for a
// transcript, NoSoundClips and NoSpeech. Then announces the end and sends the outcome, which is
// dropped when nobody waits for it. Returns when the outcome is sent.
void run_transcription_job(TranscriptionInput input);
void run_transcription_job(TranscriptionInput input, const SpeechEngines& engines);

}  // namespace vantor_app::transcribe
