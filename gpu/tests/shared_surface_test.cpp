/*
 * Checks how shared surfaces are refused on a software device and how a SurfaceRing picks the slot
 * to show. The refusal tests compare both the error kind and its exact text. The ring tests build
 * slots by hand with ring_of, call acquire_latest, then compare the slot states in order. All of
 * them use one device, so a test that needs different device fields changes a copy.
 */
#include "gpu/shared_surface.hpp"

#include <gtest/gtest.h>

#include "device_creation.hpp"

namespace gpu {
namespace {

// Created on the first call and kept for the whole run, so every test shares its queue.
const GpuDevice& software_device() {
    static const GpuDevice device = *create_gpu_device(std::nullopt);
    return device;
}

TEST(SharedSurface, ReadBackOnlyDeviceRefusesWithItsReason) {
    const GpuDevice& device = software_device();
    // Must hold before the last line dereferences the reason.
    ASSERT_TRUE(device.read_back_only);
    auto surface = create_shared_surface(device, 640, 360, false);
    ASSERT_FALSE(surface);
    EXPECT_EQ(surface.error().kind(), SharedSurfaceError::Kind::ReadBackOnly);
    EXPECT_EQ(surface.error().text(), "read back only: " + *device.read_back_only);
}

TEST(SharedSurface, FullDeviceRefusesBadSizesAndThenTheMissingSharing) {
    // A copy, because resetting the reason on the shared device would break the test above,
    // whichever ran first.
    GpuDevice full = software_device();
    full.read_back_only.reset();
    const std::uint32_t max = full.max_texture_side();
    struct Case {
        std::uint32_t width, height;
        SharedSurfaceError::Kind kind;
        std::string text;
    };
    // The size is judged before the missing sharing: max + 1 by 1 gives TooLarge, while max by max
    // is still allowed and gets as far as Unsupported. A zero side also counts as TooLarge.
    const Case cases[] = {
        {0, 100, SharedSurfaceError::Kind::TooLarge, "a 0 x 100 shared texture is too large"},
        {max + 1, 1, SharedSurfaceError::Kind::TooLarge,
         "a " + std::to_string(max + 1) + " x 1 shared texture is too large"},
        {1920, 1080, SharedSurfaceError::Kind::Unsupported,
         "shared textures unsupported: the device is not on Metal"},
        {max, max, SharedSurfaceError::Kind::Unsupported,
         "shared textures unsupported: the device is not on Metal"},
    };
    for (const Case& c : cases)
        for (bool linear : {false, true}) {
            auto surface = create_shared_surface(full, c.width, c.height, linear);
            ASSERT_FALSE(surface);
            EXPECT_EQ(surface.error().kind(), c.kind);
            EXPECT_EQ(surface.error().text(), c.text);
        }
    EXPECT_EQ(SharedSurfaceError::failed("the pixel buffer has no IOSurface").text(),
              "shared texture: the pixel buffer has no IOSurface");
}

// A ring of slots in the given states; `done` and `seq` per slot.
struct SlotSetup {
    SlotState state;
    bool done;
    std::uint64_t seq;
};

SurfaceRing ring_of(std::initializer_list<SlotSetup> setups, std::uint64_t draw_count = 0) {
    SurfaceRing ring;
    ring.draw_count = draw_count;
    // Ids start at 1, so slots[i] has id i + 1 and an expected id of 2 means slots[1].
    std::uint64_t id = 1;
    for (const SlotSetup& s : setups) {
        SurfaceSlot slot;
        slot.state = s.state;
        slot.done->store(s.done ? 1 : 0);
        slot.submitted_seq = s.seq;
        slot.surface.id = id++;
        ring.slots.push_back(std::move(slot));
    }
    return ring;
}

std::vector<SlotState> states(const SurfaceRing& ring) {
    std::vector<SlotState> out;
    for (const auto& s : ring.slots) out.push_back(s.state);
    return out;
}

using enum SlotState;

TEST(SurfaceRing, NewestFinishedSlotBecomesCurrentAndTheOlderIsFreedOneCallLater) {
    // Both submitted slots are done and 7 beats 5, so slots[1] is shown. The call raises the count
    // from 10 to 11 and stamps slots[0] with that 11.
    SurfaceRing ring = ring_of({{Submitted, true, 5}, {Submitted, true, 7}, {Free, false, 0}}, 10);
    auto shown = ring.acquire_latest(software_device());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->id, 2u);
    EXPECT_EQ(ring.draw_count, 11u);
    EXPECT_EQ(states(ring), (std::vector{Retired, Current, Free}));
    EXPECT_EQ(ring.slots[0].retired_at, 11u);

    // Nothing new has finished, so the same surface is shown again. This is a later draw than the
    // one stamped 11, which lets slots[0] go free.
    shown = ring.acquire_latest(software_device());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->id, 2u);
    EXPECT_EQ(states(ring), (std::vector{Free, Current, Free}));
}

TEST(SurfaceRing, WithoutAFinishedSlotThePreviousCurrentStays) {
    SurfaceRing ring = ring_of({{Current, true, 3}, {Submitted, false, 4}, {Retired, true, 2}});
    // The call raises the count from 0 to 1, so a slot retired at 0 belongs to an earlier draw and
    // is freed.
    ring.slots[2].retired_at = 0;
    auto shown = ring.acquire_latest(software_device());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->id, 1u);
    EXPECT_EQ(states(ring), (std::vector{Current, Submitted, Free}));
}

TEST(SurfaceRing, FinishingAfterANewerSlotRetiresAndEqualSequencesPickTheLaterSlot) {
    // Sequence 4 ties and the later slot wins. The slot passed over is retired without ever being
    // shown, along with the old current one.
    SurfaceRing ring = ring_of({{Submitted, true, 4}, {Submitted, true, 4}, {Current, true, 3}});
    auto shown = ring.acquire_latest(software_device());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->id, 2u);
    EXPECT_EQ(states(ring), (std::vector{Retired, Current, Retired}));
}

TEST(SurfaceRing, EmptyOrUnfinishedRingShowsNothing) {
    SurfaceRing empty;
    EXPECT_FALSE(empty.acquire_latest(software_device()));
    // Even a call that shows nothing counts as a draw.
    EXPECT_EQ(empty.draw_count, 1u);
    SurfaceRing waiting = ring_of({{Submitted, false, 1}, {Free, false, 0}});
    EXPECT_FALSE(waiting.acquire_latest(software_device()));
    EXPECT_EQ(states(waiting), (std::vector{Submitted, Free}));
}

TEST(SurfaceRing, DoneFlagSetByTheGpuCallbackIsSeenAfterThePoll) {
    const GpuDevice& device = software_device();
    SurfaceRing ring = ring_of({{Free, false, 0}});
    SurfaceSlot& slot = ring.slots[0];
    slot.submitted_seq = ++ring.sequence;
    slot.done->store(0);
    // The callback holds its own copy of the done handle and sets the same flag that the slot
    // reads.
    device.queue.on_submitted_work_done([done = slot.done] { done->store(1); });
    slot.state = Submitted;
    // The test does not poll the queue itself: the slot becomes Current only if the callback has
    // run by the time acquire_latest reads the flag.
    auto shown = ring.acquire_latest(device);
    ASSERT_TRUE(shown);
    EXPECT_EQ(states(ring), (std::vector{Current}));
}

}  // namespace
}  // namespace gpu
