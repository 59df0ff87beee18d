#pragma once
// VANTOR_NO_AUDIO for one test: playback runs the device-less engine (or, removed, tries the
// device the test's services give).

#include <cstdlib>
#include <optional>
#include <string>

namespace vantor_app::editor::testing {

// Sets VANTOR_NO_AUDIO (or removes it) while it lives.
class NoAudioVariable {
  public:
    explicit NoAudioVariable(const char* value) {
        if (const char* old = std::getenv("VANTOR_NO_AUDIO")) old_ = old;
        if (value)
            ::setenv("VANTOR_NO_AUDIO", value, 1);
        else
            ::unsetenv("VANTOR_NO_AUDIO");
    }
    ~NoAudioVariable() {
        if (old_)
            ::setenv("VANTOR_NO_AUDIO", old_->c_str(), 1);
        else
            ::unsetenv("VANTOR_NO_AUDIO");
    }
    NoAudioVariable(const NoAudioVariable&) = delete;
    NoAudioVariable& operator=(const NoAudioVariable&) = delete;

  private:
    std::optional<std::string> old_;
};

}  // namespace vantor_app::editor::testing
