/*
 * Holds the question and button for replacing an existing file, each in seven languages.
 */
#include "vantor_app/ai/ai_tool_texts.hpp"

namespace vantor_app::ai {
namespace {

using enum AiToolText;

constexpr ui::Message rows[]{
    {replace_existing_file,
     {"“{file}” already exists. Replace it?", "„{file}“ ist bereits vorhanden. Ersetzen?",
      "« {file} » existe déjà. Le remplacer ?", "«{file}» ya existe. ¿Reemplazarlo?",
      "„{file}” már létezik. Lecseréli?", "„{file}“ už existuje. Nahradiť?",
      "„{file}” există deja. Îl înlocuiți?"}},
    {replace,
     {"Replace", "Ersetzen", "Remplacer", "Reemplazar", "Csere", "Nahradiť", "Înlocuiește"}},
};
// Stops the build when rows leave the enum's order; a text added after `replace` must also become
// the last key named here.
static_assert(ui::rows_in_key_order(rows, AiToolText::replace));

}  // namespace

constinit const ui::TextCatalog<AiToolText> ai_tool_texts{{"ai_tools", rows}};

}  // namespace vantor_app::ai
