#pragma once
// Where this build looks for updates, and the check of one feed.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "updater/feed.hpp"
#include "updater/http_agent.hpp"
#include "updater/update_error.hpp"
#include "updater/update_keys.hpp"

namespace updater {

struct UpdateSource {
    std::string address;
    std::vector<UpdateKey> keys;
    bool allow_local = false;  // the checker always leaves it false
};

// The feed address this build was made with (empty when none; also when not UTF-8).
std::string built_in_feed_address();

// The source of this build: the identity's feed address and the built-in key list. None when
// the address is empty or the key list unreadable; nothing is logged.
std::optional<UpdateSource> make_update_source();
std::optional<UpdateSource> make_update_source(std::string_view address, std::string_view key_list);

// "{product token}/1.2.1 (linux)".
std::string update_user_agent();

// The platform name of this build's "files" entry.
inline constexpr std::string_view kPlatformName = "linux";

// The largest feed body read.
inline constexpr std::size_t kFeedBodyLimit = 65'536;

// Fetches and checks the feed (blocking): the address rule, a GET with "Accept:
// application/json" and "Cache-Control: no-cache", status 200, a body of at most 65,536 bytes,
// then `check_feed`. None when no newer version is offered for this platform.
std::expected<std::optional<AvailableUpdate>, UpdateError> fetch_update_manifest(
    const UpdateSource& source, const HttpAgentOptions& options = {});

}  // namespace updater
