/*
 * Holds the AI Connect wording in seven languages as one constant table and publishes it as the
 * catalog ai_texts. Callers look a text up by its AiText key, as approval.cpp does with
 * ai_texts(AiText::document), and fill the placeholders afterwards by name with
 * ui::fill_placeholders. For example, and_more with count "3" becomes "and 3 more" in English. The
 * table is checked while compiling and needs no set-up at run time.
 */
#include "shell/ai/ai_texts.hpp"

namespace shell::ai {
namespace {

using enum AiText;

// Each row is a key followed by its texts in a fixed order: English, German, French, Spanish,
// Hungarian, Slovak, Romanian. The order alone tells the languages apart, so a new text must go
// into the same position in its row. Neighbouring string literals are joined by the compiler: a
// long text is split with the space kept at the end of a piece, and a comma left out between two
// languages would merge them and move the later ones forward. Placeholders such as {app}, {client}
// and {prefix} are names used by code and stay untranslated; a sentence may place them wherever
// its grammar wants.
constexpr ui::Message ai_rows[]{
    {title,
     {"AI Connect", "AI Connect", "AI Connect", "AI Connect", "AI Connect", "AI Connect",
      "AI Connect"}},
    {turn_on,
     {"Turn On for This Session", "Für diese Sitzung einschalten", "Activer pour cette session",
      "Activar para esta sesión", "Bekapcsolás erre a munkamenetre", "Zapnúť pre túto reláciu",
      "Activează pentru această sesiune"}},
    {turn_off,
     {"Turn Off AI Connect", "AI Connect ausschalten", "Désactiver AI Connect",
      "Desactivar AI Connect", "AI Connect kikapcsolása", "Vypnúť AI Connect",
      "Dezactivează AI Connect"}},
    {settings,
     {"AI Connect Settings…", "AI Connect-Einstellungen…", "Réglages d’AI Connect…",
      "Ajustes de AI Connect…", "AI Connect beállításai…", "Nastavenia AI Connect…",
      "Setări AI Connect…"}},
    {chip_on,
     {"AI Connect on", "AI Connect an", "AI Connect activé", "AI Connect activado",
      "AI Connect bekapcsolva", "AI Connect zapnutý", "AI Connect activat"}},
    {chip_working,
     {"{client} is working", "{client} arbeitet", "{client} travaille", "{client} está trabajando",
      "{client} dolgozik", "{client} pracuje", "{client} lucrează"}},
    {chip_connected,
     {"{client} connected", "{client} verbunden", "{client} connecté", "{client} conectado",
      "{client} csatlakozott", "{client} pripojený", "{client} conectat"}},
    {chip_tooltip,
     {"AI Connect is on for this session. Click to see who is connected or to turn it off.",
      "AI Connect ist für diese Sitzung an. Klicken Sie, um zu sehen, wer verbunden ist, oder "
      "um es auszuschalten.",
      "AI Connect est activé pour cette session. Cliquez pour voir qui est connecté ou pour le "
      "désactiver.",
      "AI Connect está activado en esta sesión. Haz clic para ver quién está conectado o para "
      "desactivarlo.",
      "Az AI Connect ebben a munkamenetben be van kapcsolva. Kattintson, hogy lássa, ki "
      "csatlakozott, vagy hogy kikapcsolja.",
      "AI Connect je v tejto relácii zapnutý. Kliknite a uvidíte, kto je pripojený, alebo ho "
      "vypnete.",
      "AI Connect este activat în această sesiune. Faceți clic pentru a vedea cine este conectat "
      "sau pentru a-l dezactiva."}},
    {wants_to_do_this,
     {"{client} wants to do this", "{client} möchte Folgendes tun", "{client} veut faire ceci",
      "{client} quiere hacer esto", "{client} ezt szeretné tenni", "{client} chce urobiť toto",
      "{client} vrea să facă asta"}},
    {document,
     {"Document: {name}", "Dokument: {name}", "Document : {name}", "Documento: {name}",
      "Dokumentum: {name}", "Dokument: {name}", "Document: {name}"}},
    {and_more,
     {"and {count} more", "und {count} weitere", "et {count} de plus", "y {count} más",
      "és még {count}", "a ďalšie: {count}", "și încă {count}"}},
    {undo_note,
     {"You can undo this afterwards with Undo.",
      "Sie können das danach mit „Widerrufen“ rückgängig machen.",
      "Vous pourrez l’annuler ensuite avec Annuler.", "Después podrás deshacerlo con Deshacer.",
      "Ezt utána a Visszavonással visszavonhatja.", "Potom to môžete vrátiť príkazom Späť.",
      "Puteți anula apoi cu Anulează."}},
    {dont_allow,
     {"Don’t Allow", "Nicht erlauben", "Ne pas autoriser", "No permitir", "Nem engedélyezem",
      "Nepovoliť", "Nu permite"}},
    {allow_for_session,
     {"Allow for This Session", "Für diese Sitzung erlauben", "Autoriser pour cette session",
      "Permitir en esta sesión", "Engedélyezés erre a munkamenetre", "Povoliť pre túto reláciu",
      "Permite pentru această sesiune"}},
    {allow_once,
     {"Allow Once", "Einmal erlauben", "Autoriser une fois", "Permitir una vez",
      "Engedélyezés egyszer", "Povoliť raz", "Permite o dată"}},
    {page_note,
     {"Let an AI assistant on this computer, such as Claude or Codex, work with {app}. It can "
      "read the documents you have open and make the changes you approve. Every change can be "
      "undone.",
      "Lassen Sie einen KI-Assistenten auf diesem Computer, etwa Claude oder Codex, mit {app} "
      "arbeiten. Er kann Ihre geöffneten Dokumente lesen und die Änderungen vornehmen, die Sie "
      "erlauben. Jede Änderung lässt sich widerrufen.",
      "Laissez un assistant IA de cet ordinateur, comme Claude ou Codex, travailler avec {app}. "
      "Il peut lire les documents ouverts et faire les changements que vous approuvez. Chaque "
      "changement peut être annulé.",
      "Deja que un asistente de IA de este ordenador, como Claude o Codex, trabaje con {app}. "
      "Puede leer los documentos abiertos y hacer los cambios que apruebes. Cada cambio se "
      "puede deshacer.",
      "Engedje, hogy egy MI-asszisztens ezen a számítógépen, például a Claude vagy a Codex, a "
      "{app} alkalmazással dolgozzon. Olvashatja a megnyitott dokumentumokat, és elvégezheti a "
      "jóváhagyott módosításokat. Minden módosítás visszavonható.",
      "Nechajte asistenta AI na tomto počítači, napríklad Claude alebo Codex, pracovať s {app}. "
      "Môže čítať otvorené dokumenty a robiť zmeny, ktoré schválite. Každú zmenu možno vrátiť.",
      "Lăsați un asistent AI de pe acest computer, precum Claude sau Codex, să lucreze cu {app}. "
      "Poate citi documentele deschise și poate face modificările pe care le aprobați. Orice "
      "modificare poate fi anulată."}},
    {on_for_session,
     {"On for this session", "An für diese Sitzung", "Activé pour cette session",
      "Activado en esta sesión", "Bekapcsolva erre a munkamenetre", "Zapnuté pre túto reláciu",
      "Activat pentru această sesiune"}},
    {on_for_session_hint,
     {"Stays on until you turn it off or quit {app}. Turning it off disconnects at once.",
      "Bleibt an, bis Sie es ausschalten oder {app} beenden. Beim Ausschalten wird sofort "
      "getrennt.",
      "Reste activé jusqu’à ce que vous le désactiviez ou quittiez {app}. Le désactiver "
      "déconnecte aussitôt.",
      "Sigue activado hasta que lo desactives o salgas de {app}. Al desactivarlo se desconecta "
      "al instante.",
      "Bekapcsolva marad, amíg ki nem kapcsolja, vagy ki nem lép a(z) {app} alkalmazásból. A "
      "kikapcsolás azonnal bontja a kapcsolatot.",
      "Zostane zapnuté, kým ho nevypnete alebo neukončíte {app}. Vypnutie hneď odpojí.",
      "Rămâne activat până îl dezactivați sau închideți {app}. Dezactivarea deconectează "
      "imediat."}},
    {connected,
     {"Connected: {clients}", "Verbunden: {clients}", "Connecté : {clients}",
      "Conectado: {clients}", "Csatlakozva: {clients}", "Pripojené: {clients}",
      "Conectat: {clients}"}},
    {waiting,
     {"Waiting for an assistant", "Wartet auf einen Assistenten", "En attente d’un assistant",
      "Esperando a un asistente", "Várakozás egy asszisztensre", "Čaká sa na asistenta",
      "Se așteaptă un asistent"}},
    {could_not_start,
     {"AI Connect could not start. Try again, or restart {app}.",
      "AI Connect konnte nicht starten. Versuchen Sie es erneut oder starten Sie {app} neu.",
      "AI Connect n’a pas pu démarrer. Réessayez ou redémarrez {app}.",
      "AI Connect no se pudo iniciar. Vuelve a intentarlo o reinicia {app}.",
      "Az AI Connect nem tudott elindulni. Próbálja újra, vagy indítsa újra a(z) {app} "
      "alkalmazást.",
      "AI Connect sa nepodarilo spustiť. Skúste to znova alebo reštartujte {app}.",
      "AI Connect nu a putut porni. Încercați din nou sau reporniți {app}."}},
    {off, {"Off", "Aus", "Désactivé", "Desactivado", "Kikapcsolva", "Vypnuté", "Dezactivat"}},
    {allowed_without_asking,
     {"Changes are allowed without asking until the end of this session.",
      "Änderungen sind bis zum Ende dieser Sitzung ohne Nachfrage erlaubt.",
      "Les changements sont autorisés sans demander jusqu’à la fin de cette session.",
      "Los cambios se permiten sin preguntar hasta el final de esta sesión.",
      "A módosítások e munkamenet végéig kérdés nélkül engedélyezettek.",
      "Zmeny sú povolené bez pýtania až do konca tejto relácie.",
      "Modificările sunt permise fără întrebare până la sfârșitul acestei sesiuni."}},
    {ask_every_time,
     {"Ask Every Time", "Jedes Mal fragen", "Demander à chaque fois", "Preguntar siempre",
      "Kérdezzen mindig", "Pýtať sa zakaždým", "Întreabă de fiecare dată"}},
    {assistants_here,
     {"Assistants on this computer", "Assistenten auf diesem Computer",
      "Assistants sur cet ordinateur", "Asistentes en este ordenador",
      "Asszisztensek ezen a számítógépen", "Asistenti na tomto počítači",
      "Asistenți pe acest computer"}},
    {assistants_here_hint,
     {"Set Up adds {app} to the assistant. Restart the assistant afterwards.",
      "„Einrichten“ fügt {app} zum Assistenten hinzu. Starten Sie den Assistenten danach neu.",
      "Configurer ajoute {app} à l’assistant. Redémarrez ensuite l’assistant.",
      "Configurar añade {app} al asistente. Después reinicia el asistente.",
      "A Beállítás hozzáadja a(z) {app} alkalmazást az asszisztenshez. Utána indítsa újra az "
      "asszisztenst.",
      "Nastaviť pridá {app} do asistenta. Potom asistenta reštartujte.",
      "Configurează adaugă {app} la asistent. Apoi reporniți asistentul."}},
    {temporary_place,
     {"{app} is running from a build folder or another place that will not last. Install it "
      "with “cmake --install” (into {prefix}) or move the program’s folder to where it will "
      "stay, open it from there, then set up assistants. Their settings name {app} by the full "
      "path of its program.",
      "{app} läuft aus einem Build-Ordner oder von einem anderen Ort, der nicht bleibt. "
      "Installieren Sie es mit „cmake --install“ (nach {prefix}) oder verschieben Sie den "
      "Ordner des Programms an einen Ort, an dem er bleibt, öffnen Sie es von dort und richten "
      "Sie dann Assistenten ein. Deren Einstellungen nennen {app} mit dem vollständigen Pfad "
      "seines Programms.",
      "{app} s’exécute depuis un dossier de compilation ou un autre emplacement qui ne durera "
      "pas. Installez-le avec « cmake --install » (dans {prefix}) ou déplacez le dossier du "
      "programme là où il restera, ouvrez-le depuis là, puis configurez les assistants. Leurs "
      "réglages désignent {app} par le chemin complet de son programme.",
      "{app} se está ejecutando desde una carpeta de compilación u otro lugar que no durará. "
      "Instálalo con «cmake --install» (en {prefix}) o mueve la carpeta del programa a un lugar "
      "donde vaya a quedarse, ábrelo desde allí y luego configura los asistentes. Sus ajustes "
      "nombran {app} por la ruta completa de su programa.",
      "A(z) {app} egy fordítási mappából vagy más, nem tartós helyről fut. Telepítse a "
      "„cmake --install” paranccsal (ide: {prefix}), vagy helyezze a program mappáját olyan "
      "helyre, ahol megmarad, nyissa meg onnan, majd állítsa be az asszisztenseket. Ezek "
      "beállításai a program teljes elérési útjával nevezik meg a(z) {app} alkalmazást.",
      "{app} beží z priečinka zostavenia alebo z iného miesta, ktoré nevydrží. Nainštalujte ho "
      "príkazom „cmake --install“ (do {prefix}) alebo presuňte priečinok programu na miesto, "
      "kde zostane, otvorte ho odtiaľ a potom nastavte asistentov. Ich nastavenia označujú "
      "{app} úplnou cestou k jeho programu.",
      "{app} rulează dintr-un dosar de compilare sau din alt loc care nu va rămâne. "
      "Instalați-l cu „cmake --install” (în {prefix}) sau mutați dosarul programului într-un "
      "loc unde va rămâne, deschideți-l de acolo, apoi configurați asistenții. Setările lor "
      "numesc {app} după calea completă a programului său."}},
    {not_found,
     {"Not found on this computer", "Auf diesem Computer nicht gefunden",
      "Introuvable sur cet ordinateur", "No se encuentra en este ordenador",
      "Nem található ezen a számítógépen", "Na tomto počítači sa nenašiel",
      "Nu a fost găsit pe acest computer"}},
    {not_set_up,
     {"Not set up yet", "Noch nicht eingerichtet", "Pas encore configuré", "Aún no configurado",
      "Még nincs beállítva", "Zatiaľ nenastavené", "Încă neconfigurat"}},
    {set_up,
     {"Set up", "Eingerichtet", "Configuré", "Configurado", "Beállítva", "Nastavené",
      "Configurat"}},
    {other_folder,
     {"Set up for {app} in another folder", "Für {app} in einem anderen Ordner eingerichtet",
      "Configuré pour {app} dans un autre dossier", "Configurado para {app} en otra carpeta",
      "Beállítva egy másik mappában lévő {app} alkalmazáshoz",
      "Nastavené pre {app} v inom priečinku", "Configurat pentru {app} din alt dosar"}},
    {unreadable,
     {"Its settings file could not be read", "Seine Einstellungsdatei konnte nicht gelesen werden",
      "Son fichier de réglages n’a pas pu être lu", "No se pudo leer su archivo de ajustes",
      "A beállításfájlja nem olvasható", "Jeho súbor s nastaveniami sa nepodarilo prečítať",
      "Fișierul său de setări nu a putut fi citit"}},
    {set_up_button,
     {"Set Up", "Einrichten", "Configurer", "Configurar", "Beállítás", "Nastaviť", "Configurează"}},
    {update_button,
     {"Update", "Aktualisieren", "Mettre à jour", "Actualizar", "Frissítés", "Aktualizovať",
      "Actualizează"}},
    {remove_button,
     {"Remove", "Entfernen", "Supprimer", "Quitar", "Eltávolítás", "Odstrániť", "Elimină"}},
    {done,
     {"Done. Restart {assistant} to finish.",
      "Fertig. Starten Sie {assistant} neu, um "
      "abzuschließen.",
      "Terminé. Redémarrez {assistant} pour finir.", "Listo. Reinicia {assistant} para terminar.",
      "Kész. A befejezéshez indítsa újra: {assistant}.",
      "Hotovo. Na dokončenie reštartujte {assistant}.",
      "Gata. Reporniți {assistant} pentru a termina."}},
    {removed,
     {"Removed. Restart {assistant} to finish.",
      "Entfernt. Starten Sie {assistant} neu, um abzuschließen.",
      "Supprimé. Redémarrez {assistant} pour finir.",
      "Quitado. Reinicia {assistant} para terminar.",
      "Eltávolítva. A befejezéshez indítsa újra: {assistant}.",
      "Odstránené. Na dokončenie reštartujte {assistant}.",
      "Eliminat. Reporniți {assistant} pentru a termina."}},
    {not_changed,
     {"The settings of {assistant} could not be changed. They were left as they were.",
      "Die Einstellungen von {assistant} konnten nicht geändert werden. Sie sind unverändert.",
      "Les réglages de {assistant} n’ont pas pu être modifiés. Ils sont restés tels quels.",
      "No se pudieron cambiar los ajustes de {assistant}. Se han dejado como estaban.",
      "A(z) {assistant} beállításai nem módosíthatók. Változatlanok maradtak.",
      "Nastavenia {assistant} sa nepodarilo zmeniť. Zostali tak, ako boli.",
      "Setările {assistant} nu au putut fi modificate. Au rămas cum erau."}},
    {copied, {"Copied", "Kopiert", "Copié", "Copiado", "Másolva", "Skopírované", "Copiat"}},
    {other_assistants,
     {"Other assistants", "Andere Assistenten", "Autres assistants", "Otros asistentes",
      "Más asszisztensek", "Iní asistenti", "Alți asistenți"}},
    {other_assistants_hint,
     {"Copy the settings and paste them into any app that works with MCP servers.",
      "Kopieren Sie die Einstellungen und fügen Sie sie in eine App ein, die mit MCP-Servern "
      "arbeitet.",
      "Copiez les réglages et collez-les dans une app qui fonctionne avec des serveurs MCP.",
      "Copia los ajustes y pégalos en cualquier app que funcione con servidores MCP.",
      "Másolja a beállításokat, és illessze be bármely alkalmazásba, amely MCP-szerverekkel "
      "dolgozik.",
      "Skopírujte nastavenia a vložte ich do ľubovoľnej aplikácie, ktorá pracuje so servermi "
      "MCP.",
      "Copiați setările și lipiți-le în orice aplicație care lucrează cu servere MCP."}},
    {copy_settings,
     {"Copy Settings", "Einstellungen kopieren", "Copier les réglages", "Copiar ajustes",
      "Beállítások másolása", "Kopírovať nastavenia", "Copiază setările"}},
    {claude_desktop,
     {"Claude Desktop", "Claude Desktop", "Claude Desktop", "Claude Desktop", "Claude Desktop",
      "Claude Desktop", "Claude Desktop"}},
    {codex, {"Codex", "Codex", "Codex", "Codex", "Codex", "Codex", "Codex"}},
};
// Stops the build if the check fails for the table, so a misplaced row is found before the program
// runs. The second argument is the key of the last row: a row added after codex needs its own key
// here. A new key therefore belongs at the same place in the enum and in this table. The check is
// given no wording to compare with, so matching texts remain the editor's task:
// assistants_here_hint, for one, quotes the label of set_up_button in each language, and changing
// the label means changing the hint as well.
static_assert(ui::rows_in_key_order(ai_rows, codex));

}  // namespace

// constinit makes the compiler reject any initialiser that would have to run at start-up. The
// catalog is thus ready before the dynamic initialisers of other source files, which may use it
// whatever order they run in. The rows have static storage and live as long as the program, so the
// catalog can refer to them. The name "ai" goes with the rows as the catalog's first member.
constinit const AiTexts ai_texts{{"ai", ai_rows}};

}  // namespace shell::ai
