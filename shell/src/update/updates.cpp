/*
 * Runs update checks, on a timer or on request, and tells the user the outcome of the requested
 * ones. Both ways end in start_update_check, which fetches in the background and returns to
 * finish_update_check on the app's side. The Updates entity holds the shared state: its status
 * keeps a second check from starting, and its manual flag decides whether a prompt appears.
 */
#include "shell/update/updates.hpp"

#include <chrono>

#include "base/app_identity.hpp"
#include "base/log.hpp"
#include "platform/kit/dialogs/prompt.hpp"
#include "platform/ui/async_app.hpp"
#include "platform/ui/window.hpp"
#include "shell/data_folder.hpp"
#include "shell/main_window.hpp"
#include "shell/preference_updates.hpp"
#include "shell/update/update_stamp.hpp"
#include "shell/update/update_texts.hpp"
#include "ui/i18n/plural.hpp"

namespace shell::update {
namespace {

namespace ui = platform::ui;
using namespace std::chrono_literals;

// The first pass comes 8 seconds after the start and later ones an hour apart. A pass only asks
// whether a check is due; the stamp file decides.
constexpr auto kFirstCheck = 8s;
constexpr auto kCheckEvery = 3600s;

std::int64_t seconds_since_1970(ui::App& app) {
    return std::chrono::duration_cast<std::chrono::seconds>(app.wall_now().time_since_epoch())
        .count();
}

std::string with_names(UpdateText key, std::string_view version) {
    return ::ui::fill_placeholders(
        update_texts(key), {{"app", base::app_identity().display_name}, {"version", version}});
}

// The result has three cases: an error, success without an update, and success with one. The outer
// value must be tested before the inner.
void tell_outcome(ui::App& app, const CheckResult& result) {
    if (!result) {
        show_info_prompt(app, std::string(update_texts(UpdateText::failed)),
                         std::string(update_texts(UpdateText::failed_detail)));
    } else if (!*result) {
        show_info_prompt(app, with_names(UpdateText::up_to_date, base::kAppVersion),
                         with_names(UpdateText::up_to_date_detail, base::kAppVersion));
    } else {
        const auto& update = **result;
        show_info_prompt(app, with_names(UpdateText::available, update.version.text()),
                         update.notes);
    }
}

void finish_update_check(Updates& updates, ui::Context<Updates>& cx, CheckResult result) {
    if (result) {
        // Only a successful check writes the stamp, so after a failure the next hourly pass tries
        // again. A clock before 1970 is stored as 0.
        if (updates.services.stamp_path) {
            const std::int64_t now = seconds_since_1970(cx);
            (void)write_update_stamp(*updates.services.stamp_path,
                                     now < 0 ? 0 : static_cast<std::uint64_t>(now));
        }
    } else {
        base::log_record(spdlog::level::warn, "shell::update",
                         "update check failed: " + result.error().text());
    }
    const bool found = result && *result;
    // The update is copied into the status here, before the result is moved into the deferred call
    // below.
    updates.status = found ? UpdateStatus{UpdateStatus::Kind::Available, **result} : UpdateStatus{};
    cx.notify();
    // The exchange clears the flag as it reads it, so one request gets one answer.
    if (std::exchange(updates.manual, false)) {
        cx.defer([result = std::move(result)](ui::App& app) { tell_outcome(app, result); });
    }
}

// Holds the entity weakly and ends once it is gone. The returns inside the lambda skip just the
// current pass; the loop goes on.
ui::Task<> automatic_checks(ui::WeakEntity<Updates> self, ui::AsyncApp app) {
    co_await app.timer(kFirstCheck);
    for (;;) {
        const auto alive = app.update_entity(self, [](Updates& updates, ui::Context<Updates>& cx) {
            if (!updates.services.checks_enabled(cx)) return;
            // A running check is never replaced by an automatic one.
            if (updates.status.kind == UpdateStatus::Kind::Checking) return;
            // Without a stamp path last stays empty, and each pass finds a check due.
            std::optional<std::uint64_t> last;
            if (updates.services.stamp_path) last = read_update_stamp(*updates.services.stamp_path);
            if (update_check_due(last, seconds_since_1970(cx)))
                start_update_check(updates, cx, false);
        });
        if (!alive) co_return;
        co_await app.timer(kCheckEvery);
    }
}

}  // namespace

// Checks are on when no preferences are installed.
bool automatic_checks_enabled(ui::App& app) {
    const auto record = installed_preferences(app);
    return !record || record->base().check_updates;
}

ui::Entity<Updates> install_update_checker(ui::App& app, UpdateServices services) {
    // The default path must be set before the services are moved into the entity. Without a data
    // folder it stays empty and nothing is stamped.
    if (!services.stamp_path) {
        if (auto folder = data_folder()) services.stamp_path = *folder / "update-check.json";
    }
    auto entity = app.new_entity<Updates>([&](ui::Context<Updates>& cx) {
        Updates updates;
        updates.services = std::move(services);
        updates.auto_task = cx.spawn(automatic_checks);
        return updates;
    });
    app.set_global(UpdatesGlobal{entity});
    return entity;
}

// Starts a check and returns at once. Without a source it does nothing, not even change the
// status. Callers first make sure no check is running, because the new task takes the place of the
// stored one.
void start_update_check(Updates& updates, ui::Context<Updates>& cx, bool manual) {
    auto source = updates.services.make_source();
    if (!source) return;
    updates.status = UpdateStatus{UpdateStatus::Kind::Checking, std::nullopt};
    updates.manual = manual;
    cx.notify();
    // The fetch function and the source are captured by value, so the background work never
    // touches the Updates entity.
    auto fetched = cx.background_executor().spawn(
        [fetch = updates.services.fetch, source = std::move(*source)] { return fetch(source); });
    updates.check_task =
        cx.spawn([fetched = std::move(fetched)](ui::WeakEntity<Updates> self,
                                                ui::AsyncApp app) mutable -> ui::Task<> {
            CheckResult result = co_await std::move(fetched);
            (void)app.update_entity(self, [&](Updates& updates, ui::Context<Updates>& cx) {
                finish_update_check(updates, cx, std::move(result));
            });
        });
}

// Answers a request from the user. It needs a main window, since the outcome is shown there.
void check_for_updates_manually(ui::App& app) {
    const auto* main = app.try_global<MainWindow>();
    if (!main) return;
    const auto done = main->handle.update_any(app, [](ui::Window&, ui::App& context) {
        const auto* checker = context.try_global<UpdatesGlobal>();
        if (!checker) return;
        // Tested here because start_update_check returns silently without a source, and the user
        // would get no answer.
        const bool configured = context.read(checker->entity).services.make_source().has_value();
        if (!configured) {
            show_info_prompt(context, std::string(update_texts(UpdateText::not_configured)),
                             std::nullopt);
            return;
        }
        context.update(checker->entity, [](Updates& updates, ui::Context<Updates>& cx) {
            if (updates.status.kind == UpdateStatus::Kind::Checking) {
                // The running check answers the user when it ends.
                updates.manual = true;
                cx.notify();
                return;
            }
            start_update_check(updates, cx, true);
        });
    });
    if (!done)
        base::log_record(spdlog::level::warn, "shell::update",
                         "checking for updates found no main window: " +
                             std::string(ui::error_text(done.error())));
}

// Shows a message with a single OK button on the main window; without that window the message is
// dropped.
void show_info_prompt(ui::App& app, std::string message, std::optional<std::string> detail) {
    const auto* main = app.try_global<MainWindow>();
    if (!main) return;
    (void)main->handle.update_any(app, [&](ui::Window& window, ui::App& context) {
        (void)platform::kit::prompt(
            window, context, ui::PromptLevel::Info, std::move(message), std::move(detail),
            {{std::string(update_texts(UpdateText::ok)), ui::AnswerRole::Default}});
    });
}

}  // namespace shell::update
