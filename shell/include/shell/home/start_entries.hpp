#pragma once
// What the document application offers the start screen: start tasks, new-project sizes and
// templates as `StartEntry`, tools in named groups, and the sample projects it carries.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/ui/events.hpp"
#include "platform/ui/fn.hpp"

namespace platform::ui {
class App;
class Window;
}  // namespace platform::ui

namespace shell::home {

// What choosing an entry does.
using StartAction = platform::ui::Shared<void(const platform::ui::ClickEvent&,
                                              platform::ui::Window&, platform::ui::App&)>;

// A start task, a new-project size or a template.
struct StartEntry {
    std::string id;           // in element ids: "task-short", "preset-hd"
    std::string title;        // in the interface language
    std::string description;  // the second line
    std::string keywords;     // searched, not shown
    std::string icon;         // an asset path, "icons/film.svg"
    StartAction action;
};

struct ToolEntry {
    std::string id;
    std::string title;
    std::string description;
    std::string icon;
    StartAction action;
};

struct ToolGroup {
    std::string name;
    std::vector<ToolEntry> tools;
};

// A file that must lie beside a sample project; the bytes are the program's constant data.
struct SampleCompanion {
    std::string name;
    std::span<const std::uint8_t> data;
};

// A sample the start screen copies into the data folder's "samples" and opens.
struct SampleProject {
    std::string id;  // "trip", "coast"
    std::string title;
    std::string description;
    std::string details;    // the card's note line: "Video, 0:06"
    std::string file_name;  // the copy's name (a project's, inside its folder)
    std::span<const std::uint8_t> data;
    std::vector<SampleCompanion> companions;  // empty for a single file
    std::span<const std::uint8_t> thumbnail;  // picture bytes, possibly none
    bool vertical = false;                    // shown whole, not cropped
};

}  // namespace shell::home
