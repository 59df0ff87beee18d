/*
 * Holds the translated texts for the update prompts and publishes them as one catalogue, looked up
 * by UpdateText key.
 */
#include "shell/update/update_texts.hpp"

namespace shell::update {
namespace {

// Each row gives the same text in English, German, French, Spanish, Hungarian, Slovak and
// Romanian, in that order; a string in the wrong place would show up in the wrong language. The
// names in braces are filled in by with_names in updates.cpp and must stay untranslated. Their
// position is free, as in the Hungarian text for available, which puts its own word first.
constexpr ui::Message rows[]{
    {UpdateText::not_configured,
     {"This version doesn’t check for updates.", "Diese Version sucht nicht nach Updates.",
      "Cette version ne recherche pas de mises à jour.", "Esta versión no busca actualizaciones.",
      "Ez a verzió nem keres frissítéseket.", "Táto verzia nevyhľadáva aktualizácie.",
      "Această versiune nu caută actualizări."}},
    {UpdateText::up_to_date,
     {"{app} is up to date", "{app} ist auf dem neuesten Stand", "{app} est à jour",
      "{app} está actualizado", "A(z) {app} naprakész", "{app} je aktuálna",
      "{app} este actualizat"}},
    {UpdateText::up_to_date_detail,
     {"Version {version} is the newest one.", "Version {version} ist die neueste.",
      "La version {version} est la plus récente.", "La versión {version} es la más reciente.",
      "A(z) {version} a legújabb verzió.", "Verzia {version} je najnovšia.",
      "Versiunea {version} este cea mai nouă."}},
    {UpdateText::failed,
     {"Couldn’t check for updates", "Die Suche nach Updates ist fehlgeschlagen",
      "Impossible de rechercher des mises à jour", "No se pudieron buscar actualizaciones",
      "Nem sikerült frissítéseket keresni", "Aktualizácie sa nepodarilo vyhľadať",
      "Nu s-a putut căuta o actualizare"}},
    {UpdateText::failed_detail,
     {"Check your internet connection and try again.",
      "Prüfen Sie Ihre Internetverbindung und versuchen Sie es erneut.",
      "Vérifiez votre connexion Internet et réessayez.",
      "Compruebe su conexión a Internet e inténtelo de nuevo.",
      "Ellenőrizze az internetkapcsolatot, és próbálja újra.",
      "Skontrolujte pripojenie na internet a skúste to znova.",
      "Verificați conexiunea la internet și încercați din nou."}},
    {UpdateText::ok, {"OK", "OK", "OK", "Aceptar", "OK", "OK", "OK"}},
    {UpdateText::available,
     {"{app} {version} is available", "{app} {version} ist verfügbar",
      "{app} {version} est disponible", "{app} {version} está disponible",
      "Elérhető: {app} {version}", "{app} {version} je k dispozícii",
      "{app} {version} este disponibil"}},
};
// Stops the build when the rows don't follow the order of the keys, so a new key needs its row at
// the matching position.
static_assert(ui::rows_in_key_order(rows, UpdateText::last_key));

}  // namespace

// constinit makes the catalogue ready before any dynamic initialisation runs, so other static
// objects can use it.
constinit const ui::TextCatalog<UpdateText> update_texts{{"shell::update", rows}};

}  // namespace shell::update
