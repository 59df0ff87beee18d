#pragma once
// TestApp: an application on a TestPlatform, for the tests of the framework and of the code
// built on it. Nothing runs until the test drives the queues or the clock. The first TestApp
// creates the process's Qt application (offscreen in the tests), which text shaping needs, and
// keeps the C locale's numbers in the C form as the program does.

#include <cstdint>
#include <memory>

#include "platform/ui/app.hpp"
#include "platform/ui/test_platform.hpp"

namespace platform::ui {

class TestApp {
public:
    explicit TestApp(std::uint64_t seed = 0,
                     std::unique_ptr<AssetSource> assets = std::make_unique<MemoryAssets>());

    Application& app() { return *app_; }
    TestPlatform& platform() { return *platform_; }

    void run_until_parked() { platform_->run_until_parked(); }
    void advance_clock(Duration delay) { platform_->advance_clock(delay); }

private:
    TestPlatform* platform_;
    std::unique_ptr<Application> app_;
};

}  // namespace platform::ui
