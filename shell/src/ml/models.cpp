/*
 * Keeps one record of all model downloads and takes each download from the question to the user
 * through to the callbacks of those who wait for it. ask_to_download_model queues the callback and
 * prompts, start_model_download starts the thread, and finish_model_download clears the entries
 * and tells the waiters. The record lives in an app global that models_globals' callers install on
 * first use. Coroutines come back through async.update before they touch it. While downloads run,
 * a single timer loop copies their progress from the job registry into the record.
 */
#include "shell/ml/models.hpp"

#include <algorithm>
#include <utility>

#include "base/log.hpp"
#include "ml/models/model_download.hpp"
#include "ml/models/model_labels.hpp"
#include "ml/models/model_store.hpp"
#include "ml/models/model_use.hpp"
#include "ml/models/models_folder.hpp"
#include "ml/models/models_texts.hpp"
#include "platform/kit/dialogs/prompt.hpp"
#include "platform/ui/async_app.hpp"
#include "platform/ui/channel.hpp"
#include "platform/ui/task.hpp"
#include "shell/app.hpp"
#include "ui/i18n/plural.hpp"
#include "ui/i18n/ui_texts.hpp"
#include "ui/theme/toast.hpp"

namespace shell::ml {
namespace {

namespace mm = ::ml::models;
namespace pui = platform::ui;
using mm::ModelsText;

// The global's record: the state is shared so that the global stays cheap to copy.
struct ModelsGlobal {
    std::shared_ptr<Models> models;
};

// Gives null while nothing is installed, so that plain queries can answer "none" without
// installing the program's services as a side effect.
Models* existing_models(pui::App& app) {
    const auto* global = app.try_global<ModelsGlobal>();
    return global ? global->models.get() : nullptr;
}

std::string text(ModelsText key) {
    return std::string(mm::models_texts(key));
}

// Removes the entry and returns its value, or an empty value when the id is absent. Because the
// waiters leave the map before they are called, a callback that asks for the same model again
// joins a new list and not the one being walked.
template <class Map>
auto take(Map& map, std::string_view id) {
    typename Map::mapped_type taken{};
    if (const auto found = map.find(id); found != map.end()) {
        taken = std::move(found->second);
        map.erase(found);
    }
    return taken;
}

// Each waiter hears the outcome inside an update of its window; a closed window drops it.
void tell_waiters(pui::App& app, std::vector<ModelWaiter> waiters, bool installed) {
    for (ModelWaiter& waiter : waiters) {
        (void)waiter.window.update_any(app, [callback = std::move(waiter.callback), installed](
                                                pui::Window&, pui::App&) { callback(installed); });
    }
}

// Ends a download on the app's side, whatever the outcome. The entries go before the waiters are
// told, so a waiter already sees the download as over and can start another.
void finish_model_download(pui::App& app, const std::string& id, mm::DownloadOutcome outcome) {
    Models& models = models_global(app);
    // From here on cancel_model_download finds no handle for this id and does nothing.
    models.cancel_handles.erase(id);
    models.download_jobs.erase(id);
    std::vector<ModelWaiter> waiters = take(models.waiters, id);
    switch (outcome.kind) {
        case mm::DownloadOutcome::Kind::Cancelled:
            models.downloads.erase(id);
            tell_waiters(app, std::move(waiters), false);
            break;
        case mm::DownloadOutcome::Kind::Done: {
            models.downloads.erase(id);
            const std::string name(mm::model_display_name(id).name);
            ui::show_toast({ui::fill_placeholders(text(ModelsText::model_ready), {{"name", name}}),
                            std::nullopt, false},
                           app);
            tell_waiters(app, std::move(waiters), true);
            break;
        }
        case mm::DownloadOutcome::Kind::Failed: {
            // The word "checksum" in the error text picks the message, so rewording that error in
            // the downloader changes what the user reads. Other errors are quoted as the reason.
            // The text must be read here, before it is moved into the record below.
            std::string message = outcome.text.find("checksum") != std::string::npos
                                      ? text(ModelsText::download_damaged)
                                      : ui::fill_placeholders(text(ModelsText::download_unfinished),
                                                              {{"reason", outcome.text}});
            // A failure keeps its entry together with the reason. As its kind is not Running,
            // model_download_running answers false and the model can be tried again.
            models.downloads[id] = {DownloadState::Kind::Failed, 0.0f, std::move(outcome.text)};
            ui::show_toast({std::move(message), std::nullopt, true}, app);
            tell_waiters(app, std::move(waiters), false);
            break;
        }
    }
    app.refresh_windows();
}

// Copies every running download's progress from one snapshot of the registry; false once none
// runs. The events only wake; they are drained here so that no download's events are lost to
// another's watcher.
bool refresh_download_progress(pui::App& app) {
    Models& models = models_global(app);
    while (models.job_events && models.job_events->receiver.try_receive()) {
    }
    const std::vector<document::jobs::JobRow> rows =
        models.jobs ? models.jobs->snapshot() : std::vector<document::jobs::JobRow>{};
    bool running = false;
    for (auto& [id, state] : models.downloads) {
        if (state.kind != DownloadState::Kind::Running) continue;
        // Set before the job is looked up: an entry that is marked as running keeps the watcher
        // alive even when its job has no row in this snapshot.
        running = true;
        const auto job = models.download_jobs.find(id);
        if (job == models.download_jobs.end()) continue;
        const auto row = std::ranges::find(rows, job->second, &document::jobs::JobRow::id);
        // Progress never moves backwards: with 0.4 recorded, a row that says 0.3 leaves 0.4 in
        // place.
        if (row != rows.end()) state.progress = std::max(state.progress, row->progress);
    }
    app.refresh_windows();
    // Cleared in the same update that found nothing running. If the loop cleared it later, a
    // download started in between would see the flag still set and get no watcher.
    if (!running) models.watching = false;
    return running;
}

// One watcher for all downloads, while any runs.
void start_progress_watcher(pui::App& app) {
    Models& models = models_global(app);
    if (models.watching) return;
    // Set before the task first runs, so a second download started in the same update does not
    // spawn a second loop.
    models.watching = true;
    // The interval is copied when the loop starts; a later change to the services reaches the next
    // watcher, not this one.
    app.spawn([every = models.services.watch_every](pui::AsyncApp async) -> pui::Task<> {
           for (bool running = true; running;) {
               co_await async.timer(every);
               const auto updated = async.update(
                   [&](pui::App& context) { running = refresh_download_progress(context); });
               // The update fails when the app can no longer be reached, and then there is nothing
               // left to watch for.
               if (!updated) co_return;
           }
       })
        .detach();
}

// Follows up the answer to the prompt. If the download starts, the waiters stay queued until
// finish_model_download tells them the result; otherwise they hear false here, since no outcome
// will ever arrive for them.
void handle_download_answer(pui::App& app, const std::string& id, bool wanted) {
    Models& models = models_global(app);
    models.asking.erase(id);
    if (wanted) start_model_download(id, app);
    // A download that could not start tells its waiters now.
    if (!wanted || !model_download_running(app, id))
        tell_waiters(app, take(models.waiters, id), false);
}

// Tells the user plainly that this build cannot download the model.
void say_not_in_build(std::string_view id, pui::Window& window, pui::App& app) {
    const std::string name(mm::model_display_name(id).name);
    (void)platform::kit::prompt(
        window, app, pui::PromptLevel::Info,
        ui::fill_placeholders(text(ModelsText::not_in_build_title), {{"name", name}}),
        text(ModelsText::not_in_build_detail),
        {{std::string(ui::common_texts(ui::CommonText::ok)), pui::AnswerRole::Default}});
}

}  // namespace

// Sets the folder and the catalogue and leaves the other services at their defaults.
ModelServices ModelServices::program() {
    ModelServices services;
    services.folder = [] { return mm::models_folder(); };
    // The return type is spelled out because the lambda would otherwise deduce a copy, while
    // callers keep references and pointers into the catalogue.
    services.catalogue = []() -> const mm::Catalogue& { return mm::model_catalogue(); };
    return services;
}

// The first installation wins: a later call returns the existing record and drops the services it
// was given. Other services than the program's must therefore be installed before anything calls
// models_global.
Models& install_models(pui::App& app, ModelServices services) {
    if (Models* models = existing_models(app)) return *models;
    auto models = std::make_shared<Models>();
    models->services = std::move(services);
    app.set_global(ModelsGlobal{models});
    return *models;
}

Models& models_global(pui::App& app) {
    if (Models* models = existing_models(app)) return *models;
    return install_models(app, ModelServices::program());
}

// The order of registration becomes the order in settings_model_list, which also passes over
// repeated and unknown ids.
void register_model(pui::App& app, std::string_view id) {
    models_global(app).registered.emplace_back(id);
}

// Lists the registered models, each followed by the model it needs, without repeats. If A needs B
// and both are registered in that order, A brings B in and B's own turn is skipped, which gives A,
// B. The pointers refer to entries of the catalogue and own nothing.
std::vector<const mm::Model*> settings_model_list(pui::App& app) {
    std::vector<const mm::Model*> list;
    const Models* models = existing_models(app);
    if (models == nullptr) return list;
    const mm::Catalogue& catalogue = models->services.catalogue();
    const auto add = [&](const mm::Model* model) {
        if (model != nullptr && std::ranges::find(list, model) == list.end()) list.push_back(model);
    };
    for (const std::string& id : models->registered) {
        const mm::Model* model = mm::find_model(catalogue.model, id);
        if (model == nullptr || std::ranges::find(list, model) != list.end()) continue;
        list.push_back(model);
        if (model->needs) add(mm::find_model(catalogue.model, *model->needs));
    }
    return list;
}

// A choice made in this session comes first, then the one stored in the folder. Without a folder
// the answer is true.
bool models_settings(pui::App& app) {
    Models& models = models_global(app);
    if (models.gpu) return *models.gpu;
    const auto folder = models.services.folder();
    return !folder || mm::read_models_gpu(*folder);
}

// The choice is kept in memory even when there is no folder to write it to, so it still holds for
// the rest of the session.
void set_models_gpu(pui::App& app, bool gpu) {
    Models& models = models_global(app);
    models.gpu = gpu;
    if (const auto folder = models.services.folder()) mm::write_models_gpu(*folder, gpu);
}

bool model_download_running(pui::App& app, std::string_view id) {
    return model_download_progress(app, id).has_value();
}

// Empty for an unknown id and also for a failed download. A running download that has received
// nothing yet gives 0.0, so test for a value and not for a number above zero.
std::optional<float> model_download_progress(pui::App& app, std::string_view id) {
    const Models* models = existing_models(app);
    if (models == nullptr) return std::nullopt;
    const auto found = models->downloads.find(id);
    if (found == models->downloads.end() || found->second.kind != DownloadState::Kind::Running)
        return std::nullopt;
    return found->second.progress;
}

// Returns without a word when there is no folder, the id is unknown, the model is not hosted or
// its download already runs. Callers learn whether it started by asking model_download_running
// afterwards.
void start_model_download(std::string_view id, pui::App& app) {
    Models& models = models_global(app);
    const auto folder = models.services.folder();
    const mm::Catalogue& catalogue = models.services.catalogue();
    const mm::Model* model = mm::find_model(catalogue.model, id);
    if (!folder || model == nullptr || !mm::model_is_hosted(catalogue, *model)) return;
    if (model_download_running(app, id)) return;
    // The registry and its event channel are made together for the first download and shared by
    // the later ones.
    if (!models.jobs) {
        auto created = document::jobs::JobRegistry::create();
        models.jobs = std::move(created.registry);
        models.job_events.emplace(std::move(created.events));
    }
    const std::string key(id);
    // Replaces what an earlier failure left behind. The default state has to count as running,
    // because handle_download_answer and the watcher both go by this entry.
    models.downloads[key] = DownloadState{};

    mm::DownloadRequest request;
    request.user_agent = std::string(app_identity().product_token) + "/" +
                         std::string(base::kAppVersion) + " models";
    request.folder = *folder;
    request.base_url = catalogue.base_url;
    request.models = catalogue.model;
    request.id = key;
    request.agent_options = models.services.agent_options;
    std::shared_ptr<document::jobs::Job> job = models.jobs->add("download " + key);
    models.download_jobs[key] = job->id();
    auto [outcome_sender, outcome_receiver] = pui::oneshot<mm::DownloadOutcome>();
    // Sending uses the sender up by moving from it, which a captured value in a non-mutable lambda
    // does not allow. The shared pointer gets round that and also lets the callback be copied.
    auto sender =
        std::make_shared<pui::OneshotSender<mm::DownloadOutcome>>(std::move(outcome_sender));
    const auto started = mm::start_download_thread(
        std::move(request), job, models.job_events->sender, [sender](mm::DownloadOutcome outcome) {
            (void)std::move(*sender).send(std::move(outcome));
        });
    // A failed start is only logged here and the function carries on. The coroutine below then
    // receives no outcome and reports a failure, so the entries are cleared and the waiters told
    // in the usual place.
    if (!started) {
        base::log_record(spdlog::level::err, "doc::jobs",
                         "could not start a job thread: " + started.error());
    }
    // Holds the registry and the job's id, so cancelling goes through the registry and not through
    // the job object.
    models.cancel_handles[key] = [registry = models.jobs, job_id = job->id()] {
        registry->cancel(job_id);
    };
    app.refresh_windows();
    start_progress_watcher(app);
    app.spawn([key,
               receiver = std::move(outcome_receiver)](pui::AsyncApp async) mutable -> pui::Task<> {
           // Empty when the sender went away without sending; that is turned into a failure below,
           // so finish_model_download gets an outcome in either case.
           std::optional<mm::DownloadOutcome> outcome = co_await receiver;
           (void)async.update([&](pui::App& context) {
               finish_model_download(
                   context, key,
                   outcome ? std::move(*outcome)
                           : mm::DownloadOutcome::failed("the job ended without a result"));
           });
       })
        .detach();
}

// Only passes the request on. The entry stays Running until the download reports its outcome, and
// while the prompt is still open there is no handle yet, so nothing happens.
void cancel_model_download(std::string_view id, pui::App& app) {
    Models* models = existing_models(app);
    if (models == nullptr) return;
    if (const auto found = models->cancel_handles.find(id); found != models->cancel_handles.end())
        found->second();
}

// Asks once per model, however many callers want it. The callback is called only for a request
// that reaches the waiter list: the early returns for an installed, unknown, unavailable or
// unhosted model drop it.
void ask_to_download_model(std::string_view id, pui::Window& window, pui::App& app,
                           std::function<void(bool)> callback) {
    Models& models = models_global(app);
    const auto folder = models.services.folder();
    const mm::Catalogue& catalogue = models.services.catalogue();
    if (folder && mm::is_model_installed(*folder, catalogue, id)) return;
    const mm::Model* model = mm::find_model(catalogue.model, id);
    if (model == nullptr || !mm::model_is_available_here(*model, catalogue.model)) return;
    if (!mm::model_is_hosted(catalogue, *model)) {
        say_not_in_build(id, window, app);
        return;
    }
    // Must be worked out before this request is recorded. If two windows ask for one model, the
    // second finds the id in asking, adds its callback and returns, so there is one prompt and
    // both callbacks hear the same result.
    const bool under_way = models.asking.contains(id) || model_download_running(app, id);
    const std::string key(id);
    models.waiters[key].push_back({pui::AnyWindowHandle(window.id()), std::move(callback)});
    if (under_way) return;
    models.asking.insert(key);
    const std::string size =
        mm::format_model_size(mm::model_download_size(*model, catalogue.model));
    auto answer = platform::kit::prompt(
        window, app, pui::PromptLevel::Info, std::string(mm::download_prompt_title(id)),
        ui::fill_placeholders(text(ModelsText::download_detail), {{"size", size}}),
        {{text(ModelsText::download_answer), pui::AnswerRole::Default},
         {text(ModelsText::cancel_answer), pui::AnswerRole::Cancel}});
    app.spawn([key, answer = std::move(answer)](pui::AsyncApp async) mutable -> pui::Task<> {
           const platform::kit::PromptAnswerIndex chosen = co_await std::move(answer);
           (void)async.update([&](pui::App& context) {
               // Index 0 is the download answer, the first in the list above. Reordering the
               // answers means changing this test too.
               handle_download_answer(context, key, chosen == std::size_t{0});
           });
       })
        .detach();
}

void delete_model(std::string_view id, pui::App& app) {
    Models& models = models_global(app);
    const auto folder = models.services.folder();
    const mm::Model* model = mm::find_model(models.services.catalogue().model, id);
    if (folder && model != nullptr) {
        // The folder goes by the model's name and not by the id passed in. A failure is logged,
        // and the windows are refreshed either way.
        if (auto removed = mm::delete_model_folder(*folder, model->name); !removed) {
            base::log_record(spdlog::level::warn, "shell::ml",
                             "a model could not be deleted: " + removed.error().display());
        }
    }
    app.refresh_windows();
}

// Returns true when the failure came from a damaged model and the user has been told; on false the
// caller still has to report it.
bool notify_model_failure(std::string_view id, pui::App& app) {
    if (!mm::take_damaged_model(id)) return false;
    ui::show_toast({text(ModelsText::damaged_notice), std::nullopt, true}, app);
    // The question waits until the current update is over. The id is copied because the caller's
    // view may not live that long.
    app.defer([key = std::string(id)](pui::App& context) {
        std::optional<pui::AnyWindowHandle> window = context.active_window();
        // With no active window the first open one shows the question; with none at all, only the
        // toast is given.
        if (!window) {
            const auto windows = context.windows();
            if (windows.empty()) return;
            window = windows.front();
        }
        (void)window->update_any(context, [key](pui::Window& w, pui::App& c) {
            ask_to_download_model(key, w, c, [](bool) {});
        });
    });
    return true;
}

}  // namespace shell::ml
