#include "shell/lumora_identity.hpp"

#include "updater/update_source.hpp"

namespace shell {
namespace {

// A film frame with a rising light: a rounded square, two perforation rows and a play shape.
constexpr std::string_view kLogo =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1024 1024">)svg"
    R"svg(<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1">)svg"
    R"svg(<stop offset="0" stop-color="#ffb347"/><stop offset="1" stop-color="#e8435a"/></linearGradient></defs>)svg"
    R"svg(<rect x="64" y="64" width="896" height="896" rx="200" fill="url(#g)"/>)svg"
    R"svg(<g fill="#ffffff" fill-opacity="0.85">)svg"
    R"svg(<rect x="160" y="160" width="64" height="96" rx="16"/><rect x="160" y="464" width="64" height="96" rx="16"/>)svg"
    R"svg(<rect x="160" y="768" width="64" height="96" rx="16"/><rect x="800" y="160" width="64" height="96" rx="16"/>)svg"
    R"svg(<rect x="800" y="464" width="64" height="96" rx="16"/><rect x="800" y="768" width="64" height="96" rx="16"/>)svg"
    R"svg(</g><path d="M420 340 L700 512 L420 684 Z" fill="#ffffff"/></svg>)svg";

std::string feed_address() {
    return updater::built_in_feed_address();
}

const base::AppIdentity kLumora{
    .short_id = "vantor",
    .display_name = "Lumora",
    .bundle_id = "com.corvale.vantor",
    .web_site = "https://corvale.com/lumora",
    .product_token = "corvale-vantor",
    .temp_folder_prefix = "corvale-vantor",
    .logo_svg = kLogo,
    .update_text = feed_address,
};

}  // namespace

const base::AppIdentity& lumora_identity() {
    return kLumora;
}

}  // namespace shell
