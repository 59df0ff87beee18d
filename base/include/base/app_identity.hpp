#pragma once
// The application's identity: one constant record, published once at start-up and read by
// every part of the program that shows its name or finds its folders.

#include <string>
#include <string_view>

namespace base {

inline constexpr std::string_view kAppVersion = "1.2.1";

struct AppIdentity {
    std::string_view short_id;            // "vantor": the bridge's server-name slug
    std::string_view display_name;        // "Lumora": titles, menus, every "{app}"
    std::string_view bundle_id;           // reverse DNS; also the data folder's name
    std::string_view web_site;            // the maker's web-site address
    std::string_view product_token;       // product part of User-Agent texts
    std::string_view temp_folder_prefix;  // prefix of temporary download folders
    std::string_view logo_svg;            // the product logo, SVG text
    std::string (*update_text)() = nullptr;
};

// The once-only cell. The first publication stores a reference to `identity`, which must live
// for the rest of the process; later ones change nothing. Any thread.
void publish_app_identity(const AppIdentity& identity);

// The published record, or null before the first publication.
const AppIdentity* published_app_identity();

// The published record. Asking before the first publication is a programming error: the
// program stops with "shell::set_app runs before anything asks for the app".
const AppIdentity& app_identity();

}  // namespace base
