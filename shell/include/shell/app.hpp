#pragma once
// The shell's names for the published application identity.

#include "base/app_identity.hpp"

namespace shell {

// Publishes the identity; the first call wins and later ones change nothing.
void set_app(const base::AppIdentity& identity);

// The published identity. Asking before `set_app` is a programming error: the program stops
// with "shell::set_app runs before anything asks for the app".
const base::AppIdentity& app_identity();

}  // namespace shell
