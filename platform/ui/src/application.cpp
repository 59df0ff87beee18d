/*
 * Connects the App handle to the shared core. Subscriptions go into the core's observer sets,
 * Application keeps the core alive, and AsyncApp holds it weakly and checks at each use whether it
 * is still there.
 */
#include "platform/ui/app.hpp"

namespace platform::ui {

Subscription App::on_app_quit(Fn<void(App&)> duty) {
    // The key 0 has to match the one AppCore::quit passes to call. The wrapper gives the void
    // callback the bool result that the set's callbacks return.
    return core_->quit_duties.insert(0, [duty = std::move(duty)](App& app) {
        duty(app);
        return true;
    });
}

Subscription App::observe_reduce_motion(Fn<void(App&)> cb) {
    return core_->reduce_motion_observers.insert(0, [cb = std::move(cb)](App& app) {
        cb(app);
        return true;
    });
}

Subscription App::on_window_closed(Fn<void(App&)> observer) {
    return core_->window_closed_observers.insert(0, [observer = std::move(observer)](App& app) {
        observer(app);
        return true;
    });
}

bool App::dispatch_app_action(const Action& action) {
    // Set by the first listener reached, so the result tells whether one was there, not what it
    // did with the action.
    bool ran = false;
    core_->action_listeners.call(action.type(), [&](auto& listener) {
        ran = true;
        return listener(action, *this);
    });
    return ran;
}

Application::Application(std::unique_ptr<Platform> platform, std::unique_ptr<AssetSource> assets)
    : Application(std::make_shared<detail::AppCore>(std::move(platform), std::move(assets))) {}

// The App base is initialised before owner_, so the core is still in the parameter when it is
// dereferenced.
Application::Application(std::shared_ptr<detail::AppCore> core)
    : App(*core), owner_(std::move(core)) {
    // Gives the core the weak pointer with which defer posts steps outside an update.
    owner_->set_weak_self(owner_);
}

Application::~Application() = default;

void Application::run(Fn<void(App&)> launched) {
    platform().run([this, launched = std::move(launched)] {
        update([&](App& app) { launched(app); });
    });
}

bool AsyncApp::is_released() const { return !live(); }

// A core that is quitting counts as gone, even while it is still alive.
std::shared_ptr<detail::AppCore> AsyncApp::live() const {
    auto core = core_.lock();
    if (!core || core->quitting()) return nullptr;
    return core;
}

}  // namespace platform::ui
