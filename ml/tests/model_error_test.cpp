/*
 * Pins the wording of a model error in both its forms, the sentence a person reads and the debug
 * text with the kind's name and a quoted detail, and checks that a wrapped system error keeps its
 * text.
 */
#include "ml/models/model_error.hpp"

#include <gtest/gtest.h>

namespace ml::models {
namespace {

using Kind = ModelError::Kind;

TEST(ModelError, DisplayAndDebugTexts) {
    struct Case {
        ModelError error;
        const char* display;
        const char* debug;
    };
    const Case cases[] = {
        {{Kind::Manifest, "format 2"},
         "the model list is damaged: format 2",
         R"(Manifest("format 2"))"},
        {{Kind::NotInstalled, "speech-base"},
         "the model speech-base is not downloaded",
         R"(NotInstalled("speech-base"))"},
        {{Kind::NotForThisComputer, "people"},
         "the model people is not made for this computer",
         R"(NotForThisComputer("people"))"},
        {{Kind::Download, "the server answered 404"},
         "download: the server answered 404",
         R"(Download("the server answered 404"))"},
        {{Kind::Damaged, "a.bin"},
         "the model file a.bin does not match its checksum",
         R"(Damaged("a.bin"))"},
        {{Kind::Io, "gone"}, "file: gone", R"(Io("gone"))"},
        {ModelError::cancelled(), "cancelled", "Cancelled"},
        {{Kind::Model, "x"}, "the model could not run: x", R"(Model("x"))"},
        {{Kind::Input, "x"}, "the input is not usable: x", R"(Input("x"))"},
        {{Kind::Unavailable, "no data folder"},
         "not available here: no data folder",
         R"(Unavailable("no data folder"))"},
        {{Kind::Manifest, "a\"b\\c\nd\te\x01"},
         "the model list is damaged: a\"b\\c\nd\te\x01",
         R"(Manifest("a\"b\\c\nd\te\u{1}"))"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error.display(), c.display);
        EXPECT_EQ(c.error.debug(), c.debug);
    }
}

TEST(ModelError, IoCarriesTheSystemText) {
    // Compared with the source error's own text, not a literal, since the system chooses the
    // wording for ENOENT.
    const auto io = base::IoError::from_errno(ENOENT);
    EXPECT_EQ(ModelError::io(io).text(), io.text());
}

}  // namespace
}  // namespace ml::models
