#pragma once
// The application: entities and their observers, typed events, globals, the effect queue,
// deferred steps, tasks, clocks, the keymap and the lifecycle (run, quit duties, window-closed
// observers). App is the handle that callbacks receive; Application owns the state;
// Context<T> is the App inside an update of one entity.
//
// Effects (notifications, events, global changes, deferred steps, releases) raised inside an
// update are delivered in order when the outermost update ends. Everything here belongs to the
// main thread.

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/ui/detail/app_core.hpp"
#include "platform/ui/entity.hpp"
#include "platform/ui/executor.hpp"
#include "platform/ui/fn.hpp"
#include "platform/ui/focus.hpp"
#include "platform/ui/subscription.hpp"
#include "platform/ui/type_id.hpp"
#include "platform/ui/window_options.hpp"

namespace platform::ui {

class AsyncApp;

class App {
public:
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Entities.

    // init(Context<T>&) -> T makes the record; the context already knows the new entity.
    template <class T, class Init>
    Entity<T> new_entity(Init&& init);
    template <class T>
    const T& read(const Entity<T>& entity);
    // Runs f(T&, Context<T>&) with the record lent to it. Updating an entity that is being
    // updated aborts.
    template <class T, class F>
    auto update(const Entity<T>& entity, F&& f);
    // Runs f(App&) as an update.
    template <class F>
    auto update(F&& f);
    // Wakes the observers of the entity once the current update ends.
    void notify(EntityId entity) { core_->push_notify(entity); }

    // Observation.

    // cb(observed, app) runs after each notify of target; returning false ends it.
    template <class W>
    Subscription observe(const Entity<W>& target,
                         std::type_identity_t<Fn<bool(Entity<W>, App&)>> cb);
    // cb(emitter, event, app) runs for each event of type E that emitter emits.
    template <class E, class W>
    Subscription subscribe(const Entity<W>& emitter,
                           std::type_identity_t<Fn<void(Entity<W>, const E&, App&)>> cb);
    // cb(record, app) runs when the entity is released, before its record is destroyed.
    template <class W>
    Subscription observe_release(const Entity<W>& target,
                                 std::type_identity_t<Fn<void(W&, App&)>> cb);

    // Globals, one per type. Callers supply their own default when one is absent.

    // Installs or replaces the global and notifies its observers.
    template <class G>
    void set_global(G value);
    // Aborts when absent.
    template <class G>
    const G& global();
    template <class G>
    const G* try_global();
    template <class G>
    bool has_global() const {
        return core_->has_global(type_id<G>());
    }
    // Runs f(G&, App&); the global's observers are notified once the update ends. Aborts
    // when absent.
    template <class G, class F>
    auto update_global(F&& f);
    template <class G>
    Subscription observe_global(Fn<void(App&)> cb);

    // Lifecycle.

    // Runs step after the current update or event has been handled.
    void defer(Fn<void(App&)> step) { core_->defer(std::move(step)); }
    // quit() asks the terminate hook, then runs the quit duties in registration order and ends
    // the main loop.
    Subscription on_app_quit(Fn<void(App&)> duty);
    void quit() { core_->quit(); }
    // Asked before every quit, from quit() and from the desktop (SIGTERM, SIGINT, the session
    // manager); Cancel keeps the application running. It must not block. A later hook
    // replaces it.
    void on_terminate_request(Fn<TerminateAnswer(App&)> hook) { core_->terminate_hook = std::move(hook); }
    // Receives the lists of "file://" URLs the desktop asks the application to open, on the
    // main thread, inside an update. A later handler replaces it.
    // Runs when the desktop session ends without letting the application ask (a logout
    // without interaction), before the process is ended; the quit duties may not run. A later
    // hook replaces it.
    void on_session_end(Fn<void(App&)> hook) { core_->session_end_hook = std::move(hook); }
    void on_open_urls(Fn<void(std::vector<std::string>, App&)> handler) {
        core_->open_urls_handler = std::move(handler);
    }
    bool is_quitting() const { return core_->quitting(); }
    Subscription on_window_closed(Fn<void(App&)> observer);
    // cb(app) runs, inside an update, after the desktop's reduce-motion setting changed
    // (Platform::reduce_motion has the new value).
    Subscription observe_reduce_motion(Fn<void(App&)> cb);
    // An application-level listener for actions of kind A: it runs for an action that no
    // element of the window handled.
    template <class A>
    Subscription on_action(std::type_identity_t<Fn<void(const A&, App&)>> cb) {
        return core_->action_listeners.insert(type_id<A>(), [cb = std::move(cb)](const Action& action, App& app) {
            cb(static_cast<const A&>(action), app);
            return true;
        });
    }
    // Runs the application-level listeners of the action; false when there are none.
    bool dispatch_app_action(const Action& action);
    // The window layer reports each closed window here.
    void window_closed() { core_->window_closed(); }

    // Tasks and clocks.

    ForegroundExecutor& foreground_executor() { return core_->foreground(); }
    BackgroundExecutor background_executor() const {
        return BackgroundExecutor(core_->dispatcher());
    }
    // Spawns f(AsyncApp) -> Task<R> on the main thread; f lives as long as its task.
    template <class F>
    auto spawn(F f);
    Timer timer(Duration delay) const { return Timer(core_->dispatcher(), delay); }
    Instant now() const { return core_->dispatcher()->now(); }
    WallTime wall_now() const { return core_->platform().wall_now(); }

    // Key bindings: appended in order; the windows draw again.
    void bind_keys(std::vector<KeyBinding> bindings) {
        core_->keymap().add_bindings(std::move(bindings));
        refresh_windows();
    }
    const Keymap& keymap() const { return core_->keymap(); }

    // Focus: a handle unlike every other, for a record to own (Window::keyed_focus_handle
    // keeps one per element id instead).
    FocusHandle new_focus_handle() { return FocusHandle(core_->next_focus_id++); }

    // Windows (window.hpp holds the templates).

    // Opens a window whose root view build(Window&, App&) -> Entity<V> makes.
    template <class V, class Build>
    Result<WindowHandle<V>> open_window(const WindowOptions& options, Build&& build);
    // Runs f(V& root, Window&, Context<V>&); "window not found" once it has closed.
    template <class V, class F>
    auto update_window(const WindowHandle<V>& handle, F&& f) {
        return handle.update(*this, std::forward<F>(f));
    }
    std::vector<AnyWindowHandle> windows() const;
    // The window the desktop focused last (or, before any was, the last opened with focus).
    std::optional<AnyWindowHandle> active_window() const;
    // The open window with this id, or null.
    Window* find_window(WindowId id) const;
    // Every window draws again.
    void refresh_windows();
    // For the framework: a new window without its root view yet.
    Window& create_window(const WindowOptions& options);
    // For the framework: closes the window now and tells the window-closed observers.
    void close_window(WindowId id);

    Platform& platform() { return core_->platform(); }
    const AssetSource& assets() const { return core_->assets(); }
    AsyncApp to_async() const;
    std::size_t entity_count() const { return core_->entities().size(); }

protected:
    explicit App(detail::AppCore& core) : core_(&core) {}
    detail::AppCore* core_;

    friend class detail::AppCore;
    friend class AsyncApp;
};

// Owns the application state. Create it on the main thread.
class Application : public App {
public:
    Application(std::unique_ptr<Platform> platform, std::unique_ptr<AssetSource> assets);
    ~Application();

    // Runs the main loop; launched(App&) runs once after launch, inside an update.
    void run(Fn<void(App&)> launched);

private:
    Application(std::shared_ptr<detail::AppCore> core);
    std::shared_ptr<detail::AppCore> owner_;
};

// The App inside an update of one entity of type T.
template <class T>
class Context : public App {
public:
    EntityId entity_id() const { return self_.entity_id(); }
    const WeakEntity<T>& weak_entity() const { return self_; }

    // Wakes the entity's observers once the current update ends; several notifies in one
    // update wake them once.
    void notify() { App::notify(entity_id()); }
    template <class E>
    void emit(E event) {
        core_->push_emit(entity_id(), type_id<E>(), std::make_shared<const E>(std::move(event)));
    }

    // f(T&, Entity<W>, Context<T>&) after each notify of target, while this entity lives.
    template <class W, class F>
    Subscription observe(const Entity<W>& target, F f);
    // f(T&, Entity<W>, const E&, Context<T>&) for each event E of emitter, while this lives.
    template <class E, class W, class F>
    Subscription subscribe(const Entity<W>& emitter, F f);
    // f(T&, Entity<W>, Window&, Context<T>&) after each notify of target, while this entity
    // and the window live (window.hpp).
    template <class W, class F>
    Subscription observe_in(const Entity<W>& target, Window& window, F f);
    // f(T&, Entity<W>, const E&, Window&, Context<T>&) for each event E, while both live.
    template <class E, class W, class F>
    Subscription subscribe_in(const Entity<W>& emitter, Window& window, F f);
    // f(T&, App&) when this entity is released.
    template <class F>
    Subscription on_release(F f);
    // Spawns f(WeakEntity<T>, AsyncApp) -> Task<R>; f lives as long as its task.
    template <class F>
    auto spawn(F f);

private:
    Context(detail::AppCore& core, WeakEntity<T> self) : App(core), self_(std::move(self)) {}
    WeakEntity<T> self_;
    friend class App;
};

// ---- implementation

template <class T, class Init>
Entity<T> App::new_entity(Init&& init) {
    detail::UpdateScope scope(*core_);
    detail::EntityControl* control = core_->entities().reserve(type_id<T>(), type_name<T>());
    Entity<T> entity(AnyEntity::adopt(control));
    Context<T> cx(*core_, entity.downgrade());
    core_->entities().fill(control->id, std::make_unique<detail::Box<T>>(init(cx)));
    return entity;
}

template <class T>
const T& App::read(const Entity<T>& entity) {
    return detail::unbox<T>(core_->entities().peek(*entity.control(), type_id<T>()));
}

template <class T, class F>
auto App::update(const Entity<T>& entity, F&& f) {
    detail::UpdateScope scope(*core_);
    struct Lease {
        detail::EntityStore& store;
        EntityId id;
        std::unique_ptr<detail::AnyBox> box;
        ~Lease() { store.end_lease(id, std::move(box)); }
    } lease{core_->entities(), entity.entity_id(),
            core_->entities().lease(*entity.control(), type_id<T>())};
    Context<T> cx(*core_, entity.downgrade());
    return f(detail::unbox<T>(*lease.box), cx);
}

template <class F>
auto App::update(F&& f) {
    detail::UpdateScope scope(*core_);
    return f(*this);
}

template <class W>
Subscription App::observe(const Entity<W>& target,
                          std::type_identity_t<Fn<bool(Entity<W>, App&)>> cb) {
    return core_->observers.insert(
        target.entity_id(), [weak = target.downgrade(), cb = std::move(cb)](App& app) -> bool {
            auto observed = weak.upgrade();
            return observed && cb(*observed, app);
        });
}

template <class E, class W>
Subscription App::subscribe(const Entity<W>& emitter,
                            std::type_identity_t<Fn<void(Entity<W>, const E&, App&)>> cb) {
    return core_->subscribers.insert(
        emitter.entity_id(), [weak = emitter.downgrade(), cb = std::move(cb)](
                                 TypeId event, const void* payload, App& app) -> bool {
            if (event != type_id<E>()) return true;
            auto source = weak.upgrade();
            if (!source) return false;
            cb(*source, *static_cast<const E*>(payload), app);
            return true;
        });
}

template <class W>
Subscription App::observe_release(const Entity<W>& target,
                                  std::type_identity_t<Fn<void(W&, App&)>> cb) {
    return core_->release_observers.insert(
        target.entity_id(), [cb = std::move(cb)](detail::AnyBox& box, App& app) -> bool {
            cb(detail::unbox<W>(box), app);
            return false;
        });
}

template <class G>
void App::set_global(G value) {
    core_->set_global(type_id<G>(), type_name<G>(),
                      std::make_unique<detail::Box<G>>(std::move(value)));
}

template <class G>
const G& App::global() {
    detail::AnyBox* box = core_->find_global(type_id<G>(), type_name<G>());
    if (!box) detail::fatal("no global of type ", type_name<G>());
    return detail::unbox<G>(*box);
}

template <class G>
const G* App::try_global() {
    detail::AnyBox* box = core_->find_global(type_id<G>(), type_name<G>());
    return box ? &detail::unbox<G>(*box) : nullptr;
}

template <class G, class F>
auto App::update_global(F&& f) {
    detail::UpdateScope scope(*core_);
    core_->push_global_notify(type_id<G>());
    struct Lease {
        detail::AppCore& core;
        std::unique_ptr<detail::AnyBox> box;
        ~Lease() { core.end_global_lease(type_id<G>(), std::move(box)); }
    } lease{*core_, core_->lease_global(type_id<G>(), type_name<G>())};
    return f(detail::unbox<G>(*lease.box), *this);
}

template <class G>
Subscription App::observe_global(Fn<void(App&)> cb) {
    return core_->global_observers.insert(type_id<G>(), [cb = std::move(cb)](App& app) {
        cb(app);
        return true;
    });
}

template <class T>
template <class F>
auto WeakEntity<T>::update(App& app, F&& f) const {
    using R = decltype(app.update(std::declval<const Entity<T>&>(), f));
    auto entity = upgrade();
    if (!entity) return Result<R>(std::unexpected(UiError::EntityReleased));
    if constexpr (std::is_void_v<R>) {
        app.update(*entity, std::forward<F>(f));
        return Result<R>();
    } else {
        return Result<R>(app.update(*entity, std::forward<F>(f)));
    }
}

template <class T>
template <class W, class F>
Subscription Context<T>::observe(const Entity<W>& target, F f) {
    return App::observe<W>(target, [self = self_, f = std::move(f)](Entity<W> observed,
                                                                    App& app) mutable {
        return self.update(app, [&](T& record, Context<T>& cx) { f(record, observed, cx); })
            .has_value();
    });
}

template <class T>
template <class E, class W, class F>
Subscription Context<T>::subscribe(const Entity<W>& emitter, F f) {
    return App::subscribe<E, W>(emitter, [self = self_, f = std::move(f)](
                                             Entity<W> source, const E& event, App& app) mutable {
        (void)self.update(app,
                          [&](T& record, Context<T>& cx) { f(record, source, event, cx); });
    });
}

template <class T>
template <class F>
Subscription Context<T>::on_release(F f) {
    return core_->release_observers.insert(
        entity_id(), [f = std::move(f)](detail::AnyBox& box, App& app) mutable -> bool {
            f(detail::unbox<T>(box), app);
            return false;
        });
}

}  // namespace platform::ui

#include "platform/ui/async_app.hpp"

namespace platform::ui {

template <class F>
auto App::spawn(F f) {
    auto callable = std::make_unique<detail::Box<F>>(std::move(f));
    auto task = callable->value(to_async());
    task.frame_state()->keep_alive = std::move(callable);
    return core_->foreground().spawn(std::move(task));
}

template <class T>
template <class F>
auto Context<T>::spawn(F f) {
    auto callable = std::make_unique<detail::Box<F>>(std::move(f));
    auto task = callable->value(self_, to_async());
    task.frame_state()->keep_alive = std::move(callable);
    return core_->foreground().spawn(std::move(task));
}

}  // namespace platform::ui

namespace platform::ui {

template <class F>
auto AsyncApp::run_update(detail::AppCore& core, F&& f) {
    return core.app().update(std::forward<F>(f));
}

inline AsyncApp App::to_async() const { return AsyncApp(core_->weak_self(), core_->dispatcher()); }

}  // namespace platform::ui
