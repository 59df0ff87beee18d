#pragma once
// An application on the test platform, with the platform at hand.

#include <memory>

#include "platform/ui/app.hpp"
#include "platform/ui/test_platform.hpp"

namespace platform::ui {

struct TestApp {
    TestApp() {
        auto owned = std::make_unique<TestPlatform>();
        platform = owned.get();
        app = std::make_unique<Application>(std::move(owned), std::make_unique<MemoryAssets>());
    }

    TestPlatform* platform;
    std::unique_ptr<Application> app;
};

}  // namespace platform::ui
