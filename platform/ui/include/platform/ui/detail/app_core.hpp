#pragma once
// The application's state behind the App handle: the entity store, the globals, the callback
// sets and the effect queue. Used by the templates of app.hpp; not a contract of its own.

#include <deque>
#include <map>
#include <optional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "platform/ui/assets.hpp"
#include "platform/ui/detail/any_box.hpp"
#include "platform/ui/detail/callback_set.hpp"
#include "platform/ui/entity.hpp"
#include "platform/ui/executor.hpp"
#include "platform/ui/keymap.hpp"
#include "platform/ui/platform.hpp"

namespace platform::ui {
class App;
class Window;
}

namespace platform::ui::detail {

class AppCore;

// Aborts with "lumora ui: " and the message.
[[noreturn]] void fatal(std::string_view message, std::string_view subject);
// In debug builds, aborts when called off the main thread.
void assert_main_thread();

class EntityStore {
public:
    explicit EntityStore(AppCore& core) : core_(core) {}
    EntityStore(const EntityStore&) = delete;
    // Destroys every record; handles that outlive the store read as released.
    ~EntityStore();

    // A new slot without its record yet; the control block carries the first strong count.
    EntityControl* reserve(TypeId type, std::string_view type_name);
    void fill(EntityId id, std::unique_ptr<AnyBox> box);

    // Takes the record out for an update; aborts on a re-entrant update or a type mismatch.
    std::unique_ptr<AnyBox> lease(const EntityControl& control, TypeId type);
    void end_lease(EntityId id, std::unique_ptr<AnyBox> box);
    // The record for reading; aborts while it is being updated.
    AnyBox& peek(const EntityControl& control, TypeId type);

    // Called when the last strong handle goes.
    void release_later(EntityId id);
    // Destroys the record (from the effect flush).
    void release(EntityId id);
    std::size_t size() const { return slots_.size(); }

private:
    struct Slot {
        EntityControl* control;
        std::unique_ptr<AnyBox> box;
    };
    Slot& slot_of(const EntityControl& control, TypeId type);

    AppCore& core_;
    std::unordered_map<EntityId, Slot> slots_;
    EntityId next_id_ = 1;
};

struct NotifyEffect {
    EntityId entity;
};
struct EmitEffect {
    EntityId emitter;
    TypeId event;
    std::shared_ptr<const void> payload;
};
struct GlobalEffect {
    TypeId global;
};
struct DeferEffect {
    Fn<void(App&)> step;
};
struct ReleaseEffect {
    EntityId entity;
};
using Effect = std::variant<NotifyEffect, EmitEffect, GlobalEffect, DeferEffect, ReleaseEffect>;

class AppCore {
public:
    AppCore(std::unique_ptr<Platform> platform, std::unique_ptr<AssetSource> assets);
    AppCore(const AppCore&) = delete;
    ~AppCore();

    // Updates nest; the end of the outermost one delivers the queued effects.
    void begin_update();
    void end_update();
    // Inside an update or while its effects are delivered.
    bool updating() const { return depth_ > 0 || flushing_; }

    void push_notify(EntityId entity);
    void push_emit(EntityId emitter, TypeId event, std::shared_ptr<const void> payload);
    void push_global_notify(TypeId global);
    void push_release(EntityId entity);
    // Queued inside an update; posted to the main loop outside one.
    void defer(Fn<void(App&)> step);

    // Globals. A leased global is being updated.
    bool has_global(TypeId type) const { return globals_.contains(type); }
    AnyBox* find_global(TypeId type, std::string_view name);
    void set_global(TypeId type, std::string_view name, std::unique_ptr<AnyBox> box);
    std::unique_ptr<AnyBox> lease_global(TypeId type, std::string_view name);
    void end_global_lease(TypeId type, std::unique_ptr<AnyBox> box);

    // Asks the terminate hook, then runs the quit duties and ends the main loop; false when the
    // hook cancelled.
    bool quit();
    bool quitting() const { return quitting_; }
    Fn<TerminateAnswer(App&)> terminate_hook;
    Fn<void(App&)> session_end_hook;
    Fn<void(std::vector<std::string>, App&)> open_urls_handler;
    void window_closed();

    App& app() { return *app_; }
    Platform& platform() { return *platform_; }
    const AssetSource& assets() const { return *assets_; }
    const std::shared_ptr<Dispatcher>& dispatcher() const { return dispatcher_; }
    ForegroundExecutor& foreground() { return *foreground_; }
    EntityStore& entities() { return *entities_; }
    Keymap& keymap() { return keymap_; }
    void set_weak_self(std::weak_ptr<AppCore> self) { weak_self_ = std::move(self); }
    const std::weak_ptr<AppCore>& weak_self() const { return weak_self_; }

    // The open windows by id; the active one, when any.
    std::map<std::uint64_t, std::unique_ptr<Window>> windows;
    // Closed windows, destroyed on the main loop's next turn: the event that closed one (its
    // listener's dispatch, the platform's handler below it) may still be running on it.
    std::vector<std::unique_ptr<Window>> closed_windows;
    std::uint64_t next_window_id = 1;
    std::optional<std::uint64_t> active_window;
    std::uint64_t next_focus_id = 1;

    CallbackSet<EntityId, Fn<bool(App&)>> observers;
    CallbackSet<EntityId, Fn<bool(TypeId, const void*, App&)>> subscribers;
    CallbackSet<TypeId, Fn<bool(App&)>> global_observers;
    CallbackSet<EntityId, Fn<bool(AnyBox&, App&)>> release_observers;
    CallbackSet<int, Fn<bool(App&)>> quit_duties;
    CallbackSet<int, Fn<bool(App&)>> window_closed_observers;
    CallbackSet<int, Fn<bool(App&)>> reduce_motion_observers;
    bool last_reduce_motion = false;
    CallbackSet<TypeId, Fn<bool(const Action&, App&)>> action_listeners;

private:
    void push(Effect effect);
    void flush();
    void deliver(Effect& effect);

    struct GlobalSlot {
        std::string_view name;
        std::unique_ptr<AnyBox> box;  // empty while leased
    };

    std::unique_ptr<Platform> platform_;
    std::unique_ptr<AssetSource> assets_;
    std::shared_ptr<Dispatcher> dispatcher_;
    std::unique_ptr<App> app_;
    std::weak_ptr<AppCore> weak_self_;
    Keymap keymap_;
    std::unordered_map<TypeId, GlobalSlot> globals_;
    std::unique_ptr<EntityStore> entities_;
    std::shared_ptr<ForegroundExecutor> foreground_;
    std::deque<Effect> effects_;
    std::unordered_set<EntityId> pending_notifies_;
    int depth_ = 0;
    bool flushing_ = false;
    bool quitting_ = false;
    bool tearing_down_ = false;
};

// Holds an update open for its scope.
class UpdateScope {
public:
    explicit UpdateScope(AppCore& core) : core_(core) { core_.begin_update(); }
    UpdateScope(const UpdateScope&) = delete;
    ~UpdateScope() { core_.end_update(); }

private:
    AppCore& core_;
};

}  // namespace platform::ui::detail
