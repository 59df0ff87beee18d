#pragma once
// The models folder's clean-up at start: each program of the family publishes the versions its
// catalogue names, and removes only versions that no recent list names, half-done downloads
// and the lists of programs that have not run for long. Every failure is ignored.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "ml/models/catalogue.hpp"

namespace ml::models {

// The list file's name in ".catalogues": the bundle id with every byte other than A-Z, a-z,
// 0-9, "-" and "." replaced by "_", then ".txt" ("a.b c/d" gives "a.b_c_d.txt").
std::string catalogue_list_name(std::string_view bundle_id);

// One "name/version\n" line per model, in catalogue order.
std::string catalogue_list_text(const Catalogue& catalogue);

// Rewrites this program's list (atomically: another program reading it sees the old or the
// new list whole), drops lists older than 120 days and partial downloads older than a day, and
// removes from each catalogue model's folder every entry that no list names. Times in the
// future or that cannot be read count as young. Links are removed, never followed.
void clean_models_folder(const std::filesystem::path& folder, std::string_view bundle_id,
                         const Catalogue& catalogue, std::chrono::system_clock::time_point now);

// The same with the built-in catalogue and the clock.
void clean_models_folder(const std::filesystem::path& folder, std::string_view bundle_id);

}  // namespace ml::models
