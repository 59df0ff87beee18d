// The right-hand inspector's pictures against their goldens: each workspace and Edit tab with
// a selected clip, in the simple and the advanced mode, light and dark, and two of them at two
// device pixels a point; the Text tab of a boxed, outlined title and the Captions workspace in
// its three speech states.

#include <gtest/gtest.h>

#include "golden_picture.hpp"
#include "panel_probe.hpp"
#include "project_builder.hpp"
#include "document/title_spec.hpp"
#include "document/transcript.hpp"
#include "raster/picture.hpp"
#include "shell/ml/models.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "ui/theme/appearance.hpp"
#include "vantor_app/editor/state/media/look_previews.hpp"
#include "vantor_app/editor/views/panels/colour_look.hpp"
#include "vantor_app/editor/views/panels/inspector.hpp"

namespace vantor_app::editor::panels {
namespace {

using ai::testing::ProjectBuilder;
namespace doc = document;

// A sky-to-grass picture for the look previews.
raster::Picture landscape() {
    // The extents are 64-bit, so the sample count and every index below are computed in 64 bits:
    // 96 * 54 * 4 = 20736 floats, four to a pixel.
    const std::uint64_t w = 96, h = 54;
    std::vector<float> samples(w * h * 4);
    for (std::uint64_t y = 0; y < h; ++y)
        for (std::uint64_t x = 0; x < w; ++x) {
            float* p = &samples[(y * w + x) * 4];
            // Rows 0 to 26 are sky and rows 27 to 53 grass, with a hard edge and no blend between
            // them.
            const float sky = y < h / 2 ? 1.0f : 0.0f;
            // Red also climbs from left to right, so a row isn't flat: in the sky it starts at
            // 0.25 and ends near 0.45 (0.25 + 0.2 * 95 / 96).
            p[0] = sky * 0.25f + (1 - sky) * 0.12f + 0.2f * float(x) / float(w);
            p[1] = sky * 0.45f + (1 - sky) * 0.35f;
            p[2] = sky * 0.8f + (1 - sky) * 0.08f;
            p[3] = 1;
        }
    return *raster::Picture::from_rgba_f32(std::move(samples), w, h, 4);
}

// A video clip with a blur and a basic colour effect, a sound clip, a music track, a marker.
doc::Project inspector_project() {
    // The builder's ids are used as plain numbers from here on: tracks 2, 4 and 5, clips 7 and 8.
    // The table of shots selects the clips by the same numbers, so a change here must be made
    // there too.
    ProjectBuilder b({30, 1}, 2, 2);
    doc::ClipBody& video = b.clip(2, 7, {0, 1}, {8, 1}, "Harbour at dawn");
    doc::ParamMap basic;
    basic["exposure"] = doc::Param::number(0.35);
    basic["saturation"] = doc::Param::number(120);
    doc::ParamMap blur;
    blur["strength"] = doc::Param::number(25);
    // The list order is the order of the effects on the clip: the blur first, the colour effect
    // second. The effect ids 11 and 12 stay clear of the clip ids 7 and 8.
    doc::make_mut(video.effects) = {{11, "blur.gaussian", true, blur},
                                    {12, "color.basic", true, basic}};
    b.clip(4, 8, {0, 1}, {8, 1}, "Voice over");
    b.track(4).name = "Voice";
    b.track(5).name = "Music";
    b.track(5).role = doc::TrackRole::Music;
    // The ducking amount goes into the track's extras as a JSON number under its key, not into a
    // named field as the role does.
    b.track(5).extras.insert("duck_db", base::JsonValue::number(12.0));
    // The marker is at 3 s while the shots put the playhead at 2 s, so the two don't coincide.
    b.marker({3, 1}, "Boat leaves");
    return b.build();
}

// One picture's setup. The tab is the raw inspector byte (0 the clip page, 2 the effects, 3 the
// markers), and the clip is the id to select, which has to exist in inspector_project().
struct Shot {
    const char* name;
    EditorWorkspace workspace;
    std::uint8_t tab;
    std::uint64_t clip;
};

// Six shots in two modes and two appearances give 24 pictures, and the Colour and Audio workspaces
// add one each at double scale, 26 in all. A new row in the table therefore needs at least four
// new goldens.
TEST(InspectorGoldens, WorkspacesAndTabsInBothModesAndAppearances) {
    const Shot shots[] = {{"inspector-clip", EditorWorkspace::Edit, 0, 7},
                          {"inspector-sound-clip", EditorWorkspace::Edit, 0, 8},
                          {"inspector-effects", EditorWorkspace::Edit, 2, 7},
                          {"inspector-markers", EditorWorkspace::Edit, 3, 7},
                          {"inspector-colour", EditorWorkspace::Colour, 0, 7},
                          {"inspector-mixer", EditorWorkspace::Audio, 0, 7}};
    for (const Shot& shot : shots)
        for (const bool advanced : {false, true})
            for (const ui::Appearance appearance : {ui::Appearance::Light, ui::Appearance::Dark}) {
                // Each combination gets a window of its own, so no selection, tab or theme is
                // carried over from the picture before.
                testing::EditorWindow w(shell::RecentFiles{}, true);
                ui::set_appearance(appearance, w.app());
                ui::set_advanced_mode(advanced, w.app());
                w.open(inspector_project());
                // The editor's state is set before the probe is made, since the probe draws the
                // inspector from whatever the editor holds then.
                w.run([&](EditorCx& cx) {
                    cx.editor.workspace = shot.workspace;
                    // Drawing the inspector in the simple mode turns tab 3 back to 0, so the
                    // "inspector-markers-simple" pictures show the clip page and only the advanced
                    // ones show the marker list.
                    cx.editor.inspector_tab = shot.tab;
                    OpenDocument& tab = *cx.editor.active_document();
                    tab.edits.selection.clips = {shot.clip};
                    // At 2 s the playhead is inside both clips, which start at 0.
                    tab.playhead = {2, 1};
                    // The picture is stored under media id 100, the item the builder puts in the
                    // project. The look previews then have a fixed source, and the goldens don't
                    // depend on reading a media file.
                    store_media_picture(tab, 100,
                                        std::make_shared<const raster::Picture>(landscape()));
                });
                // The size is in points and is part of every golden: another width or height would
                // change all the pictures.
                testing::PanelProbe probe(w, [](EditorCx& cx) { return render_inspector(cx); },
                                          {320, 1100});
                // The name is built as shot, mode, appearance, for example
                // "inspector-colour-advanced-dark", and it picks the golden to compare with.
                const std::string name = std::string(shot.name) +
                                         (advanced ? "-advanced" : "-simple") +
                                         (appearance == ui::Appearance::Dark ? "-dark" : "-light");
                vantor_app::testing::expect_golden(*probe.window, name);
                // Only the advanced, dark Colour and Audio pictures are compared again at scale 2.
                // The same probe window is used, so both scales show the same state.
                if (advanced && appearance == ui::Appearance::Dark &&
                    (shot.workspace == EditorWorkspace::Colour ||
                     shot.workspace == EditorWorkspace::Audio))
                    vantor_app::testing::expect_golden(*probe.window, name + "@2x", 2);
            }
}

// A boxed, outlined title (clip 7), forty transcribed words with two selected, three captions.
doc::Project text_project() {
    ProjectBuilder b({30, 1}, 2, 2);
    doc::TitleSpec title;
    // The line break gives the title two lines, so the text field is pictured with more than one.
    title.text = "Summer in the hills\nA film by Ana";
    title.font = "Avenir Next";
    title.bold = true;
    title.boxed = true;
    title.box_color = {0.23f, 0.51f, 0.96f, 0.6f};
    title.outline = 4;
    title.outline_color = {0, 0, 0, 1};
    title.enter = doc::TitleMotion::Rise;
    title.exit = doc::TitleMotion::Fade;
    // The title is written out as a spec and replaces the clip's source, which makes clip 7 a
    // title clip. Its id matches the one the test selects.
    b.clip(2, 7, {0, 1}, {4, 1}, "Summer in the hills").source =
        doc::TitleSource{doc::write_title_spec(title)};
    const char* said[] = {"We", "left", "before", "the", "sun", "came", "up,", "and", "the",
                          "valley", "was", "still", "blue."};
    doc::Transcript transcript;
    // Words start every 0.4 s and last 0.3 s, leaving gaps of 0.1 s. The thirteen words repeat
    // through i % 13, so word 39 is "We" again, from 15.6 s to 15.9 s.
    for (std::size_t i = 0; i < 40; ++i)
        transcript.words.push_back({0.4 * double(i), 0.4 * double(i) + 0.3, said[i % 13]});
    doc::write_transcript(transcript, b.sequence());
    // The captions touch without overlapping: each one ends at the second where the next begins.
    b.sequence().captions = doc::captions_to_shared_list(
        {{{0, 1}, {2, 1}, "We left before the sun came up,", std::nullopt},
         {{2, 1}, {4, 1}, "and the valley was still blue.", std::nullopt},
         {{4, 1}, {6, 1}, "Nobody said a word.", std::nullopt}});
    return b.build();
}

// Six shots, two of them also at double scale, make eight goldens. The mode isn't set here, so the
// pictures use the one a new window starts with.
TEST(InspectorGoldens, TheTextTabAndTheCaptionsPanelInTheirStates) {
    enum class Speech { Idle, Downloading, Listening };
    const struct {
        const char* name;
        EditorWorkspace workspace;
        Speech speech;
        ui::Appearance appearance;
        bool twice;
    } shots[] = {
        {"inspector-title-light", EditorWorkspace::Edit, Speech::Idle, ui::Appearance::Light, false},
        {"inspector-title-dark", EditorWorkspace::Edit, Speech::Idle, ui::Appearance::Dark, true},
        {"inspector-captions-light", EditorWorkspace::Captions, Speech::Idle,
         ui::Appearance::Light, false},
        {"inspector-captions-dark", EditorWorkspace::Captions, Speech::Idle, ui::Appearance::Dark,
         true},
        {"inspector-captions-listening-light", EditorWorkspace::Captions, Speech::Listening,
         ui::Appearance::Light, false},
        {"inspector-captions-downloading-dark", EditorWorkspace::Captions, Speech::Downloading,
         ui::Appearance::Dark, false},
    };
    for (const auto& shot : shots) {
        testing::EditorWindow w(shell::RecentFiles{}, true);
        ui::set_appearance(shot.appearance, w.app());
        w.open(text_project());
        // The download is only a state planted in the app's table of models. Nothing is fetched,
        // so the pictured progress can't move between runs.
        if (shot.speech == Speech::Downloading)
            shell::ml::models_global(w.app()).downloads["speech-base"] = {
                shell::ml::DownloadState::Kind::Running, 0.37f, {}};
        w.run([&](EditorCx& cx) {
            cx.editor.workspace = shot.workspace;
            // Tab 1 is the Text tab. It is set for the Captions shots as well, where the workspace
            // chooses the page.
            cx.editor.inspector_tab = 1;
            OpenDocument& tab = *cx.editor.active_document();
            tab.edits.selection.clips = {7};
            // The playhead is at 2.1 s: inside the second caption (2 s to 4 s) and inside word 5,
            // "came", which runs from 2.0 s to 2.3 s.
            tab.playhead = {21, 10};
            // Both ends of the pair are included, so the selected words are 1 and 2, "left" and
            // "before".
            cx.editor.transcript_word_selection = std::pair(1, 2);
            // The job carries the id of the open document, which ties it to this tab. Like the
            // download it is only planted, and no speech is transcribed.
            if (shot.speech == Speech::Listening)
                cx.editor.transcription =
                    TranscriptionJob{1, "speech-base", 0, 1, tab.document_id, 0.64f};
        });
        testing::PanelProbe probe(w, [](EditorCx& cx) { return render_inspector(cx); },
                                  {320, 1100});
        vantor_app::testing::expect_golden(*probe.window, shot.name);
        if (shot.twice)
            vantor_app::testing::expect_golden(*probe.window, std::string(shot.name) + "@2x", 2);
    }
}

}  // namespace
}  // namespace vantor_app::editor::panels
