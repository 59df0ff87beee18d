#pragma once
// The start screen's texts: its frame and pages, the search and the recent files, the welcome
// sheet and the first-run tour, the sample copy's failure, and the learn panel and article.

#include <cstdint>

#include "ui/i18n/catalog.hpp"

namespace shell::home {

enum class StartText : std::uint16_t {
    nav_home,
    nav_templates,
    nav_samples,
    nav_learn,
    nav_settings,
    version_line,  // {version}
    home_title,
    home_subtitle,  // {app}
    search_placeholder,
    search_placeholder_short,
    tasks_heading,
    see_all,
    show_fewer,
    new_heading,
    custom_title,
    custom_any_size,
    recent_heading,
    open_button,
    recent_empty_title,
    recent_empty_text,  // {keys}
    templates_title,
    templates_subtitle,
    templates_empty_text,
    samples_title,
    samples_subtitle,
    learn_title,  // {app}
    learn_subtitle,
    learn_search_placeholder,
    opens_guide,
    group_files,
    nothing_found,
    nothing_found_hint,
    open,
    show_in_folder,
    remove_from_list,
    cannot_open_kind,
    welcome_title,  // {app}
    welcome_subtitle,
    welcome_question,
    welcome_new_title,  // {craft}
    welcome_new_text,
    welcome_pro_title,
    welcome_pro_text,
    welcome_start,
    welcome_skip,
    tour_tasks_text,
    tour_new_title,
    tour_new_text,
    tour_recent_title,
    tour_recent_text,
    tour_search_title,
    tour_search_text,
    sample_copy_failed,  // {error}
    learn_read,
    learn_good_to_know,
    learn_no_match,
    learn_no_match_hint,
    learn_start_here,
    learn_read_count,  // {done} {all}
    learn_all_guides,
    learn_position,  // {n} {all}
    learn_show_me,
    learn_show_me_hint,
    learn_previous,
    learn_next,
};

// The messages with a count.
enum class StartPlural : std::uint8_t {
    learn_min_read,
    learn_steps,
};

// Catalog "start".
using StartTexts = ui::TextCatalog<StartText, StartPlural>;
extern const StartTexts start_texts;

}  // namespace shell::home
