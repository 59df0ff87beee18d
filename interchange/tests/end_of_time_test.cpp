// A sequence that reaches the end of time, as a hostile OpenTimelineIO file with huge ranges
// builds it, is written with every frame count held within 64 bits, or refused where its
// reader would refuse what was written.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "interchange/edl.hpp"
#include "interchange/otio.hpp"
#include "interchange/xmeml.hpp"
#include "timeline_fixture.hpp"

namespace interchange {
namespace {

using document::Project;
using namespace interchange::test;

// A sequence at 1000 frames a second that starts 10^14 s in: a clip of one frame, then clips of
// 10^14 s each and a dissolve of 2 x 10^14 s after them, far past 2^63 frames.
std::string huge_otio() {
    const std::string huge = R"({"value": 999999999999, "rate": 0.01})";
    const auto clip = [](const std::string& duration) {
        return R"({"OTIO_SCHEMA": "Clip.2", "media_reference": {"target_url": "/m/a.mov"}, )"
               R"("source_range": {"start_time": {"value": 0, "rate": 1000}, "duration": )" +
               duration + "}},";
    };
    std::string items = clip(R"({"value": 1, "rate": 1000})");
    for (int i = 0; i < 100; ++i) items += clip(huge);
    items +=
        R"({"OTIO_SCHEMA": "Transition.1", "transition_type": "SMPTE_Dissolve", "in_offset": )" +
        huge + R"(, "out_offset": )" + huge + "}";
    return R"({"OTIO_SCHEMA": "Timeline.1", "global_start_time": )" + huge +
           R"(, "tracks": {"children": [{"OTIO_SCHEMA": "Track.1", "kind": "Video", "children": [)" +
           items + R"(]}, {"OTIO_SCHEMA": "Track.1", "kind": "Audio", "children": [)" + items +
           "]}]}}";
}

TEST(EndOfTime, WritersHoldFrameSumsWithin64Bits) {
    Project p;
    const auto r = read_otio(p, huge_otio(), {}, 1920, 1080);
    ASSERT_TRUE(r.has_value()) << r.error().text();
    p.active = r->sequence;
    ASSERT_GT(active_sequence(p).start_frame, std::int64_t{1} << 56);

    // Frame sums held within 64 bits reach past the frame numbers the FCP 7 XML reader takes:
    // the document is not written.
    EXPECT_EQ(write_xmeml(p.timeline.media, p.timeline.sequences, p.active),
              std::unexpected(
                  base::MediaError::limit("the sequence is too large for this kind of file")));

    // No record time wraps round to a negative timecode: past the last timecode a list holds,
    // the clips are left out, and a list of none is not written.
    EXPECT_EQ(write_edl(p.timeline.media, p.timeline.sequences, p.active),
              std::unexpected(base::MediaError::invalid(
                  "the sequence has no clip that an EDL can hold")));
}

}  // namespace
}  // namespace interchange
