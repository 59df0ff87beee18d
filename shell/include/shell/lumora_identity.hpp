#pragma once
// Lumora's identity record.

#include "base/app_identity.hpp"

namespace shell {

// "vantor", "Lumora", the bundle id "com.corvale.vantor", the web site, the product token and
// temporary-folder prefix "corvale-vantor", the logo, and the feed address of this build.
const base::AppIdentity& lumora_identity();

}  // namespace shell
