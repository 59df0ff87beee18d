#pragma once
// Which learn guides the user has opened: a set of guide ids read once from "learned.json" in
// the data folder and written back whole whenever an id is new. Main thread.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace shell::learn {

using LearnedSet = std::unordered_set<std::string>;

// The ids of a "learned.json" text: an array of strings (repeats collapse), white space
// around its parts; none for anything else.
std::optional<LearnedSet> parse_learned_guides(std::string_view text);

// The file's text: "[", each id on its own line indented by two spaces as a JSON string, in
// ascending byte order, "]"; no final line feed. Only the quote, the backslash and the bytes
// below 0x20 are escaped.
std::string learned_guides_text(const LearnedSet& ids);

class LearnedGuides {
  public:
    // The set, read from the data folder's file on the first call. A damaged file counts as
    // empty, is logged once and is moved to "learned.json.damaged" before the first save.
    const LearnedSet& ids();
    bool contains(std::string_view id) { return ids().contains(std::string(id)); }
    // Adds `id` and, when it is new, saves the whole set; a failed save is logged and the id
    // stays learned for the run. True when the id was new.
    bool learn(std::string_view id);

  private:
    std::optional<LearnedSet> ids_;
    // The damaged file still waiting to be moved aside.
    std::optional<std::filesystem::path> damaged_;
};

}  // namespace shell::learn
