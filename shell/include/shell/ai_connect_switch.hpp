#pragma once
// AI Connect as the menus, the bootstrap and the quit duties use it: whether this run has a
// session, whether it is on, turning it on or off and stopping it. The session behind it is an
// application global; main thread.

#include <memory>

#include "platform/ui/app.hpp"

namespace shell {

class AiConnectControl {
  public:
    virtual ~AiConnectControl() = default;
    virtual bool is_on(platform::ui::App& app) const = 0;
    virtual void set_on(bool on, platform::ui::App& app) = 0;
    // Stops the listener (at quit); AI Connect is off afterwards.
    virtual void stop(platform::ui::App& app) = 0;
};

// The application global holding this run's session.
struct AiConnectSession {
    std::shared_ptr<AiConnectControl> control;
};

// A session that only keeps its on/off state, for runs without a listener.
std::shared_ptr<AiConnectControl> switch_only_ai_connect();

bool has_ai_session(platform::ui::App& app);
// False without a session.
bool ai_connect_is_on(platform::ui::App& app);
// Nothing without a session.
void set_ai_connect_on(platform::ui::App& app, bool on);
void stop_ai_connect(platform::ui::App& app);

}  // namespace shell
