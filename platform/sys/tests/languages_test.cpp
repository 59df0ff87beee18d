/*
 * Checks that the preferred languages are gathered from the locale variables in order of
 * precedence, from given values and from the process environment.
 */
#include "platform/sys/languages.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace platform::sys {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(PreferredLanguages, ListsVariablesInPrecedenceOrder) {
    // The first value is a colon-separated list, so "fr_CA:de::en" gives three entries and its
    // empty part is dropped.
    EXPECT_THAT(preferred_languages({"fr_CA:de::en", "sk_SK.UTF-8", "hu_HU", "ro_RO.UTF-8"}),
                ElementsAre("fr_CA", "de", "en", "sk_SK.UTF-8", "hu_HU", "ro_RO.UTF-8"));
    EXPECT_THAT(preferred_languages({"", "", "", "C.UTF-8"}), ElementsAre("C.UTF-8"));
    EXPECT_THAT(preferred_languages({":", "", "", ""}), IsEmpty());
    EXPECT_THAT(preferred_languages(LanguageEnvironment{}), IsEmpty());
}

// All four variables are set or unset, so the host's own locale cannot change the result.
TEST(PreferredLanguages, ReadsTheProcessEnvironment) {
    ::setenv("LANGUAGE", "es:fr", 1);
    ::setenv("LC_ALL", "", 1);
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_THAT(preferred_languages(), ElementsAre("es", "fr", "de_DE.UTF-8"));
}

}  // namespace
}  // namespace platform::sys
