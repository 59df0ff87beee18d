#pragma once
// A learn guide as the document application hands it to the learn panel: texts with the marks
// of learn_text.hpp, kept unexpanded until shown or searched, the article's blocks, a picture
// and an optional demo.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::ui {
class App;
class Window;
}  // namespace platform::ui

namespace shell::learn {

struct Paragraph {
    std::string text;
};
// The numbered steps of the article.
struct Steps {
    std::vector<std::string> steps;
};
struct Tip {
    std::string text;
};
struct Heading {
    std::string text;
};
using LearnBlock = std::variant<Paragraph, Steps, Tip, Heading>;

// What "Show me" runs; shared between the copies of a guide.
using GuideAction =
    std::shared_ptr<const std::function<void(platform::ui::Window&, platform::ui::App&)>>;

struct LearnGuide {
    std::string id;  // stable; "learned.json" keeps it
    std::string title;
    std::string summary;
    std::optional<std::string> section;  // none for the first, unnamed group
    std::vector<LearnBlock> blocks;
    std::string keywords;                   // English, single spaces
    std::span<const std::uint8_t> picture;  // constant bytes of a JPEG, possibly none
    GuideAction try_it;                     // none: no demo

    // A copy with its own blocks; the picture bytes and the demo stay shared.
    LearnGuide clone() const { return *this; }
};

// The guides without a section first, then each section in the order it first appears, every
// group in list order (copies).
std::vector<LearnGuide> guides_by_section(const std::vector<LearnGuide>& guides);

// The stored texts of a block, steps one by one.
std::vector<std::string_view> block_texts(const LearnBlock& block);

}  // namespace shell::learn
