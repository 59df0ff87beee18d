#pragma once
// The user's preferred interface languages, as the system states them.

#include <string>
#include <vector>

namespace platform::sys {

// The locale variables that name languages, as read from the environment (empty when unset).
struct LanguageEnvironment {
    std::string language;     // LANGUAGE: a colon-separated list in order of preference
    std::string lc_all;       // LC_ALL
    std::string lc_messages;  // LC_MESSAGES
    std::string lang;         // LANG
};

LanguageEnvironment read_language_environment();

// The language tags in the user's order: the entries of LANGUAGE, then LC_ALL, LC_MESSAGES and
// LANG; empty entries are left out. Tags are passed on as written ("de_AT.UTF-8", "C").
std::vector<std::string> preferred_languages(const LanguageEnvironment& environment);

// The preferred languages of the running session.
std::vector<std::string> preferred_languages();

}  // namespace platform::sys
