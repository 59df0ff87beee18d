#include "platform/ui/test_app.hpp"

namespace platform::ui {

TestApp::TestApp(std::uint64_t seed, std::unique_ptr<AssetSource> assets) {
    auto platform = std::make_unique<TestPlatform>(seed);
    platform_ = platform.get();
    app_ = std::make_unique<Application>(std::move(platform), std::move(assets));
}

}  // namespace platform::ui
