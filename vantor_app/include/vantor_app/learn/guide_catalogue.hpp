#pragma once
// The editor's thirteen learn guides, as `EditorDocumentApp::guides` hands them to the learn
// panel, and the demo each one runs: the sample it opens, how it prepares the editor and the
// coach mark it then shows.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "shell/learn/learn_guide.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/commands/guide_preparation.hpp"

namespace vantor_app::learn {

struct GuideDemo {
    std::string_view sample;  // a sample's id
    editor::GuidePreparation prepare;  // how the editor is readied before the mark
    ui::AppText hint_title;
    ui::AppText hint_text;
    std::string_view target;  // the element the coach mark points at
};

struct GuideRow {
    std::string_view id;
    std::string_view keywords;
    GuideDemo demo;
};

// The guides in catalogue order.
extern const std::array<GuideRow, 13> kGuideRows;

// The thirteen guides, their texts in the interface language of the call and still marked;
// keywords stay English.
std::vector<shell::learn::LearnGuide> learn_guides();

}  // namespace vantor_app::learn
