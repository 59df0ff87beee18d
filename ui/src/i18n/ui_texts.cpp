/*
 * Holds the shared words and the components' own texts as two constant tables and wraps each in a
 * catalog. A lookup uses the key's number as the row position and the language's number as the
 * column, so both orders carry meaning. A row in the wrong place would show another message's
 * text; the assertion after each table stops the build when that happens.
 */
#include "ui/i18n/ui_texts.hpp"

namespace ui {
namespace {

using enum CommonText;

// Texts stand in the order en, de, fr, es, hu, sk, ro. A row with fewer than seven still compiles
// and leaves the last ones empty, because the assertion below looks at keys only.
constexpr Message common_rows[]{
    {ok, {"OK", "OK", "OK", "Aceptar", "OK", "OK", "OK"}},
    {cancel, {"Cancel", "Abbrechen", "Annuler", "Cancelar", "Mégse", "Zrušiť", "Anulare"}},
    {close, {"Close", "Schließen", "Fermer", "Cerrar", "Bezárás", "Zavrieť", "Închidere"}},
    {menu, {"Menu", "Menü", "Menu", "Menú", "Menü", "Ponuka", "Meniu"}},
};
// The key named here must be the last enumerator. `menu` is number 3, so the table needs 4 rows; a
// key added after it needs its own row and takes its place here.
static_assert(rows_in_key_order(common_rows, menu));

// Names in braces must be the same in every language, since fill_placeholders matches them letter
// for letter. Their position and the words around them are free, as in the Hungarian
// "{current}/{total}".
constexpr Message ui_rows[]{
    {UiText::tour_step_counter,
     {"Step {current} of {total}", "Schritt {current} von {total}", "Étape {current} sur {total}",
      "Paso {current} de {total}", "Lépés: {current}/{total}", "Krok {current} z {total}",
      "Pasul {current} din {total}"}},
    {UiText::tour_next, {"Next", "Weiter", "Suivant", "Siguiente", "Tovább", "Ďalej", "Înainte"}},
    {UiText::tour_back, {"Back", "Zurück", "Retour", "Atrás", "Vissza", "Späť", "Înapoi"}},
    {UiText::done, {"Done", "Fertig", "Terminé", "Listo", "Kész", "Hotovo", "Gata"}},
    {UiText::skip_tour,
     {"Skip tour", "Tour überspringen", "Passer la visite", "Saltar el recorrido",
      "Bemutató kihagyása", "Preskočiť prehliadku", "Sari peste tur"}},
    {UiText::also_called,
     {"Also called: {name}", "Auch genannt: {name}", "Aussi appelé : {name}",
      "También llamado: {name}", "Más néven: {name}", "Nazýva sa aj: {name}", "Numit și: {name}"}},
    {UiText::dismiss,
     {"Dismiss", "Schließen", "Ignorer", "Descartar", "Elvetés", "Zavrieť", "Închide"}},
    {UiText::reset,
     {"Reset", "Zurücksetzen", "Réinitialiser", "Restablecer", "Visszaállítás", "Obnoviť",
      "Resetează"}},
    {UiText::not_saved,
     {"Not saved", "Nicht gespeichert", "Non enregistré", "Sin guardar", "Nincs mentve",
      "Neuložené", "Nesalvat"}},
    {UiText::close_tab,
     {"Close tab", "Tab schließen", "Fermer l'onglet", "Cerrar pestaña", "Lap bezárása",
      "Zavrieť kartu", "Închide fila"}},
    {UiText::close_guide,
     {"Close the guide", "Anleitung schließen", "Fermer le guide", "Cerrar la guía",
      "Útmutató bezárása", "Zavrieť sprievodcu", "Închide ghidul"}},
    {UiText::typed_number_hint,
     {"Type a number, or a sum such as 12+4 or 50%.",
      "Zahl eingeben oder rechnen, etwa 12+4 oder 50%.",
      "Tapez un nombre ou un calcul, comme 12+4 ou 50%.",
      "Escribe un número o una cuenta, como 12+4 o 50%.",
      "Írjon be egy számot vagy műveletet, például 12+4 vagy 50%.",
      "Zadajte číslo alebo výpočet, napríklad 12+4 alebo 50%.",
      "Scrie un număr sau un calcul, de exemplu 12+4 sau 50%."}},
    {UiText::more, {"More", "Mehr", "Plus", "Más", "Továbbiak", "Viac", "Mai multe"}},
    {UiText::minimize_window,
     {"Minimize", "Minimieren", "Réduire", "Minimizar", "Kis méret", "Minimalizovať", "Minimizează"}},
    {UiText::maximize_window,
     {"Maximize", "Maximieren", "Agrandir", "Maximizar", "Teljes méret", "Maximalizovať",
      "Maximizează"}},
    {UiText::restore_window,
     {"Restore", "Wiederherstellen", "Restaurer", "Restaurar", "Előző méret", "Pôvodná veľkosť",
      "Restabilește"}},
};
// `restore_window` is number 15, so exactly 16 rows must be present.
static_assert(rows_in_key_order(ui_rows, UiText::restore_window));

}  // namespace

// Both catalogs are initialized at compile time, so code that runs during static initialization
// can already use them. They only view the tables above, which last as long as the program.
constinit const CommonTexts common_texts{CatalogData{"common", common_rows}};
constinit const UiTexts ui_texts{CatalogData{"ui", ui_rows}};

}  // namespace ui
