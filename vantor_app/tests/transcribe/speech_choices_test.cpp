/*
 * Turns preference indexes into model ids and language codes, model file names into alignment
 * heads, and job names into thread names, and checks the results. The tests share no state and
 * load no model. Most cases sit at the edges: indexes past the last row, names that begin like a
 * longer one, and text cut inside a character.
 */
#include "vantor_app/transcribe/speech_choices.hpp"

#include <gtest/gtest.h>

namespace vantor_app::transcribe {
namespace {

using ml::speech::AlignmentHeads;

// Past the end the two lookups differ: a quality above 2 stays at the best model, while a language
// above 12 gives none, just as row 0 does.
TEST(SpeechChoices, QualityAndLanguageRows) {
    EXPECT_EQ(speech_model_for_quality(0), "speech-base");
    EXPECT_EQ(speech_model_for_quality(1), "speech-small");
    EXPECT_EQ(speech_model_for_quality(2), "speech-best");
    EXPECT_EQ(speech_model_for_quality(9), "speech-best");
    EXPECT_EQ(speech_model_for_quality(255), "speech-best");

    EXPECT_EQ(speech_language_for_index(0), std::nullopt);
    EXPECT_EQ(speech_language_for_index(1), "en");
    EXPECT_EQ(speech_language_for_index(2), "de");
    EXPECT_EQ(speech_language_for_index(11), "ro");
    EXPECT_EQ(speech_language_for_index(12), "pt");
    EXPECT_EQ(speech_language_for_index(13), std::nullopt);
    EXPECT_EQ(speech_language_for_index(255), std::nullopt);
}

TEST(SpeechChoices, AlignmentHeadsByModelName) {
    struct Case {
        const char* file;
        AlignmentHeads heads;
    };
    // Longer names must win over their beginnings: "ggml-small.en-q5_1" also starts with
    // "ggml-small" but needs SmallEn. Letter case counts, and an unknown name gives None, not an
    // error.
    const Case cases[] = {
        {"ggml-small.en-q5_1.bin", AlignmentHeads::SmallEn},
        {"ggml-large-v3-turbo-q8_0.bin", AlignmentHeads::LargeV3Turbo},
        {"ggml-large-v3.bin", AlignmentHeads::None},
        {"ggml-medium.bin", AlignmentHeads::None},
        {"ggml-small.bin", AlignmentHeads::Small},
        {"ggml-small-q8_0.bin", AlignmentHeads::Small},
        {"ggml-base.en.bin", AlignmentHeads::BaseEn},
        {"ggml-base.bin", AlignmentHeads::Base},
        {"ggml-base-gen.bin", AlignmentHeads::Base},
        {"ggml-base", AlignmentHeads::Base},
        {"GGML-base.bin", AlignmentHeads::None},
        {"model.bin", AlignmentHeads::None},
        {"", AlignmentHeads::None},
    };
    for (const Case& c : cases) {
        auto heads = alignment_heads_for_model(std::filesystem::path("/models/speech") / c.file);
        ASSERT_TRUE(heads) << c.file;
        EXPECT_EQ(*heads, c.heads) << c.file;
    }
    // The byte 0xff never occurs in UTF-8, so this name is an error and not merely unknown.
    auto not_text = alignment_heads_for_model("/models/ggml-base\xff.bin");
    ASSERT_FALSE(not_text);
    EXPECT_EQ(not_text.error(), "the model path is not text");
    // Only the stem is read.
    EXPECT_TRUE(alignment_heads_for_model("/models/\xff/ggml-base.bin"));
}

// "job: " takes 5 of the 15 bytes. "Transcribe" fills the other 10 exactly, and "Transkribieren"
// loses its last four letters.
TEST(SpeechChoices, JobThreadNamesFitFifteenBytes) {
    EXPECT_EQ(job_thread_name("Transcribe"), "job: Transcribe");
    EXPECT_EQ(job_thread_name("Transkribieren"), "job: Transkribi");
    EXPECT_EQ(job_thread_name(""), "job: ");
    // "Přepisování": the cut would split "á" (bytes 14 and 15), so it falls before it.
    EXPECT_EQ(job_thread_name("Přepisování"), "job: Přepisov");
    // Three bytes a character: three of them end at byte 14, and a fourth would need 17.
    EXPECT_EQ(job_thread_name("文字起こし"), "job: 文字起");
}

}  // namespace
}  // namespace vantor_app::transcribe
