#pragma once
// The body of a movie export's job thread: the export run as a job of the registry, its outcome
// handed to the caller once the job's state is set.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "canvas/exporting/export_sequence.hpp"
#include "document/jobs/job_registry.hpp"

namespace canvas::exporting {

// An export choice that owns its preset id.
struct ExportChoice {
    std::string preset_id;
    std::optional<std::uint32_t> bit_rate;
    std::optional<media::PictureSize> size;
    std::optional<media::ExportCodec> codec;

    media::ExportPresetAlias alias() const { return {preset_id, bit_rate, size, codec}; }
};

struct ExportOutcome {
    enum class Kind : std::uint8_t { Done, Cancelled, Failed };
    Kind kind = Kind::Failed;
    // The file written, with Done.
    std::filesystem::path path;
    // Why it failed, with Failed.
    std::string text;
    friend bool operator==(const ExportOutcome&, const ExportOutcome&) = default;
};

struct ExportRequest {
    std::shared_ptr<const document::Project> project;
    std::shared_ptr<media::MediaCache> cache;
    // Absent, or not of a positive duration: the whole sequence.
    std::optional<base::TimeRange> range;
    std::filesystem::path target;
    ExportChoice choice;
    bool burn_in_captions = false;
    std::shared_ptr<document::jobs::Job> job;
    document::jobs::JobSender sender;
    // Gets the outcome once the job's state is set; it must not block (the editor's sends on
    // an unbounded channel).
    std::function<void(ExportOutcome)> on_outcome;
    ExportOptions options;
};

// A job cancelled before it starts ends Cancelled with no work done. Otherwise the export runs
// with the job's progress; success ends Done (progress 1), a cancel during the work Cancelled,
// any other failure Failed with its text. The request's shares are released before returning.
void run_export_job(ExportRequest request);

}  // namespace canvas::exporting
