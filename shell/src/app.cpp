/*
 * Forwards the app's identity to base, which holds the one copy.
 */
#include "shell/app.hpp"

namespace shell {

void set_app(const base::AppIdentity& identity) {
    base::publish_app_identity(identity);
}

const base::AppIdentity& app_identity() {
    return base::app_identity();
}

}  // namespace shell
