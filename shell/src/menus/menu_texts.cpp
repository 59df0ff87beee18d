/*
 * Holds the menu wording in seven languages as a table built at compile time. Each row ties a
 * MenuText key to its texts, a static_assert checks the order of the rows, and menu_texts is the
 * object that gives the rest of the program access to them.
 */
#include "shell/menus/menu_texts.hpp"

namespace shell {
namespace {

using enum MenuText;

// The position of a text decides its language: English, German, French, Spanish, Hungarian,
// Slovak, Romanian. Two texts swapped within a row still compile. {app} stands where the grammar
// wants the name, first in "{app} beenden" but in the middle of "Kilépés a(z) {app}
// alkalmazásból".
constexpr ui::Message menu_rows[]{
    {about,
     {"About {app}", "Über {app}", "À propos de {app}", "Acerca de {app}", "A(z) {app} névjegye",
      "O aplikácii {app}", "Despre {app}"}},
    {settings,
     {"Settings…", "Einstellungen…", "Réglages…", "Ajustes…", "Beállítások…", "Nastavenia…",
      "Setări…"}},
    {check_updates,
     {"Check for Updates…", "Nach Updates suchen …", "Rechercher des mises à jour…",
      "Buscar actualizaciones…", "Frissítések keresése…", "Vyhľadať aktualizácie…",
      "Căutare actualizări…"}},
    {contact_support,
     {"Contact Support…", "Support kontaktieren …", "Contacter l’assistance…",
      "Contactar con soporte…", "Kapcsolat az ügyfélszolgálattal…", "Kontaktovať podporu…",
      "Contactați asistența…"}},
    {services,
     {"Services", "Dienste", "Services", "Servicios", "Szolgáltatások", "Služby", "Servicii"}},
    {hide,
     {"Hide {app}", "{app} ausblenden", "Masquer {app}", "Ocultar {app}", "A(z) {app} elrejtése",
      "Skryť {app}", "Ascundere {app}"}},
    {hide_others,
     {"Hide Others", "Andere ausblenden", "Masquer les autres", "Ocultar otros",
      "Többi elrejtése", "Skryť ostatné", "Ascundere celelalte"}},
    {show_all,
     {"Show All", "Alle einblenden", "Tout afficher", "Mostrar todo", "Az összes megjelenítése",
      "Zobraziť všetko", "Afișare toate"}},
    {quit,
     {"Quit {app}", "{app} beenden", "Quitter {app}", "Salir de {app}",
      "Kilépés a(z) {app} alkalmazásból", "Ukončiť {app}", "Ieșire din {app}"}},
    {file, {"File", "Ablage", "Fichier", "Archivo", "Fájl", "Súbor", "Fișier"}},
    {close, {"Close", "Schließen", "Fermer", "Cerrar", "Bezárás", "Zavrieť", "Închidere"}},
    {view,
     {"View", "Darstellung", "Présentation", "Visualización", "Nézet", "Zobrazenie",
      "Vizualizare"}},
    {appearance,
     {"Appearance", "Erscheinungsbild", "Apparence", "Apariencia", "Megjelenés", "Vzhľad",
      "Aspect"}},
    {system, {"System", "System", "Système", "Sistema", "Rendszer", "Systém", "Sistem"}},
    {light, {"Light", "Hell", "Clair", "Claro", "Világos", "Svetlý", "Luminos"}},
    {dark, {"Dark", "Dunkel", "Sombre", "Oscuro", "Sötét", "Tmavý", "Întunecat"}},
    {window, {"Window", "Fenster", "Fenêtre", "Ventana", "Ablak", "Okno", "Fereastră"}},
    {minimize,
     {"Minimize", "Minimieren", "Réduire", "Minimizar", "Kis méret", "Minimalizovať",
      "Minimizare"}},
    {zoom, {"Zoom", "Zoomen", "Zoom", "Zoom", "Méretezés", "Zväčšiť okno", "Zoom"}},
};
// Stops the build when a row is out of key order. zoom is passed as the last key, so a key added
// after it has to take its place here.
static_assert(ui::rows_in_key_order(menu_rows, zoom));

}  // namespace

// constinit rejects an initialiser that needs run-time code, so other static initialisers can
// already read the texts.
constinit const MenuTexts menu_texts{{"menus", menu_rows}};

}  // namespace shell
