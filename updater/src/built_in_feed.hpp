#pragma once
// The build's configured feed address and key list, unscrambled on each call.

#include <string>

namespace updater::detail {

std::string feed_address_text();
std::string key_list_text();

}  // namespace updater::detail
