#include "shell/menus/menu_texts.hpp"

namespace shell {
namespace {

using enum MenuText;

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
    {ai_connect,
     {"AI Connect", "AI Connect", "AI Connect", "AI Connect", "AI Connect", "AI Connect",
      "AI Connect"}},
    {ai_turn_on,
     {"Turn On for This Session", "Für diese Sitzung einschalten", "Activer pour cette session",
      "Activar para esta sesión", "Bekapcsolás erre a munkamenetre", "Zapnúť pre túto reláciu",
      "Activează pentru această sesiune"}},
    {ai_turn_off,
     {"Turn Off AI Connect", "AI Connect ausschalten", "Désactiver AI Connect",
      "Desactivar AI Connect", "AI Connect kikapcsolása", "Vypnúť AI Connect",
      "Dezactivează AI Connect"}},
    {ai_settings,
     {"AI Connect Settings…", "AI Connect-Einstellungen…", "Réglages d’AI Connect…",
      "Ajustes de AI Connect…", "AI Connect beállításai…", "Nastavenia AI Connect…",
      "Setări AI Connect…"}},
};
static_assert(ui::rows_in_key_order(menu_rows, ai_settings));

}  // namespace

constinit const MenuTexts menu_texts{{"menus", menu_rows}};

}  // namespace shell
