#pragma once
// The pieces the learn panel's list and article are built from: the guide card as a row or a
// tile, the section header, the picture box, the meta line (reading time, steps, read mark),
// the previous and next cards, and the article body with its numbered steps and marked text.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/div.hpp"
#include "platform/ui/element.hpp"
#include "platform/ui/entity.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/window.hpp"
#include "shell/learn/learn_guide.hpp"
#include "ui/theme/colours.hpp"

namespace shell::learn {

class LearnPanel;

// Words of the summary and of every block (each step), a word being a run of characters that
// are not white space; marks count as part of the words they touch.
std::size_t guide_word_count(const LearnGuide& guide);
// The reading time: the words over 160, rounded up, at least 1.
std::uint32_t guide_minutes(const LearnGuide& guide);
std::size_t guide_step_count(const LearnGuide& guide);

struct MetaEntry {
    std::string icon;
    std::string text;
};
// The reading time and, when there are steps, their number.
std::vector<MetaEntry> guide_meta(const LearnGuide& guide);
// The meta entries in a wrapping row; a learned guide adds "Read" in the success colour.
platform::ui::AnyElement guide_meta_row(const std::vector<MetaEntry>& entries, bool learned,
                                        const ::ui::ThemeColours& c);

// The muted box with the picture covering it, or the book icon; the caller sizes it.
platform::ui::Div guide_picture_box(std::shared_ptr<const platform::ui::Image> picture,
                                    const ::ui::ThemeColours& c);

// Makes `element` a focusable button named by the title whose click, Enter or Space opens
// the guide in `panel`; the press itself does not move the focus.
platform::ui::Div make_guide_activatable(platform::ui::Div element, const std::string& guide_id,
                                         const std::string& title,
                                         platform::ui::WeakEntity<LearnPanel> panel,
                                         platform::ui::Window& window, platform::ui::App& app);

// The card in row form: picture (112 × 70, compact 72 × 45), title, summary and meta line.
platform::ui::AnyElement guide_row_card(const LearnGuide& guide,
                                        std::shared_ptr<const platform::ui::Image> picture,
                                        bool learned, bool compact,
                                        platform::ui::WeakEntity<LearnPanel> panel,
                                        platform::ui::Window& window, platform::ui::App& app);

// The card as a tile of the page layout: the picture on top, the guide's number in its
// section (a check mark once read), title, summary and meta line.
platform::ui::AnyElement guide_tile(const LearnGuide& guide,
                                    std::shared_ptr<const platform::ui::Image> picture,
                                    bool learned, std::size_t number,
                                    platform::ui::WeakEntity<LearnPanel> panel,
                                    platform::ui::Window& window, platform::ui::App& app);

platform::ui::AnyElement learn_section_header(std::string title,
                                              std::optional<platform::ui::AnyElement> trailing,
                                              bool first, const ::ui::ThemeColours& c);

enum class NavDirection : std::uint8_t { Previous, Next };
// "learn-previous" or "learn-next": the label with its chevron over the target's title.
platform::ui::AnyElement guide_nav_card(std::string id, std::string label, NavDirection way,
                                        const LearnGuide& target,
                                        platform::ui::WeakEntity<LearnPanel> panel,
                                        platform::ui::Window& window, platform::ui::App& app);

// The text expanded, control names in weight 600 and keystrokes in weight 500 on the
// accent tint, the rest in the enclosing style.
platform::ui::AnyElement guide_text(const std::string& stored, const ::ui::ThemeColours& c);

// One numbered step: the badge, then the text.
platform::ui::AnyElement guide_step(std::size_t number, const std::string& stored,
                                    const ::ui::ThemeColours& c);

// The article body: paragraphs, steps, tips ("Good to know") and headings in block order.
platform::ui::AnyElement article_blocks(const std::vector<LearnBlock>& blocks,
                                        const ::ui::ThemeColours& c);

// Two rings: 2 px in the pressed background inside 4 px in the focus colour.
std::vector<platform::ui::BoxShadow> learn_focus_ring(const ::ui::ThemeColours& c);

}  // namespace shell::learn
