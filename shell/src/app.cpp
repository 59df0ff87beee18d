#include "shell/app.hpp"

#include "base/panic.hpp"

namespace shell {

void set_app(const base::AppIdentity& identity) {
    base::publish_app_identity(identity);
}

const base::AppIdentity& app_identity() {
    const base::AppIdentity* identity = base::published_app_identity();
    if (!identity) base::panic("shell::set_app runs before anything asks for the app");
    return *identity;
}

}  // namespace shell
