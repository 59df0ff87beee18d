#pragma once
// TestApp: an application on a TestPlatform, for the tests of the framework and of the code
// built on it. Nothing runs until the test drives the queues or the clock. A TestApp that finds
// no Qt application creates one (offscreen in the tests), which text shaping needs, keeps the C
// locale's numbers in the C form as the program does, and leaves it for the next TestApps.

#include <cstdint>
#include <memory>

#include "platform/ui/app.hpp"
#include "platform/ui/test_platform.hpp"

namespace platform::ui {

class TestApp {
public:
    explicit TestApp(std::uint64_t seed = 0,
                     std::unique_ptr<AssetSource> assets = std::make_unique<MemoryAssets>());
    ~TestApp();
    TestApp(const TestApp&) = delete;
    TestApp& operator=(const TestApp&) = delete;

    Application& app() { return *app_; }
    TestPlatform& platform() { return *platform_; }

    void run_until_parked() { platform_->run_until_parked(); }
    void advance_clock(Duration delay) { platform_->advance_clock(delay); }

private:
    TestPlatform* platform_;
    std::unique_ptr<Application> app_;
};

// Ends the Qt application the TestApps made, so that a test can start Qt its own way (another
// QT_SCALE_FACTOR, which Qt reads only as its application starts); the next TestApp makes a
// new one. False, doing nothing, while a TestApp lives or when the application is none of
// theirs.
bool end_shared_qt_application();

}  // namespace platform::ui
