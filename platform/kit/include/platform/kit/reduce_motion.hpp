#pragma once
// The application-wide reduce-motion flag: animated elements read it and choose shorter or no
// animations; the shell writes it from the preference or the desktop's setting.

#include "platform/ui/app.hpp"

namespace platform::kit {

// Off until set.
bool reduce_motion(ui::App& app);
// A change draws every window again; setting the value it has does nothing.
void set_reduce_motion(ui::App& app, bool on);

}  // namespace platform::kit
