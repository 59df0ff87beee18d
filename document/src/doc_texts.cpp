/*
 * Holds the document module's user messages in seven languages and publishes them as the catalogue
 * "doc".
 */
#include "document/doc_texts.hpp"

namespace document {
namespace {

using enum DocText;

// Position alone tells the language: English, German, French, Spanish, Hungarian, Slovak,
// Romanian. A new row must keep that order.
constexpr ui::Message doc_rows[]{
    {commit_refused,
     {"That change would make the project too large to save.",
      "Diese Änderung würde das Projekt zu groß zum Sichern machen.",
      "Cette modification rendrait le projet trop grand pour être enregistré.",
      "Ese cambio haría el proyecto demasiado grande para guardarlo.",
      "Ez a változtatás túl naggyá tenné a projektet a mentéshez.",
      "Táto zmena by spravila projekt príliš veľkým na uloženie.",
      "Această modificare ar face proiectul prea mare pentru salvare."}},
    {transcribed_sequence_gone,
     {"The transcribed sequence is gone, so the captions were not added.",
      "Die transkribierte Sequenz gibt es nicht mehr, daher wurden die Untertitel nicht "
      "hinzugefügt.",
      "La séquence transcrite n’existe plus, les sous-titres n’ont donc pas été ajoutés.",
      "La secuencia transcrita ya no existe, así que no se añadieron los subtítulos.",
      "Az átírt szekvencia már nem létezik, ezért a feliratok nem kerültek be.",
      "Prepísaná sekvencia už neexistuje, preto sa titulky nepridali.",
      "Secvența transcrisă nu mai există, așa că subtitrările nu au fost adăugate."}},
};
// Stops the build when the rows leave the order of their keys; the second argument names the key
// of the last row.
static_assert(ui::rows_in_key_order(doc_rows, transcribed_sequence_gone));

}  // namespace

// constinit rules out run-time initialisation, so other static initialisers can use the catalogue
// whatever their order.
constinit const ui::TextCatalog<DocText> doc_texts{{"doc", doc_rows}};

}  // namespace document
