#pragma once
// The folder of timeline files written by other tools (the build setting
// LUMORA_INTERCHANGE_SAMPLES), and the skip of a test that needs it where it is missing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace interchange::test {

inline const std::filesystem::path interchange_samples = LUMORA_INTERCHANGE_SAMPLES;

// Why the samples cannot be read, naming the setting and the folder; "" when they are there.
inline std::string interchange_samples_missing() {
    std::error_code error;
    if (std::filesystem::is_directory(interchange_samples, error)) return "";
    return "no interchange samples at " + interchange_samples.string() +
           ": set LUMORA_INTERCHANGE_SAMPLES to the folder that holds them";
}

}  // namespace interchange::test

// Skips the rest of the test (or ends the helper it stands in, the test going on and reported
// skipped) when the samples are missing.
#define SKIP_WITHOUT_INTERCHANGE_SAMPLES()                                                      \
    do {                                                                                        \
        if (const std::string missing = ::interchange::test::interchange_samples_missing();     \
            !missing.empty())                                                                   \
            GTEST_SKIP() << missing;                                                            \
    } while (false)
