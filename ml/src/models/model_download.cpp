#include "ml/models/model_download.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "base/hex.hpp"
#include "base/io_error.hpp"
#include "base/unique_fd.hpp"
#include "catalogue_rules.hpp"
#include "ml/models/model_store.hpp"

namespace ml::models {
namespace {

namespace fs = std::filesystem;
using document::jobs::Job;
using document::jobs::JobSender;
using document::jobs::JobState;
using updater::UpdateError;

constexpr std::size_t kPiece = 65'536;

std::expected<void, base::IoError> write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t wrote = ::write(fd, data, size);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(base::IoError::last());
        }
        data += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return {};
}

std::expected<void, base::IoError> sync_folder(const fs::path& folder) {
    base::UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd || ::fsync(fd.get()) != 0) return std::unexpected(base::IoError::last());
    return {};
}

// Creates `root`/`inside` with any missing parents, one folder at a time: every folder below
// `root` must be a real folder, never a link to somewhere else.
std::expected<void, base::IoError> create_folders(const fs::path& root, const fs::path& inside) {
    std::error_code error;
    fs::create_directories(root, error);
    if (error) return std::unexpected(base::IoError::from_errno(error.value()));
    fs::path path = root;
    for (const fs::path& part : inside) {
        path /= part;
        if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
            return std::unexpected(base::IoError::last());
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) return std::unexpected(base::IoError::last());
        if (!S_ISDIR(info.st_mode))
            return std::unexpected(base::IoError::from_errno(ENOTDIR).at_path(path));
    }
    return {};
}

void remove_quietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

struct Fetch {
    const Model* model;
    const ModelFile* file;
};

// The needed model's files, then the model's own, without those already in place.
std::expected<std::vector<Fetch>, ModelError> files_to_fetch(const DownloadRequest& request,
                                                             const Model& model) {
    std::vector<Fetch> all;
    if (model.needs) {
        if (const Model* needed = find_model(request.models, *model.needs)) {
            for (const ModelFile* file : model_files_here(*needed)) all.push_back({needed, file});
        }
    }
    if (!model_is_available_here(model, request.models))
        return std::unexpected(ModelError(ModelError::Kind::NotForThisComputer, model.id));
    for (const ModelFile* file : model_files_here(model)) all.push_back({&model, file});
    for (const Fetch& fetch : all) {
        // Records made in code never went through the reader's rules: no name may leave its
        // folder.
        if (!detail::is_catalogue_name(fetch.model->name) ||
            !detail::is_catalogue_name(fetch.model->version) ||
            !detail::is_catalogue_name(fetch.file->name)) {
            return std::unexpected(
                ModelError(ModelError::Kind::Manifest, "names of " + fetch.model->id));
        }
    }
    std::erase_if(all, [&](const Fetch& fetch) {
        return model_file_present(request.folder, *fetch.model, *fetch.file);
    });
    return all;
}

// Fetches every file in turn; the partial file of a failed fetch is removed.
std::expected<void, ModelError> fetch_all(const DownloadRequest& request, const Model& model,
                                          Job& job, const JobSender& sender) {
    auto fetches = files_to_fetch(request, model);
    if (!fetches) return std::unexpected(std::move(fetches.error()));
    std::uint64_t total = 0;
    for (const Fetch& fetch : *fetches) total += fetch.file->size;
    if (total == 0) total = 1;
    if (auto made = create_folders(request.folder, ".partial"); !made)
        return std::unexpected(ModelError::io(made.error()));

    updater::HttpAgentOptions options = request.agent_options;
    options.stop_requested = [&job] { return job.is_cancelled(); };
    const updater::HttpAgent agent(request.user_agent, false, std::move(options));
    std::uint64_t done = 0;
    float reported = 0.0f;
    for (const Fetch& fetch : *fetches) {
        if (job.is_cancelled()) return std::unexpected(ModelError::cancelled());
        const fs::path partial =
            partial_file_path(request.folder, *fetch.model, *fetch.file, ::getpid());
        remove_quietly(partial);
        const auto fetched = fetch_model_file(
            agent, model_file_address(request.base_url, *fetch.model, *fetch.file), partial,
            fetch.file->size, fetch.file->sha256, [&](std::uint64_t received) {
                // Reported in steps of a hundredth: the job announces a change only when it
                // moved that far since the value it replaces.
                const float fraction =
                    static_cast<float>(done + received) / static_cast<float>(total);
                if (fraction - reported >= 0.01f) {
                    document::jobs::report_progress(job, sender, fraction);
                    reported = fraction;
                }
                return !job.is_cancelled();
            });
        if (!fetched) {
            remove_quietly(partial);
            switch (fetched.error().kind) {
                case UpdateError::Kind::SizeMismatch:
                case UpdateError::Kind::ChecksumMismatch:
                    return std::unexpected(ModelError(ModelError::Kind::Damaged, fetch.file->name));
                case UpdateError::Kind::Cancelled:
                    return std::unexpected(ModelError::cancelled());
                default:
                    return std::unexpected(
                        ModelError(ModelError::Kind::Download, fetched.error().text()));
            }
        }
        // A failure from here on leaves the partial file to the start-up clean-up.
        const fs::path installed = model_file_path(request.folder, *fetch.model, *fetch.file);
        const fs::path version_folder = installed.parent_path();
        if (auto made =
                create_folders(request.folder, fs::path(fetch.model->name) / fetch.model->version);
            !made)
            return std::unexpected(ModelError::io(made.error()));
        // rename replaces whatever lies at the installed path (a link itself, never its
        // target) in one step.
        if (::rename(partial.c_str(), installed.c_str()) != 0)
            return std::unexpected(ModelError::io(base::IoError::last()));
        if (auto synced = sync_folder(version_folder); !synced)
            return std::unexpected(ModelError::io(synced.error()));
        remember_verified_file(installed, fetch.file->sha256);
        done += fetch.file->size;
    }
    return {};
}

// The download threads of the process, each with its job. They are stopped and joined when the
// program ends, before the statics they use are torn down.
class DownloadThreads {
  public:
    DownloadThreads() = default;
    DownloadThreads(const DownloadThreads&) = delete;
    DownloadThreads& operator=(const DownloadThreads&) = delete;
    ~DownloadThreads() { stop_all(); }

    std::expected<void, std::string> start(std::shared_ptr<Job> job, std::function<void()> body) {
        const std::lock_guard guard(lock_);
        join_ended();
        auto ended = std::make_shared<std::atomic<bool>>(false);
        try {
            std::thread thread([body = std::move(body), ended] {
                body();
                ended->store(true);
            });
            running_.push_back({std::move(thread), std::move(job), std::move(ended)});
        } catch (const std::system_error& error) {
            return std::unexpected(std::string(error.what()));
        }
        return {};
    }

    void stop_all() {
        std::vector<Running> stopping;
        {
            const std::lock_guard guard(lock_);
            stopping.swap(running_);
        }
        for (Running& running : stopping) running.job->request_cancel();
        for (Running& running : stopping) running.thread.join();
    }

  private:
    struct Running {
        std::thread thread;
        std::shared_ptr<Job> job;
        std::shared_ptr<std::atomic<bool>> ended;
    };

    // Joins the threads whose downloads are over; the lock is held.
    void join_ended() {
        std::erase_if(running_, [](Running& running) {
            if (!running.ended->load()) return false;
            running.thread.join();
            return true;
        });
    }

    std::mutex lock_;
    std::vector<Running> running_;
};

DownloadThreads& download_threads() {
    // The HTTP library registers its own clean-up at its start: started first, it is torn down
    // after the threads were joined.
    static const bool ready = (updater::start_http_library(), true);
    (void)ready;
    static DownloadThreads threads;
    return threads;
}

}  // namespace

fs::path partial_file_path(const fs::path& folder, const Model& model, const ModelFile& file,
                           long process_id) {
    return folder / ".partial" /
           (model.name + "-" + model.version + "-" + file.name + "." + std::to_string(process_id) +
            ".part");
}

std::string model_file_address(std::string_view base_url, const Model& model,
                               const ModelFile& file) {
    return std::string(base_url) + "/" + model.name + "/" + model.version + "/" + file.name;
}

std::expected<void, UpdateError> fetch_model_file(
    const updater::HttpAgent& agent, std::string_view address, const fs::path& partial,
    std::uint64_t size, std::string_view sha256,
    const std::function<bool(std::uint64_t received)>& on_bytes) {
    if (!address.starts_with("https://") || address.size() <= 8)
        return std::unexpected(UpdateError::of(UpdateError::Kind::NotHttps));
    if (sodium_init() < 0) return std::unexpected(UpdateError::file("libsodium did not start"));

    // The file is made on the first byte of the body; which status the body belongs to is
    // known only at the end, and a body of any other status is thrown away with the file.
    base::UniqueFd fd;
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    std::uint64_t received = 0;
    std::optional<UpdateError> failure;
    const auto open_partial = [&]() -> bool {
        fd = base::UniqueFd(
            ::open(partial.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0666));
        if (!fd) failure = UpdateError::file(base::IoError::last().text());
        return static_cast<bool>(fd);
    };
    // The agent hands over pieces of its own size; they are cut to 64 KiB here.
    const std::function<bool(std::string_view)> sink = [&](std::string_view chunk) {
        if (!fd && !open_partial()) return false;
        while (!chunk.empty()) {
            const std::string_view piece = chunk.substr(0, kPiece);
            chunk.remove_prefix(piece.size());
            received += piece.size();
            if (received > size) {
                failure = UpdateError::of(UpdateError::Kind::SizeMismatch);
                return false;
            }
            crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(piece.data()),
                                      piece.size());
            if (auto wrote = write_all(fd.get(), piece.data(), piece.size()); !wrote) {
                failure = UpdateError::file(wrote.error().text());
                return false;
            }
            if (!on_bytes(received)) {
                failure = UpdateError::of(UpdateError::Kind::Cancelled);
                return false;
            }
        }
        return true;
    };
    const auto response = agent.get_streaming(address, {}, sink);
    if (!response) return std::unexpected(UpdateError::network(response.error()));
    // Cut short by the agent's own stop, not by the sink.
    if (response->body_cut_short && !failure)
        return std::unexpected(UpdateError::of(UpdateError::Kind::Cancelled));
    if (response->status != 200) return std::unexpected(UpdateError::http_status(response->status));
    if (failure) return std::unexpected(std::move(*failure));
    if (!fd && !open_partial()) return std::unexpected(std::move(*failure));
    if (received != size) return std::unexpected(UpdateError::of(UpdateError::Kind::SizeMismatch));
    std::uint8_t digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&state, digest);
    if (base::to_hex(digest) != sha256)
        return std::unexpected(UpdateError::of(UpdateError::Kind::ChecksumMismatch));
    if (::fsync(fd.get()) != 0)
        return std::unexpected(UpdateError::file(base::IoError::last().text()));
    return {};
}

DownloadOutcome download_model(const DownloadRequest& request, Job& job, const JobSender& sender) {
    DownloadOutcome outcome = DownloadOutcome::cancelled();
    if (!job.is_cancelled()) {
        const Model* model = find_model(request.models, request.id);
        const auto fetched = model == nullptr
                                 ? std::expected<void, ModelError>(std::unexpected(
                                       ModelError(ModelError::Kind::NotInstalled, request.id)))
                                 : fetch_all(request, *model, job, sender);
        if (fetched) {
            outcome = DownloadOutcome::done();
        } else if (fetched.error().kind() != ModelError::Kind::Cancelled) {
            outcome = DownloadOutcome::failed(fetched.error().display());
        }
    }
    switch (outcome.kind) {
        case DownloadOutcome::Kind::Done:
            document::jobs::report_progress(job, sender, 1.0f);
            document::jobs::finish_job(job, sender, JobState::done());
            break;
        case DownloadOutcome::Kind::Cancelled:
            document::jobs::finish_job(job, sender, JobState::cancelled());
            break;
        case DownloadOutcome::Kind::Failed:
            document::jobs::finish_job(job, sender, JobState::failed(outcome.text));
            break;
    }
    return outcome;
}

std::expected<void, std::string> start_download_thread(
    DownloadRequest request, std::shared_ptr<Job> job, JobSender sender,
    std::function<void(DownloadOutcome)> deliver) {
    // The system keeps 15 bytes of a thread's name.
    std::string name = ("job: " + job->label()).substr(0, 15);
    return download_threads().start(job,
                                    [request = std::move(request), job, sender = std::move(sender),
                                     deliver = std::move(deliver), name = std::move(name)] {
                                        ::pthread_setname_np(::pthread_self(), name.c_str());
                                        deliver(download_model(request, *job, sender));
                                    });
}

void stop_download_threads() {
    download_threads().stop_all();
}

}  // namespace ml::models
