/*
 * Pins down the table of assistant tools: its rows, the JSON schema of each tool's arguments and
 * the readers that turn JSON into argument records. Schemas are compared with golden files and
 * readers with a table of exact messages. A last test runs both on the same calls, sending the
 * schemas and calls to a Python validator and comparing its verdicts with the readers' own. The
 * tests reach a reader by tool name through read_for, which gives an empty text on success.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "base/json_parse.hpp"
#include "base/json_write.hpp"
#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "vantor_app/ai/tool_table.hpp"

namespace vantor_app::ai {
namespace {

using base::JsonValue;

// Text that does not parse is recorded as a failure and gives a default value, so the calling test
// goes on instead of dereferencing an empty result.
JsonValue parse(std::string_view text) {
    auto value = base::parse_json_value(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : JsonValue();
}

// The reader of a tool's record, its result reduced to the failure message (empty when read).
std::string read_for(std::string_view tool, const JsonValue& args) {
    // Built once, on the first call. The map turns a tool name from a test table into the right
    // read_tool_arguments instance, whose type must be known at compile time.
    static const std::map<std::string_view, std::function<std::string(const JsonValue&)>>
        readers = [] {
            std::map<std::string_view, std::function<std::string(const JsonValue&)>> out;
            // The empty type_identity value carries the record type as an ordinary argument, so
            // the lambda can deduce Args without spelling out a template call.
            const auto add = [&]<class Args>(std::string_view name, std::type_identity<Args>) {
                out[name] = [](const JsonValue& v) -> std::string {
                    auto r = read_tool_arguments<Args>(v);
                    if (r) return "";
                    // Checked on every failed read, so each rejected row of the tables below also
                    // covers the error code.
                    EXPECT_EQ(r.error().code, shell::ai::ToolErrorCode::InvalidArguments);
                    return r.error().message;
                };
            };
            for (std::string_view name : {"app_status", "list_tracks", "list_clips", "list_markers"})
                add(name, std::type_identity<NoArgs>{});
            add("add_marker", std::type_identity<MarkerArgs>{});
            add("split_clip", std::type_identity<SplitArgs>{});
            add("trim_clip", std::type_identity<TrimArgs>{});
            add("move_clip", std::type_identity<MoveArgs>{});
            add("delete_clips", std::type_identity<DeleteArgs>{});
            add("add_transition", std::type_identity<TransitionArgs>{});
            add("set_clip_volume", std::type_identity<VolumeArgs>{});
            add("add_title", std::type_identity<TitleArgs>{});
            add("add_captions_from_srt", std::type_identity<CaptionsArgs>{});
            add("export_video", std::type_identity<ExportArgs>{});
            return out;
        }();
    // A name without a reader makes at() throw, which fails the test; an empty text would look
    // like a successful read.
    return readers.at(tool)(args);
}

TEST(ToolTable, FourteenRowsInOrderWithTheirKinds) {
    std::vector<std::pair<std::string_view, ToolKind>> rows;
    for (const ToolSpec& spec : TOOLS) rows.emplace_back(spec.name, spec.kind);
    const std::vector<std::pair<std::string_view, ToolKind>> expected = {
        {"app_status", ToolKind::Read},         {"list_tracks", ToolKind::Read},
        {"list_clips", ToolKind::Read},         {"list_markers", ToolKind::Read},
        {"add_marker", ToolKind::Change},       {"split_clip", ToolKind::Change},
        {"trim_clip", ToolKind::Change},        {"move_clip", ToolKind::Change},
        {"delete_clips", ToolKind::Change},     {"add_transition", ToolKind::Change},
        {"set_clip_volume", ToolKind::Change},  {"add_title", ToolKind::Change},
        {"add_captions_from_srt", ToolKind::Change}, {"export_video", ToolKind::Export},
    };
    EXPECT_EQ(rows, expected);
    // Rows count from 0, so index 11 is the twelfth. Names match exactly: a different case or a
    // trailing space finds nothing. As these are static_asserts, a moved row or a lookup that is
    // no longer constexpr stops the build.
    static_assert(find_tool("add_title") == &TOOLS[11]);
    static_assert(find_tool("Add_title") == nullptr && find_tool("add_title ") == nullptr);
    // Fixes the number behind the name, so inserting a kind before Export fails at compile time.
    static_assert(static_cast<uint8_t>(ToolKind::Export) == 3);
}

TEST(ToolSchemas, EqualTheGoldenFilesAndAreBuiltAfreshEachTime) {
    for (const ToolSpec& spec : TOOLS) {
        const std::string golden = base::test::read_file(std::string(LUMORA_TEST_DATA) +
                                                         "/schemas/" + std::string(spec.name) +
                                                         ".json");
        const std::string written = base::write_json(spec.input_schema());
        // The writer puts no line break at the end while the golden files have one, hence the
        // added newline.
        EXPECT_EQ(written + "\n", golden) << spec.name;
        // A second build must give the same text, which would fail if building or writing a schema
        // used up or changed shared data.
        EXPECT_EQ(base::write_json(spec.input_schema()), written);
    }
}

TEST(ToolSchemas, SplitClipHasAtRequiredAndANullableClipDefaultingToNull) {
    const JsonValue schema = input_schema<SplitArgs>();
    const auto& root = *schema.as_object();
    // Only `at` is required. The clip may be left out or be null, so its type lists both integer
    // and null and its default is null.
    EXPECT_EQ(base::write_json(*root.find("required")), R"(["at"])");
    EXPECT_EQ(base::write_json(*root.find("properties")->as_object()->find("clip")),
              R"({"type":["integer","null"],"format":"uint64","minimum":0,"description":)"
              R"("The clip id from list_clips; leave out to cut every unlocked track at that )"
              R"(time.","default":null})");
    // A record without fields has neither `properties` nor `required`, and still refuses extra
    // keys.
    EXPECT_EQ(base::write_json(input_schema<NoArgs>()),
              R"({"type":"object","additionalProperties":false})");
}

struct ReadCase {
    // Must be one of the names registered in read_for.
    std::string_view tool;
    // The order of the keys matters: fields are checked as they are written. With "gain" first the
    // unknown field is reported, with "db":"loud" first the wrong type. Missing fields are
    // reported only after the given ones, so {"clip":[]} fails on its type and not on the absent
    // `at`.
    std::string_view args;
    // Without the leading "Invalid arguments: ", which the test adds.
    std::string_view error;  // empty when the arguments are read
};

// Null as the whole argument counts as an empty object, so add_title answers that `text` is
// missing. Null in an optional field counts as absent, but a field with a plain default, such as
// `captions`, `ripple` or `tracks`, refuses it. Whole numbers must be written as such: 2.0 and 1e0
// are floating point. 18446744073709551616, one above the u64 maximum, is parsed as floating point
// and gets a type message, while 4294967296 still is an integer and gets a range message for i32.
const ReadCase kReadCases[] = {
    {"app_status", "null", ""},
    {"app_status", "{}", ""},
    {"app_status", R"({"x":1})", "unknown field `x`, there are no fields"},
    {"list_clips", R"({"":null})", "unknown field ``, there are no fields"},
    {"export_video", "{}", ""},
    {"export_video", R"({"captions":null})", "invalid type: null, expected a boolean"},
    {"export_video", R"({"captions":1})", "invalid type: integer `1`, expected a boolean"},
    {"export_video", R"({"preset":5})", "invalid type: integer `5`, expected a string"},
    {"export_video", R"({"format":"x"})", "unknown field `format`, expected `preset` or `captions`"},
    {"delete_clips", R"({"close_gap":null,"clips":[3]})", ""},
    {"delete_clips", R"({"clips":[-1]})", "invalid value: integer `-1`, expected u64"},
    {"delete_clips", R"({"clips":[2.0]})", "invalid type: floating point `2.0`, expected u64"},
    {"delete_clips", R"({"clips":[1e0]})", "invalid type: floating point `1.0`, expected u64"},
    {"delete_clips", R"({"clips":3})", "invalid type: integer `3`, expected a sequence"},
    {"delete_clips", R"({"clips":{}})", "invalid type: map, expected a sequence"},
    {"delete_clips", R"({"clips":[18446744073709551615]})", ""},
    {"delete_clips", R"({"clips":[18446744073709551616]})",
     "invalid type: floating point `1.8446744073709552e19`, expected u64"},
    {"delete_clips", R"({"close_gap":true})", "missing field `clips`"},
    {"split_clip", R"({"at":2})", ""},
    {"split_clip", R"({"at":"2"})", "invalid type: string \"2\", expected f64"},
    {"split_clip", R"({"at":2,"clip":null})", ""},
    {"split_clip", R"({"clip":[]})", "invalid type: sequence, expected u64"},
    {"set_clip_volume", R"({"clip":1,"db":-3,"gain":1})",
     "unknown field `gain`, expected `clip` or `db`"},
    {"set_clip_volume", R"({"gain":1,"db":"loud"})",
     "unknown field `gain`, expected `clip` or `db`"},
    {"set_clip_volume", R"({"db":"loud","gain":1})", "invalid type: string \"loud\", expected f64"},
    {"set_clip_volume", R"({"clip":1})", "missing field `db`"},
    {"set_clip_volume", R"({"clip":1,"db":false})", "invalid type: boolean `false`, expected f64"},
    {"move_clip", R"({"clip":7})", "missing field `start`"},
    {"move_clip", R"({"clip":7,"start":1.5})", ""},
    {"move_clip", R"({"clip":7,"start":1.5,"tracks":4294967296})",
     "invalid value: integer `4294967296`, expected i32"},
    {"move_clip", R"({"clip":7,"start":1.5,"tracks":-2147483649})",
     "invalid value: integer `-2147483649`, expected i32"},
    {"move_clip", R"({"clip":7,"start":1.5,"tracks":-2147483648})", ""},
    {"move_clip", R"({"clip":7,"start":1.5,"tracks":1.0})",
     "invalid type: floating point `1.0`, expected i32"},
    {"move_clip", R"({"clip":7,"start":1,"tracks":null})", "invalid type: null, expected i32"},
    {"move_clip", R"({"x":1,"clip":7})", "unknown field `x`, expected one of `clip`, `start`, `tracks`"},
    {"add_title", R"({"text":"Hello"})", ""},
    {"add_title", "null", "missing field `text`"},
    {"add_title", R"({"text":"a","style":"credits","at":null,"duration":0.5})", ""},
    {"add_captions_from_srt", R"({"srt":null})", "invalid type: null, expected a string"},
    {"add_captions_from_srt", R"({"subs":""})", "unknown field `subs`, expected `srt`"},
    {"add_captions_from_srt", "[]", "invalid type: sequence, expected a map"},
    {"trim_clip", R"({"clip":1,"ripple":null})", "invalid type: null, expected a boolean"},
    {"trim_clip", R"({"clip":1,"start":null,"end":3,"ripple":true})", ""},
    {"add_transition", R"({"at":1,"kind":null,"duration":null})", ""},
    {"add_transition", R"({"at":1,"kind":["zoom"]})", "invalid type: sequence, expected a string"},
    {"add_marker", R"({"at":1})", "missing field `name`"},
};

TEST(ToolArguments, ReadersGiveTheirTexts) {
    for (const ReadCase& c : kReadCases) {
        const std::string error = read_for(c.tool, parse(c.args));
        // A row with an empty error expects an empty text and not the bare prefix, as the reader
        // gives no message when it succeeds.
        EXPECT_EQ(error, c.error.empty() ? "" : "Invalid arguments: " + std::string(c.error))
            << c.tool << " " << c.args;
    }
}

// Covers what a successful read stores, which the message table cannot show.
TEST(ToolArguments, ReadValuesAndAbsentFields) {
    // An absent preset stays empty, but absent captions become false.
    EXPECT_EQ(*read_tool_arguments<ExportArgs>(parse("{}")), (ExportArgs{std::nullopt, false}));
    // Null and absence give the same empty value, so later code cannot tell them apart.
    EXPECT_EQ(*read_tool_arguments<DeleteArgs>(parse(R"({"close_gap":null,"clips":[3]})")),
              (DeleteArgs{{3}, std::nullopt}));
    // A whole number is accepted for a floating point field, though the reverse is refused.
    EXPECT_EQ(*read_tool_arguments<SplitArgs>(parse(R"({"at":2})")), (SplitArgs{2.0, std::nullopt}));
    // Absent tracks mean a move by 0 tracks.
    EXPECT_EQ(*read_tool_arguments<MoveArgs>(parse(R"({"clip":7,"start":1.5})")),
              (MoveArgs{7, 1.5, 0}));
    // The keys may come in any order, and a negative start is read as given: the reader checks
    // form and type, so the range of a time has to be checked by whoever uses it.
    EXPECT_EQ(*read_tool_arguments<MoveArgs>(parse(R"({"tracks":-3,"start":-1,"clip":0})")),
              (MoveArgs{0, -1.0, -3}));
    EXPECT_EQ(*read_tool_arguments<TitleArgs>(parse(R"({"text":"Hello"})")),
              (TitleArgs{"Hello", std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(*read_tool_arguments<TrimArgs>(parse(R"({"clip":4,"end":3,"ripple":true})")),
              (TrimArgs{4, std::nullopt, 3.0, true}));
    EXPECT_EQ(*read_tool_arguments<TransitionArgs>(parse(R"({"kind":"iris","at":1e3})")),
              (TransitionArgs{1000.0, "iris", std::nullopt}));
    // The largest u64 must arrive exactly; on its way through a double it would be rounded to
    // 18446744073709551616.
    EXPECT_EQ(*read_tool_arguments<VolumeArgs>(parse(R"({"db":-3,"clip":18446744073709551615})")),
              (VolumeArgs{18446744073709551615u, -3.0}));
}

// Our readers and Debian's JSON Schema validator agree on every call of the table except where
// the schema cannot say what the reader checks.
enum class Agreement { Same, IntegerWrittenAsFloat, Int32Range, U64Range };

// One call judged by both sides. The row does not say whether the call is valid, only how the two
// verdicts relate.
struct ValidatorCase {
    std::string_view tool;
    std::string_view args;
    // Same means that both accept or both refuse. The other three values all mean that the schema
    // accepts and the reader refuses, and name the reason.
    Agreement agreement;
};

// To JSON Schema 2.0 is an integer, so the validator accepts it where the reader wants an
// integer's spelling; 2.5 is refused by both. The schema's `format` of uint64 sets no upper bound
// for the validator, which lets 18446744073709551616 through, and 4294967296 passes for `tracks`
// although it does not fit an i32.
const ValidatorCase kValidatorCases[] = {
    {"app_status", "{}", Agreement::Same},
    {"app_status", R"({"x":1})", Agreement::Same},
    {"export_video", R"({"captions":null})", Agreement::Same},
    {"export_video", R"({"preset":"youtube_4k","captions":true})", Agreement::Same},
    {"delete_clips", R"({"close_gap":null,"clips":[3]})", Agreement::Same},
    {"delete_clips", R"({"clips":[-1]})", Agreement::Same},
    {"delete_clips", R"({"clips":[2.0]})", Agreement::IntegerWrittenAsFloat},
    {"delete_clips", R"({"clips":[18446744073709551616]})", Agreement::U64Range},
    {"delete_clips", R"({"clips":[]})", Agreement::Same},
    {"delete_clips", R"({})", Agreement::Same},
    {"split_clip", R"({"at":2})", Agreement::Same},
    {"split_clip", R"({"at":2,"clip":null})", Agreement::Same},
    {"split_clip", R"({"at":2,"clip":2.5})", Agreement::Same},
    {"set_clip_volume", R"({"clip":1,"db":-3,"gain":1})", Agreement::Same},
    {"set_clip_volume", R"({"clip":1,"db":"loud"})", Agreement::Same},
    {"move_clip", R"({"clip":7})", Agreement::Same},
    {"move_clip", R"({"clip":7,"start":1.5,"tracks":4294967296})", Agreement::Int32Range},
    {"move_clip", R"({"clip":7,"start":1.5,"tracks":-64})", Agreement::Same},
    {"move_clip", R"({"clip":7,"start":1.5,"tracks":3.0})", Agreement::IntegerWrittenAsFloat},
    {"add_title", R"({"text":"Hello"})", Agreement::Same},
    {"add_title", R"({"text":"Hello","style":null})", Agreement::Same},
    {"add_title", R"({"text":7})", Agreement::Same},
    {"add_captions_from_srt", R"({"srt":""})", Agreement::Same},
    {"trim_clip", R"({"clip":1,"ripple":null})", Agreement::Same},
    {"trim_clip", R"({"clip":1,"start":0,"end":null,"ripple":false})", Agreement::Same},
    {"add_transition", R"({"at":1,"kind":"zoom","duration":0.5})", Agreement::Same},
    {"add_marker", R"({"name":"","at":-5})", Agreement::Same},
};

// One run of the script handles all schemas and calls. It has to exit with 0 before its output is
// read as one verdict per call.
TEST(ToolSchemas, PassTheValidatorsMetaSchemaAndAgreeWithTheReaders) {
    base::JsonObject schemas;
    for (const ToolSpec& spec : TOOLS) schemas.insert(std::string(spec.name), spec.input_schema());
    base::JsonArray calls;
    // Each call is a pair of tool name and arguments. Their order is the table's, and it is all
    // that links a verdict to its row later.
    for (const ValidatorCase& c : kValidatorCases)
        calls.emplace_back(base::JsonArray{JsonValue(c.tool), parse(c.args)});
    base::JsonObject given;
    given.insert("schemas", std::move(schemas));
    given.insert("calls", std::move(calls));
    base::test::ScratchDir dir;
    base::test::write_file(dir / "given.json", base::write_json(given));
    const auto run = base::test::run_command(std::string(LUMORA_PYTHON) + " " + LUMORA_TEST_DATA +
                                             "/check_schemas.py " + (dir / "given.json").string());
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> verdicts;
    // Takes only lines that end in a line break; text after the last one is ignored, so the script
    // must end its final verdict with a newline too.
    for (std::size_t at = 0, end; (end = run.output.find('\n', at)) != std::string::npos;
         at = end + 1)
        verdicts.push_back(run.output.substr(at, end - at));
    // An extra or lost line would pair the verdicts with the wrong rows, so a different count
    // stops the test and shows the output.
    ASSERT_EQ(verdicts.size(), std::size(kValidatorCases)) << run.output;
    for (std::size_t i = 0; i < verdicts.size(); ++i) {
        const ValidatorCase& c = kValidatorCases[i];
        const bool ours = read_for(c.tool, parse(c.args)).empty();
        // Any other text counts as a refusal.
        const bool theirs = verdicts[i] == "valid";
        if (c.agreement == Agreement::Same) {
            EXPECT_EQ(ours, theirs) << c.tool << " " << c.args;
        } else {
            // The schema lets these through; the reader holds the field type's range or form.
            EXPECT_TRUE(theirs && !ours) << c.tool << " " << c.args;
        }
    }
}

}  // namespace
}  // namespace vantor_app::ai
