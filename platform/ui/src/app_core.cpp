/*
 * Holds the application's shared state and turns changes to it into effects that are delivered in
 * order. Updates are counted by begin_update and end_update; the queue is flushed when the
 * outermost one ends, or at once for an effect pushed outside an update. Delivering an effect may
 * push more, which the same flush takes up. Globals are lent out while they are updated, with an
 * empty box marking the loan.
 */
#include "platform/ui/detail/app_core.hpp"

#include "main_thread.hpp"
#include "platform/ui/app.hpp"
#include "platform/ui/window.hpp"

namespace platform::ui::detail {

namespace {
// The App handle that effect delivery passes to callbacks.
class CoreApp final : public App {
public:
    explicit CoreApp(AppCore& core) : App(core) {}
};
}  // namespace

AppCore::AppCore(std::unique_ptr<Platform> platform, std::unique_ptr<AssetSource> assets)
    : platform_(std::move(platform)),
      assets_(std::move(assets)),
      dispatcher_(platform_->dispatcher()),
      app_(std::make_unique<CoreApp>(*this)),
      entities_(std::make_unique<EntityStore>(*this)),
      foreground_(std::make_shared<ForegroundExecutor>(dispatcher_)) {
    set_main_thread();
    platform_->set_terminate_handler([this] { return quit(); });
    platform_->set_session_end_handler([this] {
        if (session_end_hook) app_->update([&](App& app) { session_end_hook(app); });
    });
    // Read before the handler is set, so that a report that changes nothing is ignored.
    last_reduce_motion = platform_->reduce_motion();
    platform_->set_reduce_motion_handler([this] {
        const bool now = platform_->reduce_motion();
        if (now == last_reduce_motion) return;
        last_reduce_motion = now;
        app_->update([&](App& app) { reduce_motion_observers.call(0, [&](auto& cb) { return cb(app); }); });
    });
    platform_->set_window_buttons_handler([this] {
        for (auto& [id, window] : windows) window->refresh();
    });
    platform_->set_open_urls_handler([this](std::vector<std::string> urls) {
        if (open_urls_handler) app_->update([&](App& app) { open_urls_handler(std::move(urls), app); });
    });
}

AppCore::~AppCore() {
    // From here on push drops effects, so that whatever the windows, globals and entities push
    // while they are destroyed is not queued.
    tearing_down_ = true;
    windows.clear();
    closed_windows.clear();
    foreground_.reset();
    globals_.clear();
    entities_.reset();
    effects_.clear();
}

void AppCore::begin_update() {
    assert_main_thread();
    ++depth_;
}

void AppCore::end_update() {
    // Going from 2 to 1 ends a nested update and does nothing more; 1 to 0 flushes. During a flush
    // the loop already running picks up the new effects.
    if (--depth_ == 0 && !flushing_) flush();
}

void AppCore::push(Effect effect) {
    if (tearing_down_) return;
    effects_.push_back(std::move(effect));
    if (depth_ == 0 && !flushing_) flush();
}

void AppCore::push_notify(EntityId entity) {
    // An entity has at most one notification waiting, so notifying it twice in one update reaches
    // its observers once.
    if (pending_notifies_.insert(entity).second) push(NotifyEffect{entity});
}

// The shared payload keeps the event alive until delivery, and the type id tells subscribers what
// the untyped pointer points to.
void AppCore::push_emit(EntityId emitter, TypeId event, std::shared_ptr<const void> payload) {
    push(EmitEffect{emitter, event, std::move(payload)});
}

void AppCore::push_global_notify(TypeId global) { push(GlobalEffect{global}); }

void AppCore::push_release(EntityId entity) { push(ReleaseEffect{entity}); }

// Inside an update or a flush the step takes its turn in the queue; otherwise it waits for the
// dispatcher. The posted step holds the core weakly and is dropped if the core is gone by then.
void AppCore::defer(Fn<void(App&)> step) {
    if (depth_ > 0 || flushing_) {
        push(DeferEffect{std::move(step)});
        return;
    }
    dispatcher_->post([weak = weak_self_, step = std::move(step)]() mutable {
        if (auto core = weak.lock()) core->app().update([&](App& app) { step(app); });
    });
}

void AppCore::flush() {
    flushing_ = true;
    while (!effects_.empty()) {
        // Moved out of the queue first, since delivery may push further effects. The raised depth
        // makes updates inside callbacks count as nested.
        Effect effect = std::move(effects_.front());
        effects_.pop_front();
        ++depth_;
        deliver(effect);
        --depth_;
    }
    flushing_ = false;
}

void AppCore::deliver(Effect& effect) {
    App& app = *app_;
    if (auto* notify = std::get_if<NotifyEffect>(&effect)) {
        // Cleared before the observers run, so that a notify made by one of them queues a new
        // round.
        pending_notifies_.erase(notify->entity);
        for (auto& [id, window] : windows) window->entity_notified(notify->entity);
        observers.call(notify->entity, [&](auto& cb) { return cb(app); });
    } else if (auto* emit = std::get_if<EmitEffect>(&effect)) {
        subscribers.call(emit->emitter,
                         [&](auto& cb) { return cb(emit->event, emit->payload.get(), app); });
    } else if (auto* global = std::get_if<GlobalEffect>(&effect)) {
        global_observers.call(global->global, [&](auto& cb) { return cb(app); });
    } else if (auto* deferred = std::get_if<DeferEffect>(&effect)) {
        deferred->step(app);
    } else if (auto* release = std::get_if<ReleaseEffect>(&effect)) {
        entities_->release(release->entity);
    }
}

AnyBox* AppCore::find_global(TypeId type, std::string_view name) {
    auto found = globals_.find(type);
    if (found == globals_.end()) return nullptr;
    if (!found->second.box) fatal("global read while it is being updated: ", name);
    return found->second.box.get();
}

void AppCore::set_global(TypeId type, std::string_view name, std::unique_ptr<AnyBox> box) {
    auto found = globals_.find(type);
    if (found == globals_.end()) {
        globals_.emplace(type, GlobalSlot{name, std::move(box)});
    } else {
        if (!found->second.box) fatal("global replaced while it is being updated: ", name);
        // The old value is destroyed after the new one is in place, so a destructor that reads the
        // global finds the new value.
        std::unique_ptr<AnyBox> old = std::exchange(found->second.box, std::move(box));
        old.reset();
    }
    push_global_notify(type);
}

// The slot stays in the map with an empty box until end_global_lease fills it again; a read, a
// replacement or a second lease in between is fatal.
std::unique_ptr<AnyBox> AppCore::lease_global(TypeId type, std::string_view name) {
    auto found = globals_.find(type);
    if (found == globals_.end()) fatal("no global of type ", name);
    if (!found->second.box) fatal("re-entrant update of global ", name);
    return std::move(found->second.box);
}

void AppCore::end_global_lease(TypeId type, std::unique_ptr<AnyBox> box) {
    globals_.at(type).box = std::move(box);
}

bool AppCore::quit() {
    if (quitting_) return true;
    if (terminate_hook) {
        // The hook may replace itself while it answers.
        Fn<TerminateAnswer(App&)> hook = std::move(terminate_hook);
        const TerminateAnswer answer = app_->update([&](App& app) { return hook(app); });
        // Puts the hook back unless it installed another while it ran.
        if (!terminate_hook) terminate_hook = std::move(hook);
        if (answer == TerminateAnswer::Cancel) return false;
    }
    // Set before the duties run, so that a quit called from one of them returns at once.
    quitting_ = true;
    app_->update([&](App& app) { quit_duties.call(0, [&](auto& duty) { return duty(app); }); });
    platform_->quit();
    return true;
}

void AppCore::window_closed() {
    app_->update([&](App& app) {
        window_closed_observers.call(0, [&](auto& observer) { return observer(app); });
    });
}

}  // namespace platform::ui::detail
