#pragma once
// AsyncApp: a weak handle to the application that a task holds across its suspensions. Using
// it fails with "app released" once the application is gone or quitting.

#include <memory>
#include <type_traits>

#include "platform/ui/error.hpp"
#include "platform/ui/executor.hpp"

namespace platform::ui {

class App;
template <class T>
class WeakEntity;
namespace detail {
class AppCore;
}

class AsyncApp {
public:
    AsyncApp(std::weak_ptr<detail::AppCore> core, std::shared_ptr<Dispatcher> dispatcher)
        : core_(std::move(core)), dispatcher_(std::move(dispatcher)) {}

    bool is_released() const;

    // Runs f(App&) as an update.
    template <class F>
    auto update(F&& f) const {
        using R = std::invoke_result_t<F, App&>;
        auto core = live();
        if (!core) return Result<R>(std::unexpected(UiError::AppReleased));
        if constexpr (std::is_void_v<R>) {
            run_update(*core, std::forward<F>(f));
            return Result<R>();
        } else {
            return Result<R>(run_update(*core, std::forward<F>(f)));
        }
    }

    // Runs f(T&, Context<T>&) as an update of the entity; "app released" or "entity released"
    // when either is gone.
    template <class T, class F>
    auto update_entity(const WeakEntity<T>& entity, F&& f) const {
        auto result = update([&](App& app) { return entity.update(app, std::forward<F>(f)); });
        using Inner = typename decltype(result)::value_type;
        if (!result) return Inner(std::unexpected(result.error()));
        return std::move(*result);
    }

    Timer timer(Duration delay) const { return Timer(dispatcher_, delay); }
    BackgroundExecutor background_executor() const { return BackgroundExecutor(dispatcher_); }

private:
    std::shared_ptr<detail::AppCore> live() const;
    template <class F>
    static auto run_update(detail::AppCore& core, F&& f);

    std::weak_ptr<detail::AppCore> core_;
    std::shared_ptr<Dispatcher> dispatcher_;
};

}  // namespace platform::ui
