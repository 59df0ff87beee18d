// The title inspector in a window: the placeholder, the groups that come and go with the look,
// out-of-range values, the locked track, the first of two titles, the text area after an undo
// and the sliders' steps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/project_json.hpp"
#include "document/title_spec.hpp"
#include "editor_commands_fixture.hpp"
#include "panel_dump.hpp"
#include "panel_probe.hpp"
#include "platform/kit/init.hpp"
#include "shell/preference_updates.hpp"
#include "shell/preferences.hpp"
#include "vantor_app/editor/commands/history_commands.hpp"
#include "vantor_app/editor/state/panel_colour.hpp"
#include "vantor_app/editor/views/panels/title_inspector.hpp"

namespace vantor_app::editor::panels {
namespace {

namespace doc = document;
using testing::CommandWindow;
using testing::dump_node;
using testing::dump_text;
using testing::jq;
using testing::PanelProbe;
using testing::ProjectBuilder;
using testing::Time;

// The base look of these tests: fields other than text and font keep the spec's defaults, and
// later checks lean on that, such as the size of 96 and the untouched colour.
doc::TitleSpec hello() {
    doc::TitleSpec spec;
    spec.text = "Hello";
    spec.font = "Futura";
    return spec;
}

// Title 7 on V1 (0 to 4 s), title 8 on V2 (4 to 8 s), video clip 9 on V3.
ProjectBuilder titles(doc::TitleSpec first = hello(), doc::TitleSpec second = hello()) {
    // The first argument of clip and add is the track's id, so V1 is track 2, V2 is 3 and V3 is 4;
    // a test that locks V1 therefore locks 2. The two times are the start and the length, as
    // fractions of a second.
    ProjectBuilder b;
    b.clip(2, 7, {0, 1}, {4, 1}).source = doc::TitleSource{doc::write_title_spec(first)};
    b.clip(3, 8, {4, 1}, {4, 1}).source = doc::TitleSource{doc::write_title_spec(second)};
    b.add(4, 9, {0, 1}, {4, 1});
    return b;
}

// Two windows on one app: the fixture's editor holds the project, and the probe draws just the
// inspector from the same state. The fixture must stay declared before the probe, because members
// are built in that order and the probe takes f.w.
struct TitleWindow {
    explicit TitleWindow(const ProjectBuilder& b = titles()) : f(b) {}
    explicit TitleWindow(doc::Project project) : f(std::move(project)) {}
    CommandWindow f;
    PanelProbe probe{f.w, [](EditorCx& cx) { return render_title_inspector(cx); }};

    const base::JsonValue& dump() {
        // Settles first, so that a change made just before is drawn by the time the tree is read.
        probe.window->settle();
        return probe.window->dump();
    }
    bool has(std::string_view id) { return dump_node(dump(), id) != nullptr; }
    void select(std::vector<std::uint64_t> clips) {
        f.select_clips(std::move(clips));
        probe.window->settle();
    }
    // Reads the look from the project and not from the panel, so a test can tell what was saved
    // from what is shown. The clip must be a title: std::get throws for another kind of source.
    doc::TitleSpec stored(std::uint64_t clip) {
        return doc::read_title_spec(
            std::get<doc::TitleSource>(testing::clip_in(f.w, clip).source).fields);
    }
    // Follows the editor's pointer to the text field without a null check, so callers select a
    // title first.
    std::string field_text() {
        return f.w.app().read(f.editor().title_input->input).text();
    }
    // Types at the end of the text area, as the keyboard does.
    void type(std::string_view text) {
        f.w.app().update(f.editor().title_input->input,
                         [&](platform::kit::TextInputState& state, auto& cx) {
                             // The cursor goes to the end before the text is typed, so "Hello" and
                             // "!" give "Hello!" wherever the cursor stood.
                             state.move(platform::kit::Motion::End, false, cx);
                             state.edit([&](platform::kit::TextEditModel& m) { return m.type(text); },
                                        cx);
                         });
        probe.window->settle();
    }
    // The value a slider shows, as its accessibility record gives it.
    double slider_value(std::string_view id) {
        const base::JsonObject* node = dump_node(dump(), id);
        EXPECT_TRUE(node) << id;
        // A missing node or value fails the test but does not stop it: the result is then -1,
        // which no caller expects as a slider's value.
        const std::optional<double> value = node ? find_value(*node) : std::nullopt;
        EXPECT_TRUE(value) << id;
        return value.value_or(-1);
    }
    // Looks at the node itself, then goes depth first through its children and takes the first
    // number found. The slider's id may thus sit on a wrapper while the value belongs to an
    // element inside it.
    static std::optional<double> find_value(const base::JsonObject& node) {
        if (const auto v = platform::ui::dump_accessible_number(&node, "value")) return v;
        if (const base::JsonValue* children = node.find("children"); children && children->as_array())
            for (const base::JsonValue& child : *children->as_array())
                if (const base::JsonObject* o = child.as_object())
                    if (const auto v = find_value(*o)) return v;
        return std::nullopt;
    }
};

TEST(TitleInspector, NothingOrAVideoClipSelectedShowsThePlaceholder) {
    TitleWindow t;
    EXPECT_TRUE(t.has("no-title"));
    // Clip 9 is the video clip, so a selection alone is not enough: the clip has to be a title.
    t.select({9});
    EXPECT_TRUE(t.has("no-title"));
    EXPECT_TRUE(t.has("no-title-action"));
    t.select({7});
    EXPECT_FALSE(t.has("no-title"));
    EXPECT_EQ(dump_text(t.dump(), "title-font-btn"), "Futura");
}

TEST(TitleInspector, TheOutlineAndBoxGroupsFollowTheLookAndABoxColourKeepsItsOpacity) {
    doc::TitleSpec boxed = hello();
    boxed.boxed = true;
    boxed.box_color = {0, 0, 0, 0.4f};
    boxed.outline = 3;
    TitleWindow t(titles(hello(), boxed));
    t.select({7});
    // Absence is checked on the first swatch of a row and presence further down on the seventh, so
    // a row cut short fails too.
    EXPECT_FALSE(t.has("outline-0"));
    EXPECT_FALSE(t.has("box-0"));
    EXPECT_FALSE(t.has("title-box-opacity-7"));
    EXPECT_TRUE(t.has("text-0"));
    t.select({8});
    EXPECT_TRUE(t.has("outline-6"));
    EXPECT_TRUE(t.has("box-6"));
    // The opacity is stored as a share and shown in percent. 0.4f is not exactly 0.4, hence the
    // small tolerance around 40.
    EXPECT_NEAR(t.slider_value("title-box-opacity-8"), 40, 1e-4);
    t.probe.click("box-3");
    const doc::Rgba box = t.stored(8).box_color;
    // The swatch replaces red, green and blue only. The alpha of 0.4 set above must survive, or
    // picking a colour would make the box opaque.
    EXPECT_EQ(box.r, 0.88f);
    EXPECT_EQ(box.g, 0.2f);
    EXPECT_EQ(box.b, 0.17f);
    EXPECT_EQ(box.a, 0.4f);
}

// The recent colours follow the swatches of each colour row; a pick from either puts its
// colour first, and a recent colour that is a swatch's gives the swatch's own values.
TEST(TitleInspector, RecentColoursFollowTheSwatchesAndAPickGoesFirst) {
    using Rgb = std::array<std::uint8_t, 3>;
    TitleWindow t;
    platform::ui::App& app = t.f.w.app();
    shell::Preferences preferences;
    preferences.recent_colors = {Rgb{10, 20, 30}};
    // The stored colour and the store that keeps new picks are in place before a title is
    // selected, so the rows are first drawn with one recent colour.
    shell::install_preferences(std::make_shared<shell::Preferences>(preferences), app);
    shell::install_recent_colours_store(app);
    const auto recent = [&] { return shell::Preferences::global_or_default(app).recent_colors; };
    t.select({7});
    EXPECT_TRUE(t.has("text-recent-0"));
    EXPECT_FALSE(t.has("text-recent-1"));

    t.probe.click("text-3");
    // Swatch 3 is 0.88, 0.2, 0.17; times 255 that is 224.4, 51 and 43.35, kept as the bytes 224,
    // 51, 43. The older colour moves down one place.
    EXPECT_EQ(recent(), (ui::RecentColours{Rgb{224, 51, 43}, Rgb{10, 20, 30}}));
    EXPECT_TRUE(t.has("text-recent-1"));
    t.probe.click("text-recent-1");
    const doc::Rgba own = t.stored(7).color;
    EXPECT_EQ(panels::colour_bytes(own), (Rgb{10, 20, 30}));
    EXPECT_EQ(own.a, 1.0f);
    // Picking a colour already in the list moves it to the front without adding it twice, so the
    // list still has two entries.
    EXPECT_EQ(recent(), (ui::RecentColours{Rgb{10, 20, 30}, Rgb{224, 51, 43}}));
    t.probe.click("text-recent-1");
    // Turning the bytes back into shares would give 224 / 255, about 0.878, and not 0.88. The
    // exact comparison therefore shows that the swatch's values were used.
    EXPECT_EQ(t.stored(7).color, (doc::Rgba{0.88f, 0.2f, 0.17f, 1.0f}));
    EXPECT_EQ(recent(), (ui::RecentColours{Rgb{224, 51, 43}, Rgb{10, 20, 30}}));
}

// A screen reader finds the choices of segments by their headings and the size's value by the
// slider's caption.
TEST(TitleInspector, TheChoicesAndTheSizesValueAreNamed) {
    TitleWindow t;
    t.select({7});
    const struct {
        const char* id;
        const char* role;
        const char* label;
    } cases[] = {
        {"title-align", "radio group", "Alignment"},
        {"title-in", "radio group", "How it comes in"},
        {"title-out", "radio group", "How it goes out"},
        {"title-size-7/value", "button", "Size: 96 px"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const base::JsonObject* node = dump_node(t.dump(), c.id);
        EXPECT_EQ(platform::ui::dump_accessible_text(node, "role"), c.role);
        EXPECT_EQ(platform::ui::dump_accessible_text(node, "label"), c.label);
    }
}

// The look is stored out of range on purpose. Showing it must put each slider at its nearest end,
// and a click must then write a value within the range.
TEST(TitleInspector, OutOfRangeValuesSitAtTheSlidersEndsAndWritesStayInside) {
    doc::TitleSpec wide = hello();
    wide.size = 500;
    wide.tracking = -500;
    wide.outline = 50;
    wide.motion_seconds = 10;
    wide.x = 1.7;
    TitleWindow t(titles(wide));
    t.select({7});
    const struct {
        const char* id;
        double shown;
    } cases[] = {{"title-size-7", 300},    {"title-tracking-7", -200}, {"title-outline-7", 20},
                 {"title-motion-7", 3},    {"title-x-7", 100}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(t.slider_value(c.id), c.shown) << c.id;
    for (const auto& c : cases) {
        const auto bounds = testing::dump_bounds(t.dump(), std::string(c.id) + "/track");
        if (!bounds) continue;
        // The bounds are left, top, width and height, so this presses 2 px in from the left end,
        // halfway down the track.
        t.probe.window->simulate_click(platform::ui::Point{float((*bounds)[0] + 2),
                                                           float((*bounds)[1] + (*bounds)[3] / 2)});
        t.probe.window->settle();
    }
    const doc::TitleSpec after = t.stored(7);
    // The other values are checked against the end they started beyond, such as tracking, stored
    // as -500 and now at least -200. Size is also checked against its lower end, 12, since the
    // click landed near it.
    EXPECT_GE(after.size, 12);
    EXPECT_LE(after.size, 300);
    EXPECT_GE(after.tracking, -200);
    EXPECT_LE(after.outline, 20);
    EXPECT_LE(after.motion_seconds, 3);
}

TEST(TitleInspector, ALockedTrackShowsTheLookAndRefusesEveryChange) {
    ProjectBuilder b = titles();
    // Track 2 is V1, which holds title 7.
    b.lock(2);
    TitleWindow t(b);
    t.select({7});
    EXPECT_EQ(dump_text(t.dump(), "title-font-btn"), "Futura");
    const std::string before = t.f.json();
    t.probe.click("text-3");
    EXPECT_EQ(t.f.toast(), "That track is locked. Unlock it first.");
    // The first toast is cleared so that the same words after the next click can only come from
    // that click.
    t.f.dismiss_toast();
    t.probe.click("title-bold");
    EXPECT_EQ(t.f.toast(), "That track is locked. Unlock it first.");
    // Compares the project as JSON, so a change outside the title's look would show as well.
    EXPECT_EQ(t.f.json(), before);
}

TEST(TitleInspector, TwoTitlesSelectedEditTheFirstOnly) {
    TitleWindow t;
    // "First" means the order of selection: 8 is named first although it starts later and lies on
    // a higher track than 7.
    t.select({8, 7});
    t.probe.click("text-4");
    EXPECT_EQ(t.stored(8).color.b, 0.96f);
    // Title 7 was made from hello(), so its colour must still equal that of a fresh one.
    EXPECT_EQ(t.stored(7).color, hello().color);
    EXPECT_EQ(t.f.steps(), 1u) << "one look step";
}

TEST(TitleInspector, AMistypedKeyCostsTheTitleNothingElse) {
    doc::TitleSpec look = hello();
    look.bold = true;
    look.outline = 2;
    base::JsonObject fields = doc::write_title_spec(look);
    // Puts a string where the size's number belongs. Only that key may fall back to its default,
    // 96; bold and outline differ from the defaults here so that losing them would show.
    fields.insert("size", base::JsonValue(std::string("big")));
    ProjectBuilder b;
    b.clip(2, 10, {0, 1}, {4, 1}).source = doc::TitleSource{std::move(fields)};
    // The project is saved and opened again, so the wrong type passes through the file reader as
    // it would from disk.
    TitleWindow t(testing::saved_and_reopened(b.build()));
    t.select({10});
    EXPECT_EQ(dump_text(t.dump(), "title-font-btn"), "Futura");
    EXPECT_TRUE(t.has("outline-0"));
    EXPECT_DOUBLE_EQ(t.slider_value("title-size-10"), 96);
    // Any edit writes the look back. Switching italic on also marks the title, so the query below
    // can find it without knowing its place in the file.
    t.probe.click("title-italic");
    const auto written = doc::write_project_value(t.f.tab().project());
    ASSERT_TRUE(written);
    EXPECT_EQ(jq(*written, "[.. | objects | select(.italic == true)][0] | [.text, .font, .bold, "
                           ".outline, .size]"),
              R"(["Hello","Futura",true,2,96])");
}

// The field kept "Hello!" after the undo, and typing committed "Hello!?".
TEST(TitleInspector, TypingAfterAnUndoDoesNotBringTheUndoneTextBack) {
    TitleWindow t;
    t.select({7});
    EXPECT_EQ(t.field_text(), "Hello");
    t.type("!");
    EXPECT_EQ(t.stored(7).text, "Hello!");
    t.f.command(on_undo);
    EXPECT_EQ(t.stored(7).text, "Hello");
    // The undo changes the project; the field takes the older text when the panel is drawn again,
    // so the window has to settle before the field is read.
    t.probe.window->settle();
    EXPECT_EQ(t.field_text(), "Hello");
    t.type("?");
    EXPECT_EQ(t.stored(7).text, "Hello?");
    // Another title gets its own field; coming back loads the stored text again.
    t.select({8});
    EXPECT_EQ(t.field_text(), "Hello");
    t.select({7});
    EXPECT_EQ(t.field_text(), "Hello?");
}

// With step 1 the typed 2.3 s became 2.5 s ("On screen for") and 1.3 s became 1 s
// ("Animation length").
TEST(TitleInspector, LengthSlidersTakeEveryTenthTheyShow) {
    TitleWindow t;
    // The key strings below need the kit's bindings: cmd-a selects the old number so that typing
    // replaces it, and enter commits.
    t.f.w.app().bind_keys(platform::kit::key_bindings());
    t.select({7});
    const struct {
        const char* id;
        const char* keys;
    } cases[] = {{"title-duration-7", "cmd-a 2 . 3 enter"}, {"title-motion-7", "cmd-a 1 . 3 enter"}};
    for (const auto& c : cases) {
        // A click on the value, not on the track, opens it for typing.
        t.probe.click(std::string(c.id) + "/value");
        ASSERT_TRUE(t.probe.window->simulate_keystrokes(c.keys)) << c.id;
        t.probe.window->settle();
    }
    // The length is an exact fraction, so 2.3 s must be stored as 23/10 and not as a nearby
    // rounded number.
    EXPECT_EQ(testing::clip_in(t.f.w, 7).duration, (Time{23, 10}));
    EXPECT_DOUBLE_EQ(t.stored(7).motion_seconds, 1.3);
}

}  // namespace
}  // namespace vantor_app::editor::panels
