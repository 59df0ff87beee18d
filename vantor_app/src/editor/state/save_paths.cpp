/*
 * Derives project file names and paths: a suggested name from the tab, the chosen path with its
 * extension ensured, and whether that adjustment calls for a question.
 */
#include "vantor_app/editor/state/save_paths.hpp"

#include <algorithm>

#include "ui/i18n/app_texts.hpp"
#include "vantor_app/ai/export_tool.hpp"

namespace vantor_app::editor {

std::string suggested_project_file_name(std::string_view tab_name) {
    return ai::suggested_export_name(tab_name, "vproj", ui::app_texts(ui::AppText::untitled));
}

std::filesystem::path project_file_path(std::filesystem::path chosen) {
    constexpr std::string_view project = ".vproj";
    const std::string extension = chosen.extension().string();
    const auto same_letter = [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b;
    };
    // The comparison ignores ASCII case, so "Film.VPROJ" is kept as typed. Only the path's letters
    // are lowered, so the constant must stay lower case.
    if (std::ranges::equal(extension, project, same_letter)) return chosen;
    return ai::with_export_extension(std::move(chosen), "vproj");
}

bool asks_before_replacing(const std::filesystem::path& chosen,
                           const std::filesystem::path& adjusted) {
    return adjusted != chosen && ai::path_taken(adjusted);
}

}  // namespace vantor_app::editor
