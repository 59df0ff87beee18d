/*
 * Ties the configured feed address and key list to one fetch of the feed. fetch_update_manifest
 * checks the address, gets the body with a size limit and leaves its meaning to check_feed, which
 * receives the identity, version and platform of the running program as rules.
 */
#include "updater/update_source.hpp"

#include "base/app_identity.hpp"
#include "built_in_feed.hpp"
#include "updater/address_rule.hpp"

namespace updater {

std::string built_in_feed_address() {
    return detail::feed_address_text();
}

// An empty address and an unusable key list both give nullopt; the parser's message is dropped. A
// source made here never allows local plain HTTP.
std::optional<UpdateSource> make_update_source(std::string_view address,
                                               std::string_view key_list) {
    if (address.empty()) return std::nullopt;
    auto keys = parse_update_keys(key_list);
    if (!keys) return std::nullopt;
    return UpdateSource{std::string(address), std::move(*keys), false};
}

std::optional<UpdateSource> make_update_source() {
    const auto& identity = base::app_identity();
    // Without an update_text function the address is empty, and so there is no source.
    const std::string address = identity.update_text ? identity.update_text() : std::string();
    return make_update_source(address, detail::key_list_text());
}

std::string update_user_agent() {
    return std::string(base::app_identity().product_token) + "/" + std::string(base::kAppVersion) +
           " (" + std::string(kPlatformName) + ")";
}

std::expected<std::optional<AvailableUpdate>, UpdateError> fetch_update_manifest(
    const UpdateSource& source, const HttpAgentOptions& options) {
    const HttpAgent agent(update_user_agent(), source.allow_local, options);
    if (!is_allowed_url(source.allow_local, source.address))
        return std::unexpected(UpdateError::of(UpdateError::Kind::NotHttps));
    const std::string headers[] = {"Accept: application/json", "Cache-Control: no-cache"};
    auto response = agent.get(source.address, headers, kFeedBodyLimit);
    if (!response) return std::unexpected(UpdateError::network(response.error()));
    // The status is tested before the length, so a 404 with an overlong page is still reported as
    // 404.
    if (response->status != 200) return std::unexpected(UpdateError::http_status(response->status));
    if (response->body_cut_short)
        return std::unexpected(UpdateError::network("the answer is longer than 65536 bytes"));
    const FeedRules rules{source.keys, base::app_identity().product_token, source.allow_local,
                          running_version(), kPlatformName};
    return check_feed(response->body, rules);
}

}  // namespace updater
