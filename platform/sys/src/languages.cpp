/*
 * Collects the user's language tags from the locale variables. The variables are read into a plain
 * struct first, so the ordering can run on given values without the environment.
 */
#include "platform/sys/languages.hpp"

#include <cstdlib>
#include <string_view>

namespace platform::sys {
namespace {

// getenv gives null for an unset variable, which must not reach the string constructor.
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

void add_tag(std::vector<std::string>& tags, std::string_view tag) {
    if (!tag.empty()) tags.emplace_back(tag);
}

}  // namespace

LanguageEnvironment read_language_environment() {
    return {variable("LANGUAGE"), variable("LC_ALL"), variable("LC_MESSAGES"), variable("LANG")};
}

std::vector<std::string> preferred_languages(const LanguageEnvironment& environment) {
    std::vector<std::string> tags;
    std::string_view list = environment.language;
    // Runs at least once, and the last entry has no colon after it. "de::en" gives "de", an empty
    // entry that add_tag drops, and "en".
    while (true) {
        const std::size_t colon = list.find(':');
        add_tag(tags, list.substr(0, colon));
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    // Duplicates are kept, so a tag named by several variables appears several times.
    add_tag(tags, environment.lc_all);
    add_tag(tags, environment.lc_messages);
    add_tag(tags, environment.lang);
    return tags;
}

std::vector<std::string> preferred_languages() {
    return preferred_languages(read_language_environment());
}

}  // namespace platform::sys
