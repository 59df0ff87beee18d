/*
 * Lists the self-test's checks in one constant table of label and function, with small adapters
 * that hand the built frame stages to the checks that need them.
 */
#include "shell/selftest/file_checks.hpp"
#include "shell/selftest/frame_stages.hpp"
#include "shell/selftest/picture_checks.hpp"
#include "shell/selftest/runner.hpp"
#include "shell/selftest/timeline_checks.hpp"

namespace shell::selftest {
namespace {

// The table's functions are called without arguments, so these adapters supply the stages, fetched
// when the check runs.
CheckResult matte_and_dissolve() { return check_matte_and_dissolve(built_frame_stages()); }
CheckResult blur() { return check_blur(built_frame_stages()); }
CheckResult files() { return check_files(built_frame_stages()); }
CheckResult export_second() { return check_export(built_frame_stages()); }

constexpr SelfTestCheck kChecks[] = {
    {"Cut and ripple delete", check_cut_and_ripple},
    {"Insert, overwrite, lift and extract", check_insert_overwrite_lift_extract},
    {"Double speed", check_double_speed},
    {"Colour matte and cross dissolve", matte_and_dissolve},
    {"Blur", blur},
    {"Frame as PNG, save and open, SRT and FCPXML", files},
    {"Export a second of video", export_second},
};

}  // namespace

// The span refers to an array with static storage, so it stays valid after the return.
std::span<const SelfTestCheck> self_test_checks() { return kChecks; }

}  // namespace shell::selftest
