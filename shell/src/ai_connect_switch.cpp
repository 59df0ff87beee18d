/*
 * Routes questions about AI Connect to the control stored in the app's AiConnectSession global.
 * Without a session or control the feature reads as off, and switching or stopping it does
 * nothing.
 */
#include "shell/ai_connect_switch.hpp"

namespace shell {
namespace {

// A control that only remembers the switch and starts nothing, so stop is the same as turning it
// off.
class SwitchOnly final : public AiConnectControl {
  public:
    bool is_on(platform::ui::App&) const override { return on_; }
    void set_on(bool on, platform::ui::App&) override { on_ = on; }
    void stop(platform::ui::App&) override { on_ = false; }

  private:
    bool on_ = false;
};

// The pointer is borrowed from the session, which keeps ownership.
AiConnectControl* control(platform::ui::App& app) {
    const AiConnectSession* session = app.try_global<AiConnectSession>();
    return session ? session->control.get() : nullptr;
}

}  // namespace

std::shared_ptr<AiConnectControl> switch_only_ai_connect() { return std::make_shared<SwitchOnly>(); }

bool has_ai_session(platform::ui::App& app) { return control(app) != nullptr; }

bool ai_connect_is_on(platform::ui::App& app) {
    AiConnectControl* c = control(app);
    return c && c->is_on(app);
}

void set_ai_connect_on(platform::ui::App& app, bool on) {
    if (AiConnectControl* c = control(app)) c->set_on(on, app);
}

void stop_ai_connect(platform::ui::App& app) {
    if (AiConnectControl* c = control(app)) c->stop(app);
}

}  // namespace shell
