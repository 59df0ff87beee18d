#include "shell/selftest/runner.hpp"

namespace shell::selftest {
namespace {

// A check whose stages this build does not have yet fails with this text, so the report never
// shows a pass that nothing proved.
CheckResult not_built_yet() {
    return std::unexpected(std::string("this check is not built yet"));
}

constexpr SelfTestCheck kChecks[] = {
    {"Cut and ripple delete", not_built_yet},
    {"Insert, overwrite, lift and extract", not_built_yet},
    {"Double speed", not_built_yet},
    {"Colour matte and cross dissolve", not_built_yet},
    {"Blur", not_built_yet},
    {"Frame as PNG, save and open, SRT and FCPXML", not_built_yet},
    {"Export a second of video", not_built_yet},
};

}  // namespace

std::span<const SelfTestCheck> self_test_checks() { return kChecks; }

}  // namespace shell::selftest
