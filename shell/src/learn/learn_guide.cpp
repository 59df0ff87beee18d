/*
 * Puts guides into display order and gives the texts of a block in one common form, so that word
 * counting and search needn't know the kinds of block.
 */
#include "shell/learn/learn_guide.hpp"

#include <algorithm>
#include <string_view>

#include "base/overload.hpp"

namespace shell::learn {

// Guides without a section come first, then sections in order of first appearance; within each,
// the given order stays. Sections B, none, A, B become none, B, B, A.
std::vector<LearnGuide> guides_by_section(const std::vector<LearnGuide>& guides) {
    std::vector<std::optional<std::string>> sections{std::nullopt};
    for (const LearnGuide& guide : guides) {
        if (std::find(sections.begin(), sections.end(), guide.section) == sections.end())
            sections.push_back(guide.section);
    }
    std::vector<LearnGuide> ordered;
    ordered.reserve(guides.size());
    for (const std::optional<std::string>& section : sections) {
        for (const LearnGuide& guide : guides) {
            if (guide.section == section) ordered.push_back(guide.clone());
        }
    }
    return ordered;
}

// The views point into `block`, which must outlive them.
std::vector<std::string_view> block_texts(const LearnBlock& block) {
    return std::visit(base::Overload{
                          [](const Steps& s) {
                              return std::vector<std::string_view>(s.steps.begin(), s.steps.end());
                          },
                          [](const auto& b) { return std::vector<std::string_view>{b.text}; },
                      },
                      block);
}

}  // namespace shell::learn
