#pragma once
// Downloading a model with the model it needs into the models folder, on a thread of its own.
//
// Each missing file is streamed from the catalogue's address into a new partial file in
// ".partial" while its size and SHA-256 are checked; only a file that matched both, and was
// flushed to disk, is renamed into place. A failure, a cancellation or a damaged body removes
// the partial file; files moved into place earlier stay. No link inside the models folder is
// followed: a folder that is a link fails the download, a link in place of a file is replaced.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "document/jobs/job_registry.hpp"
#include "document/jobs/progress.hpp"
#include "ml/models/catalogue.hpp"
#include "updater/http_agent.hpp"
#include "updater/update_error.hpp"

namespace ml::models {

// The one message a download sends when it ends.
struct DownloadOutcome {
    enum class Kind : std::uint8_t { Done, Cancelled, Failed };
    Kind kind = Kind::Done;
    std::string text;  // Failed: the failure's display text

    static DownloadOutcome done() { return {Kind::Done, {}}; }
    static DownloadOutcome cancelled() { return {Kind::Cancelled, {}}; }
    static DownloadOutcome failed(std::string text) { return {Kind::Failed, std::move(text)}; }
    friend bool operator==(const DownloadOutcome&, const DownloadOutcome&) = default;
};

// What a download takes with it, copied when it starts.
struct DownloadRequest {
    std::string user_agent;  // "corvale-vantor/1.2.1 models"
    std::filesystem::path folder;
    std::string base_url;
    std::vector<Model> models;  // the catalogue's models, for the model's `needs`
    std::string id;
    // Tests point these at their own certificate authority and shorten the stall limit.
    updater::HttpAgentOptions agent_options;
};

// The partial file of one file of a model: folder/.partial/{name}-{version}-{file}.{pid}.part.
std::filesystem::path partial_file_path(const std::filesystem::path& folder, const Model& model,
                                        const ModelFile& file, long process_id);

// The file's address: base/{name}/{version}/{file}.
std::string model_file_address(std::string_view base_url, const Model& model,
                               const ModelFile& file);

// Fetches `address` into a new file at `partial` (which must not exist), checking the body's
// size and SHA-256 (lower-case hex) against the expected ones and flushing the file to disk.
// `on_bytes` hears the bytes received so far after each written piece and returns false to
// cancel; so does the agent's `stop_requested`. On failure the partial file may be left for the
// caller to remove.
std::expected<void, updater::UpdateError> fetch_model_file(
    const updater::HttpAgent& agent, std::string_view address, const std::filesystem::path& partial,
    std::uint64_t size, std::string_view sha256,
    const std::function<bool(std::uint64_t received)>& on_bytes);

// The download thread's body: fetches the needed model's missing files, then the model's, sets
// the job's final state (a failure's text is the ModelError's display text), announces the job
// and returns the same outcome. A job cancelled before it starts fetches nothing.
DownloadOutcome download_model(const DownloadRequest& request, document::jobs::Job& job,
                               const document::jobs::JobSender& sender);

// Runs download_model on a new thread named "job: " and the job's label (cut to the system's
// 15 bytes), which hands the outcome to `deliver`. Fails with the system's text when no thread
// can be started; `deliver` is then never called. The program's end stops and joins the thread
// as stop_download_threads does.
std::expected<void, std::string> start_download_thread(
    DownloadRequest request, std::shared_ptr<document::jobs::Job> job,
    document::jobs::JobSender sender, std::function<void(DownloadOutcome)> deliver);

// Cancels the job of every thread start_download_thread made and waits for each thread to end,
// after its download ended as cancelled and `deliver` heard it. A transfer that receives
// nothing stops too, within about a second.
void stop_download_threads();

}  // namespace ml::models
