#include "vantor_app/editor/commands/transcribe_commands.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "editor_files_fixture.hpp"
#include "shell/preference_updates.hpp"
#include "shell/preferences.hpp"

namespace vantor_app::editor {
namespace {

using transcribe::TranscriptionError;
using transcribe::TranscriptionInput;

// The models and the job as a test scripts them: installed ids, the download questions asked
// with their callbacks, and what each job got and on which thread it ran.
struct FakeSpeech {
    struct Ran {
        std::string model;
        std::optional<std::string> language;
        std::string thread;
    };
    std::set<std::string, std::less<>> installed;
    std::vector<std::pair<std::string, std::function<void(bool)>>> asked;
    std::mutex lock;
    std::vector<Ran> ran;

    TranscribeServices services() {
        return {
            [this](std::string_view model) { return installed.contains(model); },
            [this](std::string_view model, platform::ui::Window&, platform::ui::App&,
                   std::function<void(bool)> done) { asked.emplace_back(model, std::move(done)); },
            [this](TranscriptionInput input) {
                char name[16] = {};
                pthread_getname_np(pthread_self(), name, sizeof name);
                {
                    std::lock_guard guard(lock);
                    ran.push_back({input.model_id, input.language, name});
                }
                (void)std::move(input.outcome)
                    .send(std::unexpected(
                        TranscriptionError::of(TranscriptionError::Kind::NoSpeech)));
            },
        };
    }
};

struct SpeechTab {
    testing::FilesWindow f;
    FakeSpeech speech;

    explicit SpeechTab(std::uint8_t quality = 0, std::uint8_t language = 0) {
        f.w.app().set_global(speech.services());
        f.w.open(testing::small_project());
        set_preferences(quality, language);
    }
    void set_preferences(std::uint8_t quality, std::uint8_t language) {
        f.w.run([&](EditorCx& cx) {
            shell::change_app_preferences(cx.app(), [&](shell::Preferences& p) {
                p.speech_quality = quality;
                p.speech_language = language;
            });
        });
        f.w.test.run_until_parked();
    }
    void transcribe() {
        f.w.run([](EditorCx& cx) { on_transcribe(cx); });
    }
    // Lets the job thread and the outcome's body run.
    void settle() {
        for (int i = 0; i < 50000 && f.w.editor().transcription; ++i) {
            f.w.test.run_until_parked();
            if (f.w.editor().transcription)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // A download's end as the models layer tells it: inside an update.
    void download_ended(std::size_t i, bool installed) {
        f.w.app().update([&](platform::ui::App&) { speech.asked.at(i).second(installed); });
        f.w.test.run_until_parked();
    }
};

// The accuracy picks the model and the language row the language; an installed model starts at
// once on "job: Transcribe", with no question, and its outcome ends the record.
TEST(TranscribeCommand, AnInstalledModelStartsAtOnceWithThePreferredModelAndLanguage) {
    struct Case {
        std::uint8_t quality;
        std::uint8_t language;
        const char* model;
        std::optional<std::string> code;
    };
    const Case cases[] = {
        {0, 0, "speech-base", std::nullopt},
        {1, 2, "speech-small", "de"},
        {7, 13, "speech-best", std::nullopt},
        {2, 12, "speech-best", "pt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        SpeechTab t(c.quality, c.language);
        t.speech.installed = {c.model};
        t.transcribe();
        ASSERT_TRUE(t.f.w.editor().transcription);
        EXPECT_EQ(t.f.w.editor().transcription->model, c.model);
        t.settle();
        EXPECT_FALSE(t.f.w.editor().transcription);
        EXPECT_TRUE(t.speech.asked.empty());
        ASSERT_EQ(t.speech.ran.size(), 1u);
        EXPECT_EQ(t.speech.ran[0].model, c.model);
        EXPECT_EQ(t.speech.ran[0].language, c.code);
        EXPECT_EQ(t.speech.ran[0].thread, "job: Transcribe");
        EXPECT_EQ(t.f.toast(), "No speech was heard.");
    }
}

// While one runs, Transcribe does nothing; without a tab it does nothing either.
TEST(TranscribeCommand, OneTranscriptionAtATime) {
    SpeechTab t;
    t.speech.installed = {"speech-base"};
    t.f.w.run([](EditorCx& cx) {
        cx.editor.transcription = TranscriptionJob{99, "speech-best", 0, 0, 0, 0};
    });
    t.transcribe();
    EXPECT_EQ(t.f.w.editor().transcription->job, 99u);
    t.f.w.test.run_until_parked();
    EXPECT_TRUE(t.speech.ran.empty());

    testing::FilesWindow empty;
    FakeSpeech speech;
    empty.w.app().set_global(speech.services());
    empty.w.run([](EditorCx& cx) { on_transcribe(cx); });
    EXPECT_FALSE(empty.w.editor().transcription);
    EXPECT_TRUE(speech.asked.empty());
}

// A missing model is asked for; its download's end starts the model it waited for, even when
// the accuracy names another one by then. A download that did not install starts nothing.
TEST(TranscribeCommand, AMissingModelIsAskedForAndItsDownloadStartsIt) {
    SpeechTab t(0);
    t.transcribe();
    ASSERT_EQ(t.speech.asked.size(), 1u);
    EXPECT_EQ(t.speech.asked[0].first, "speech-base");
    EXPECT_FALSE(t.f.w.editor().transcription);

    t.set_preferences(2, 0);
    t.speech.installed = {"speech-base"};
    t.download_ended(0, true);
    t.settle();
    ASSERT_EQ(t.speech.ran.size(), 1u);
    EXPECT_EQ(t.speech.ran[0].model, "speech-base") << "the model it waited for";

    SpeechTab failed(1);
    failed.transcribe();
    ASSERT_EQ(failed.speech.asked.size(), 1u);
    failed.download_ended(0, false);
    EXPECT_FALSE(failed.f.w.editor().transcription);
    EXPECT_TRUE(failed.speech.ran.empty());
}

}  // namespace
}  // namespace vantor_app::editor
