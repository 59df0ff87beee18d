/*
 * Turns tool calls into change requests and checks what the user would be asked to allow: the
 * summary, the preview and the document's name, or the message that goes back when the arguments
 * are refused. Nothing is applied here: call only prepares a change, so one project can serve many
 * calls in a row. A large table covers the wording and the limits of each tool, run under several
 * desktop locales, and the tests after it take the cases that need built-up input, other encoders
 * or another language.
 */
#include <gtest/gtest.h>

#include "ai_test_editor.hpp"
#include "ai_tool_calls.hpp"
#include "base/json_write.hpp"
#include "base/testing/desktop_locale.hpp"
#include "document/text_length.hpp"
#include "project_builder.hpp"
#include "ui/i18n/language.hpp"

namespace vantor_app::ai {
namespace {

using namespace testing;
using base::Time;

// V1 (2): "Intro" 0-4 s and "Walk" 4-10 s; A1 (5): "Talk" 4-10 s linked to Walk; V2 (3) locked
// with "Logo" 0-2 s. Playhead 7.5 s, document "Trip".
struct ChangeRequests : ::testing::Test {
    ChangeRequests() {
        ProjectBuilder builder;
        builder.clip(2, 10, Time{0, 1}, Time{4, 1}, "Intro");
        builder.clip(2, 11, Time{4, 1}, Time{6, 1}, "Walk", 7);
        builder.clip(5, 12, Time{4, 1}, Time{6, 1}, "Talk", 7);
        builder.clip(3, 13, Time{0, 1}, Time{2, 1}, "Logo");
        // Locked after Logo is placed. Logo's end at 2 s must then not be offered as a cut.
        builder.lock(3);
        document = linked.editor.open(builder.build(), "Trip");
        linked.editor.set_playhead(document, Time{15, 2});
        ui::set_ui_language(ui::UiLanguage::en);
    }
    // Puts English back after the German test, as the other tests compare English summaries.
    ~ChangeRequests() override { ui::set_ui_language(ui::UiLanguage::en); }

    LinkedEditor linked;
    document::edit::DocumentId document = 0;
};

struct RequestCase {
    std::string_view tool;
    std::string args;
    // The summary, or the refusal's message.
    std::string text;
    // Decides which half of the outcome is checked: the failure's message when set, the pending
    // change's summary when not.
    bool refused = false;
};

// Counts copies of s, not bytes: 60001 copies of a two-byte character are 60001 characters but
// 120002 bytes.
std::string repeat(std::string_view s, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

// Kind and preset names must match exactly: dissolve is accepted, Crossfade and cross_fade are
// not, nor is YouTube_1080p. A title's summary takes its first line, so text that opens with a
// line break shows an empty name, while text of nothing but white space is refused.
TEST_F(ChangeRequests, SummariesAndRefusals) {
    // Longer than the 200 characters of a marker's name that are kept; the name is cut, not
    // refused.
    const std::string a250 = repeat("a", 250);
    // A raw string, so each \n stays a JSON escape for the parser to turn into a line break.
    const std::string srt1 = R"(1\n00:00:01,000 --> 00:00:02,000\nHello\n\n)";
    // Times are shown in whole seconds, rounded down: 61.5 gives 1:01. A split must fall strictly
    // inside the named clip: for Walk, 4 and 10 are refused and 4.001 passes. With no clip named
    // this isn't checked, so 172800 passes. Limits include their end values, such as 64 tracks and
    // 12 dB. Deleting Walk counts 2 clips because Talk is linked to it. A cut is looked for within
    // 2 s: from 12 s Walk's end at 10 s is found, from 12.5 s it isn't. Intro's start at 0 s
    // counts as a cut too.
    const RequestCase cases[] = {
        {"add_marker", R"({"name":"   "})", "Give the marker a name.", true},
        {"add_marker", R"({"name":" Beat ","at":61.5})", "Add the marker “Beat” at 1:01"},
        {"add_marker", R"({"name":"Beat"})", "Add the marker “Beat” at 0:07"},
        {"add_marker", R"({"name":")" + a250 + R"("})",
         "Add the marker “" + repeat("a", 200) + "” at 0:07"},
        {"add_marker", R"({"name":"x","at":-1})", "Times are seconds from 0.", true},
        {"split_clip", R"({"at":4,"clip":11})", "The time is not inside that clip.", true},
        {"split_clip", R"({"at":10,"clip":11})", "The time is not inside that clip.", true},
        {"split_clip", R"({"at":4.001,"clip":11})", "Split at 0:04"},
        {"split_clip", R"({"at":172800})", "Split at 48:00:00"},
        {"split_clip", R"({"at":1,"clip":99})", "No clip has that id; call list_clips.", true},
        {"trim_clip", R"({"clip":11,"start":5,"end":5})", "end must come after start.", true},
        {"trim_clip", R"({"clip":11})", "Give a new start, a new end, or both.", true},
        {"trim_clip", R"({"clip":11,"start":-2})", "Times are seconds from 0.", true},
        {"trim_clip", R"({"clip":11,"end":8})", "Trim “Walk” to 0:04 to 0:08"},
        {"trim_clip", R"({"clip":11,"start":5})", "Trim “Walk” to 0:05 to 0:10"},
        {"move_clip", R"({"clip":11,"start":20,"tracks":65})",
         "tracks is a small number of tracks up or down.", true},
        {"move_clip", R"({"clip":11,"start":20,"tracks":-65})",
         "tracks is a small number of tracks up or down.", true},
        {"move_clip", R"({"clip":11,"start":20,"tracks":64})", "Move “Walk” to 0:20"},
        {"move_clip", R"({"clip":11,"start":20,"tracks":-64})", "Move “Walk” to 0:20"},
        {"delete_clips", R"({"clips":[]})", "Give between 1 and 5000 clip ids.", true},
        {"delete_clips", R"({"clips":[11,404]})",
         "A clip id is not in the sequence; call list_clips.", true},
        {"delete_clips", R"({"clips":[11]})", "Delete 2 clips and close the gaps"},
        {"delete_clips", R"({"clips":[10],"close_gap":false})", "Delete 1 clip"},
        {"delete_clips", R"({"clips":[10],"close_gap":null})", "Delete 1 clip and close the gap"},
        {"add_transition", R"({"at":4.2,"kind":"dissolve"})", "Add “Crossfade” at the cut at 0:04"},
        {"add_transition", R"({"at":4,"kind":"Crossfade"})",
         "kind is cross_dissolve, dip_to_black, dip_to_white, wipe, slide, push, iris, zoom or "
         "crossfade.",
         true},
        {"add_transition", R"({"at":4,"kind":"cross_fade"})",
         "kind is cross_dissolve, dip_to_black, dip_to_white, wipe, slide, push, iris, zoom or "
         "crossfade.",
         true},
        {"add_transition", R"({"at":4,"duration":0.05})", "duration is 0.1 to 5 seconds.", true},
        {"add_transition", R"({"at":4,"duration":5.01})", "duration is 0.1 to 5 seconds.", true},
        {"add_transition", R"({"at":12.5})",
         "There is no cut within 2 seconds of that time on an unlocked track.", true},
        {"add_transition", R"({"at":12,"kind":"crossfade"})",
         "Add “Sound crossfade” at the cut at 0:10"},
        {"add_transition", R"({"at":1,"kind":"iris","duration":0.1})",
         "Add “Circle” at the cut at 0:00"},
        {"set_clip_volume", R"({"clip":12,"db":12.01})", "db is -60 to 12.", true},
        {"set_clip_volume", R"({"clip":12,"db":-60.5})", "db is -60 to 12.", true},
        {"set_clip_volume", R"({"clip":12,"db":12})", "Set the volume of “Talk” to +12.0 dB"},
        {"set_clip_volume", R"({"clip":12,"db":3})", "Set the volume of “Talk” to +3.0 dB"},
        {"set_clip_volume", R"({"clip":12,"db":-12.5})", "Set the volume of “Talk” to -12.5 dB"},
        {"set_clip_volume", R"({"clip":12,"db":-0.0})", "Set the volume of “Talk” to +0.0 dB"},
        {"add_title", R"({"text":" \n "})", "Give the title some text.", true},
        {"add_title", R"({"text":"\nHello"})", "Add the title “” at 0:07"},
        {"add_title", R"({"text":"Hi\r\nthere","at":3})", "Add the title “Hi” at 0:03"},
        {"add_title", R"({"text":"Hi","duration":0.4})", "duration is 0.5 to 60 seconds.", true},
        {"add_title", R"({"text":"Hi","style":"Headline"})",
         "style is headline, lower_third, credits or subscribe.", true},
        {"add_captions_from_srt", R"({"srt":")" + srt1 + R"("})", "Add 1 caption"},
        {"add_captions_from_srt", R"({"srt":"no captions here"})",
         "The SRT text could not be read: could not parse: no captions were found", true},
        {"add_captions_from_srt", R"({"srt":")" + repeat("é", 60001) + R"("})",
         "The SRT text is longer than 60 000 characters.", true},
        {"export_video", R"({})", "Export as YouTube"},
        {"export_video", R"({"preset":"prores","captions":true})", "Export as For further editing"},
        {"export_video", R"({"preset":"YouTube_1080p"})",
         "Unknown preset; see the list in the tool's description.", true},
    };
    // Qt sets the C locale from the desktop: the summaries stay the same under a comma locale.
    for (const RequestCase& c : cases) {
        for (const char* locale : base::test::kDesktopLocales) {
            // Lives for one pass of the loop, so the call and its checks run under this locale.
            const base::test::DesktopLocale desktop(locale);
            auto outcome = call(linked.app(), c.tool, c.args);
            if (c.refused) {
                const auto* failure = failure_of(outcome);
                // An assert, not an expect, because the pointer is used right below; a failure
                // ends the whole test, and the output names the tool and its arguments.
                ASSERT_NE(failure, nullptr) << c.tool << " " << c.args;
                EXPECT_EQ(failure->code, shell::ai::ToolErrorCode::InvalidArguments);
                EXPECT_EQ(failure->message, c.text) << c.tool << " " << c.args << " " << locale;
            } else {
                const auto* change = change_of(outcome);
                ASSERT_NE(change, nullptr)
                    << c.tool << " " << c.args << " "
                    << (failure_of(outcome) ? failure_of(outcome)->message : "");
                EXPECT_EQ(change->request.summary, c.text)
                    << c.tool << " " << c.args << " " << locale;
                EXPECT_EQ(change->request.document_name, "Trip");
                // An export writes a video and doesn't edit the project, so it is the one tool
                // here with nothing to undo.
                EXPECT_EQ(change->request.undoable, c.tool != "export_video") << c.tool;
                EXPECT_TRUE(change->request.lines.empty());
            }
        }
    }
}

TEST_F(ChangeRequests, SixtyThousandTwoByteCharactersPassTheLengthCheck) {
    // Cues of two-byte characters up to exactly 60 000 characters (about 120 000 bytes):
    // characters are counted, not bytes.
    const std::string header = "1\n00:00:01,000 --> 00:00:02,000\n";
    // A header has 32 characters, so a full cue has 1034. The loop stops after 57 cues at 58938
    // characters. Its margin of 1100 leaves room for one more header, so the unsigned subtraction
    // after it can't wrap.
    std::string srt;
    while (document::char_count(srt) + 1100 < 60000) srt += header + repeat("é", 1000) + "\n\n";
    // The last cue fills up the rest: 60000 - 58938 - 32 gives 1030 characters. It is the 58th,
    // which is the count in the summary.
    srt += header + repeat("é", 60000 - document::char_count(srt) - document::char_count(header));
    ASSERT_EQ(document::char_count(srt), 60000u);
    // The text holds real line breaks, so it goes through the JSON writer to be escaped instead of
    // being pasted into a literal.
    base::JsonObject args;
    args.insert("srt", srt);
    auto outcome = call(linked.app(), "add_captions_from_srt", base::write_json(args));
    ASSERT_NE(change_of(outcome), nullptr) << failure_of(outcome)->message;
    EXPECT_EQ(change_of(outcome)->request.summary, "Add 58 captions");
    // Replaces the text under the same key; one more character makes 60001 and crosses the limit.
    args.insert("srt", srt + "é");
    EXPECT_EQ(
        failure_of(call(linked.app(), "add_captions_from_srt", base::write_json(args)))->message,
        "The SRT text is longer than 60 000 characters.");
}

TEST_F(ChangeRequests, TooManyIdsAndAnEncoderMissing) {
    std::string ids = "[";
    // The same valid id 5001 times: the limit applies to the ids as given, before repeats could be
    // merged, and no unknown id can cause the refusal instead.
    for (int i = 0; i < 5001; ++i) ids += (i ? ",10" : "10");
    EXPECT_EQ(failure_of(call(linked.app(), "delete_clips", R"({"clips":)" + ids + "]}"))->message,
              "Give between 1 and 5000 clip ids.");
    // Offers HEVC video and AAC sound only. The default preset can't be made with that, while
    // small can.
    media::ExportEncoders stand_in;
    stand_in.codecs = {media::ExportCodec::Hevc};
    stand_in.aac = true;
    EXPECT_EQ(failure_of(call(linked.app(), "export_video", "{}", stand_in))->message,
              "This computer has no encoder for that preset.");
    auto small = call(linked.app(), "export_video", R"({"preset":"small"})", stand_in);
    EXPECT_NE(change_of(small), nullptr);
}

TEST_F(ChangeRequests, SummariesInTheInterfaceLanguage) {
    ui::set_ui_language(ui::UiLanguage::de);
    auto marker = call(linked.app(), "add_marker", R"({"name":"Beat","at":1})");
    EXPECT_EQ(change_of(marker)->request.summary, "Marker „Beat“ bei 0:01 hinzufügen");
    auto deleted = call(linked.app(), "delete_clips", R"({"clips":[11]})");
    EXPECT_EQ(change_of(deleted)->request.summary, "2 Clips löschen und Lücken schließen");
    // German summaries use the decimal comma and German quotation marks, whatever the JSON number
    // looks like.
    auto volume = call(linked.app(), "set_clip_volume", R"({"clip":12,"db":3})");
    EXPECT_EQ(change_of(volume)->request.summary, "Lautstärke von „Talk“ auf +3,0 dB setzen");
    // -0.04 rounds to zero at one decimal place, and the sign must follow the rounded value: +0,0
    // and not -0,0.
    auto quiet = call(linked.app(), "set_clip_volume", R"({"clip":12,"db":-0.04})");
    EXPECT_EQ(change_of(quiet)->request.summary, "Lautstärke von „Talk“ auf +0,0 dB setzen");
    // What goes to the assistant stays English.
    EXPECT_EQ(failure_of(call(linked.app(), "add_marker", R"({"name":" "})"))->message,
              "Give the marker a name.");
}

TEST_F(ChangeRequests, PreviewsShowWhatTheSummaryLeavesOut) {
    // The preview keeps each line of the title. \r\n counts as one break, and the break at the end
    // yields an empty third line.
    auto title = call(linked.app(), "add_title", R"({"text":"Summer\r\nin the hills\n"})");
    EXPECT_EQ(change_of(title)->request.preview,
              (std::vector<std::string>{"Summer", "in the hills", ""}));
    // Each cue becomes one entry: its start in whole seconds, 1:05 for 65.5 s, then its lines
    // joined by spaces.
    auto captions = call(linked.app(), "add_captions_from_srt",
                         R"({"srt":"1\n00:00:01,000 --> 00:00:02,000\nHello\nworld\n\n2\n)"
                         R"(00:01:05,500 --> 00:01:07,000\nBye\n"})");
    EXPECT_EQ(change_of(captions)->request.preview,
              (std::vector<std::string>{"0:01 Hello world", "1:05 Bye"}));
    // The clips named come first, in the order given, and the linked Talk follows them.
    auto deleted = call(linked.app(), "delete_clips", R"({"clips":[11,10]})");
    EXPECT_EQ(change_of(deleted)->request.preview,
              (std::vector<std::string>{"V1 Walk", "V1 Intro", "A1 Talk"}));
}

TEST_F(ChangeRequests, ADocumentWithoutANameIsNamedEmpty) {
    // The project opened last is the one in view, so the request is about this one and not Trip.
    linked.editor.open(ProjectBuilder().build(), "");
    auto outcome = call(linked.app(), "add_marker", R"({"name":"x"})");
    ASSERT_NE(change_of(outcome), nullptr);
    // Compared as an optional: the name must be present and empty, which is not the same as having
    // no name at all.
    EXPECT_EQ(change_of(outcome)->request.document_name, std::optional<std::string>(""));
}

}  // namespace
}  // namespace vantor_app::ai
