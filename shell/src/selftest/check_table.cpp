#include "shell/selftest/runner.hpp"
#include "shell/selftest/timeline_checks.hpp"

namespace shell::selftest {
namespace {

// A check whose stages this build does not have yet fails with this text, so the report never
// shows a pass that nothing proved.
CheckResult not_built_yet() {
    return std::unexpected(std::string("this check is not built yet"));
}

constexpr SelfTestCheck kChecks[] = {
    {"Cut and ripple delete", check_cut_and_ripple},
    {"Insert, overwrite, lift and extract", check_insert_overwrite_lift_extract},
    {"Double speed", check_double_speed},
    {"Colour matte and cross dissolve", not_built_yet},
    {"Blur", not_built_yet},
    {"Frame as PNG, save and open, SRT and FCPXML", not_built_yet},
    {"Export a second of video", not_built_yet},
};

}  // namespace

std::span<const SelfTestCheck> self_test_checks() { return kChecks; }

}  // namespace shell::selftest
