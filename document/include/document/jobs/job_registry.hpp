#pragma once
// The background jobs of one owner (the editor, the model downloads): each job's label, id,
// state, progress and cancel flag, listed in the order the jobs were added. Any thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "document/jobs/job_events.hpp"

namespace document::jobs {

struct JobState {
    enum class Kind : uint8_t { Running, Done, Failed, Cancelled };
    Kind kind = Kind::Running;
    // Why a failed job failed; empty otherwise.
    std::string message;

    static JobState running() { return {Kind::Running, {}}; }
    static JobState done() { return {Kind::Done, {}}; }
    static JobState failed(std::string message) { return {Kind::Failed, std::move(message)}; }
    static JobState cancelled() { return {Kind::Cancelled, {}}; }

    friend bool operator==(const JobState&, const JobState&) = default;
};

class Job {
  public:
    Job(JobId id, std::string label) : id_(id), label_(std::move(label)) {}

    JobId id() const { return id_; }
    const std::string& label() const { return label_; }

    JobState state() const;
    void set_state(JobState state);

    // The fraction last stored, 0 to 1.
    float progress() const;
    // Stores the fraction and returns the one it replaces.
    float exchange_progress(float fraction);

    bool is_cancelled() const { return cancel_.load(std::memory_order_relaxed) != 0; }
    void request_cancel() { cancel_.store(1); }

  private:
    JobId id_;
    std::string label_;
    mutable std::mutex state_lock_;
    JobState state_;
    // The fraction's bit pattern.
    std::atomic<uint32_t> progress_{0};
    std::atomic<uint8_t> cancel_{0};
};

// A job as it was at a snapshot.
struct JobRow {
    std::string label;
    JobState state;
    JobId id = 0;
    float progress = 0.0f;
};

class JobRegistry {
  public:
    struct Created;
    // An empty registry and its event channel.
    static Created create();

    // A running job at progress 0 with the next id (the first is 1), appended to the list.
    std::shared_ptr<Job> add(std::string label);
    // Every job in list order, each state copied under its job's lock.
    std::vector<JobRow> snapshot() const;
    // Sets the cancel flag of the first job with that id; nothing when there is none.
    void cancel(JobId id);

  private:
    mutable std::mutex lock_;
    JobId last_id_ = 0;
    std::vector<std::shared_ptr<Job>> jobs_;
};

struct JobRegistry::Created {
    std::shared_ptr<JobRegistry> registry;
    JobEvents events;
};

}  // namespace document::jobs
