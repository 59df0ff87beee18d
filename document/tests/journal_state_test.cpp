/*
 * Checks the text of a journal state in both directions. The writer puts ready JSON texts for
 * manifest, document and parts into one compact object, and a second writer takes the document as
 * a value and must give the same text. The reader accepts that object or an array with the same
 * three members by position, and reports whatever it refuses as damage.
 */
#include "document/recovery/journal_state.hpp"

#include <gtest/gtest.h>

#include "base/json_write.hpp"

namespace document {
namespace {

// The texts go in as they are given. Without parts the key is still written, as an empty object.
TEST(JournalState, TextIsCompactWithPartsInTheGivenOrder) {
    EXPECT_EQ(journal_state_text(R"({"format":"vantor"})", "[]", {}),
              R"({"manifest":{"format":"vantor"},"document":[],"parts":{}})");
    const JournalPart parts[] = {{"a-1", "{}"}, {"b_2", "[1,2]"}};
    EXPECT_EQ(journal_state_text("{}", R"({"x":1})", parts),
              R"({"manifest":{},"document":{"x":1},"parts":{"a-1":{},"b_2":[1,2]}})");
}

// The document value written into the state is its compact text, for documents of every size.
TEST(JournalState, ADocumentValueIsWrittenAsItsCompactText) {
    const JournalPart parts[] = {{"intro", R"({"k":true})"}};
    base::JsonArray clips;
    // Makes one document far larger than the others. The quotes in each name also need escaping,
    // so both writers have to agree on that as well.
    for (int i = 0; i < 9000; ++i) {
        base::JsonObject clip;
        clip.insert("id", base::JsonValue::unsigned_integer(i));
        clip.insert("name", base::JsonValue("clip \"" + std::to_string(i) + "\""));
        clips.push_back(base::JsonValue(std::move(clip)));
    }
    for (const base::JsonValue& document :
         {base::JsonValue(), base::JsonValue(base::JsonArray{}), base::JsonValue(std::move(clips))}) {
        // Compared inside `EXPECT_TRUE`, which keeps a mismatch from printing two texts of
        // thousands of clips.
        EXPECT_TRUE(journal_state_text_of_value(R"({"m":1})", document, parts) ==
                    journal_state_text(R"({"m":1})", base::write_json(document), parts));
    }
}

TEST(JournalState, ReadsWhatIsWrittenInBothForms) {
    const JournalPart parts[] = {{"intro", R"({"k":true})"}};
    const auto state = read_journal_state(journal_state_text(R"({"m":1})", R"({"d":2})", parts));
    ASSERT_TRUE(state);
    EXPECT_EQ(base::write_json(state->manifest), R"({"m":1})");
    EXPECT_EQ(base::write_json(state->document), R"({"d":2})");
    ASSERT_TRUE(state->parts);
    EXPECT_EQ(base::write_json(base::JsonValue(*state->parts)), R"({"intro":{"k":true}})");

    // The array form goes by position: `{"m":1}` is the manifest, 5 the document and `{"p":0}` the
    // parts. A line break after the closing bracket is not trailing text.
    const auto array = read_journal_state(R"([{"m":1}, 5, {"p":0}])"
                                          "\n");
    ASSERT_TRUE(array);
    EXPECT_EQ(base::write_json(array->document), "5");
    EXPECT_TRUE(array->parts);
}

// Parts may be left out, be null or be missing from the array's end; all three read as no parts. A
// null document does count as present, and the unknown key `later` is skipped.
TEST(JournalState, OptionalPartsAndOtherKeys) {
    for (const char* text :
         {R"({"manifest":{},"document":null})",
          R"({"manifest":{},"document":null,"parts":null,"later":[1]})", R"([{},null])"}) {
        const auto state = read_journal_state(text);
        ASSERT_TRUE(state) << text;
        EXPECT_FALSE(state->parts) << text;
    }
}

TEST(JournalState, RefusalsAreDamage) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The array `[{}]` is refused because it ends before the document, whereas two elements are
    // enough. The message asks for three all the same.
    const Case cases[] = {
        {R"({"document":1})", "journal state: missing field `manifest`"},
        {R"({"manifest":{}})", "journal state: missing field `document`"},
        {R"({"manifest":{},"manifest":{},"document":1})",
         "journal state: duplicate field `manifest`"},
        {R"({"manifest":[],"document":1})",
         "journal state: invalid type: sequence, expected a map"},
        {R"({"manifest":{},"document":1,"parts":[]})",
         "journal state: invalid type: sequence, expected a map"},
        {R"([{}])", "journal state: invalid length 1, expected struct State with 3 elements"},
        {R"("state")", "journal state: invalid type: string \"state\", expected struct State"},
        {R"({"manifest":{},"document":1} x)", "journal state: trailing characters"},
    };
    for (const Case& c : cases) {
        // Every message is expected behind "damaged: ", and only the beginning is compared.
        const auto state = read_journal_state(c.text);
        ASSERT_FALSE(state) << c.text;
        // The reader's own failures add their place in the text.
        const std::string shown = state.error().display();
        EXPECT_TRUE(shown.starts_with(std::string("damaged: ") + c.message)) << shown;
    }
}

}  // namespace
}  // namespace document
