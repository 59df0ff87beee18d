/*
 * Holds one constant identity record for the application and hands it out by reference.
 */
#include "shell/lumora_identity.hpp"

#include "ui/theme/brand_logo.hpp"
#include "updater/update_source.hpp"

namespace shell {
namespace {

std::string feed_address() {
    return updater::built_in_feed_address();
}

// `update_text` holds the function itself, so the feed address is worked out when it is called,
// not when this record is built.
const base::AppIdentity kLumora{
    .short_id = "vantor",
    .display_name = "Lumora",
    .bundle_id = "com.corvale.vantor",
    .web_site = "https://corvale.com/lumora",
    .product_token = "corvale-vantor",
    .temp_folder_prefix = "corvale-vantor",
    .logo_svg = ui::logo::product_logo_svg(),
    .update_text = feed_address,
};

}  // namespace

const base::AppIdentity& lumora_identity() {
    return kLumora;
}

}  // namespace shell
