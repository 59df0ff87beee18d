/*
 * Holds the translated texts for opening project files and the title of the demo, one row for each
 * ProjectText key. Other code looks them up by key through project_texts, as
 * DocumentOpenError::message does.
 */
#include "project_texts.hpp"

namespace document::container {
namespace {

using enum ProjectText;

// The texts in a row are told apart by position alone: English, German, French, Spanish,
// Hungarian, Slovak, Romanian. Adjacent literals join into one text, so a sentence split over two
// lines needs its space before the break, and a missing comma would merge two languages and shift
// the ones after them.
constexpr ui::Message rows[]{
    {open_damaged,
     {"The project cannot be opened.", "Das Projekt lässt sich nicht öffnen.",
      "Le projet ne peut pas être ouvert.", "No se puede abrir el proyecto.",
      "A projekt nem nyitható meg.", "Projekt sa nedá otvoriť.", "Proiectul nu poate fi deschis."}},
    {open_newer,
     {"This project was saved by a newer version. Update the app to open it.",
      "Dieses Projekt stammt aus einer neueren Version. Aktualisieren Sie die App, um es zu "
      "öffnen.",
      "Ce projet vient d’une version plus récente. Mettez l’app à jour pour l’ouvrir.",
      "Este proyecto se guardó con una versión más nueva. Actualice la app para abrirlo.",
      "Ezt a projektet újabb verzió mentette. Frissítse az alkalmazást a megnyitáshoz.",
      "Projekt uložila novšia verzia. Aktualizujte aplikáciu, aby ste ho otvorili.",
      "Proiectul a fost salvat de o versiune mai nouă. Actualizați aplicația pentru a-l "
      "deschide."}},
    {open_other_app,
     {"This file belongs to another app.", "Diese Datei gehört zu einer anderen App.",
      "Ce fichier appartient à une autre app.", "Este archivo pertenece a otra app.",
      "Ez a fájl egy másik alkalmazáshoz tartozik.", "Tento súbor patrí inej aplikácii.",
      "Acest fișier aparține altei aplicații."}},
    {open_too_large,
     {"The project is larger than this app can open safely.",
      "Das Projekt ist größer, als diese App sicher öffnen kann.",
      "Le projet est trop grand pour être ouvert en toute sécurité.",
      "El proyecto es más grande de lo que esta app puede abrir con seguridad.",
      "A projekt nagyobb, mint amit az alkalmazás biztonságosan megnyithat.",
      "Projekt je väčší, než aplikácia dokáže bezpečne otvoriť.",
      "Proiectul este mai mare decât poate deschide aplicația în siguranță."}},
    {demo_title,
     {"Aurora Trip", "Polarlichtreise", "Voyage sous l'aurore", "Viaje a la aurora",
      "Sarkifény-túra", "Výlet za polárnou žiarou", "Călătorie spre aurora"}},
};
// A row out of enum order stops the build. When a key is appended to ProjectText, last_key has to
// move to it, as it tells this check where the enum ends.
static_assert(ui::rows_in_key_order(rows, last_key));

}  // namespace

// With constinit the catalog is ready before any dynamic initialisation runs, so other static
// objects can use it.
constinit const ui::TextCatalog<ProjectText> project_texts{{"project_file", rows}};

}  // namespace document::container
