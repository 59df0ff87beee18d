#pragma once
// The start screen's search over the start tasks, the sizes and templates, and the recent files:
// the hits of each group in matcher order, and the results that replace the page body.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/element.hpp"
#include "platform/ui/window.hpp"
#include "shell/home/start_entries.hpp"

namespace shell::home {

enum class HitKind : std::uint8_t { Task, Template, File };

struct SearchHit {
    std::string title;
    std::string detail;
    std::uint64_t position = 0;  // in the hit's list
    std::uint32_t score = 0;
    HitKind kind = HitKind::Task;
};

// The matching entries, title against title, description and keywords as the other text,
// best first (equal scores in list order).
std::vector<SearchHit> collect_entry_hits(std::span<const StartEntry> entries,
                                          std::string_view query, HitKind kind);
// The matching files, name against name and the folder's path as the other text, best first.
std::vector<SearchHit> collect_file_hits(std::span<const std::filesystem::path> paths,
                                         std::string_view query);

// The lists the results come from: the tasks, the sizes followed by the templates, the files.
struct SearchLists {
    std::vector<StartEntry> tasks;
    std::vector<StartEntry> templates;
    std::vector<std::filesystem::path> files;
};

// Grouped rows "hit<n>", numbered across the groups, under the group headings; the empty
// state "search-none" when nothing matches.
platform::ui::AnyElement search_results(std::string_view query, const SearchLists& lists,
                                        platform::ui::Window& window, platform::ui::App& app);

}  // namespace shell::home
