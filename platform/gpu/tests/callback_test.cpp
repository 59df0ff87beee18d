// Callbacks run only inside polls and waits, after the work they follow; loss and threads.

#include <gtest/gtest.h>

#include <thread>

#include "test_device.hpp"

namespace platform::gpu {
namespace {

using testing::test_device;

// A separate device lets a test destroy it or set handlers without touching the one that
// test_device shares.
Device own_device() {
    auto device = Instance::create()->request_adapter()->request_device({"own", default_limits()});
    return *device;
}

TEST(Callbacks, RunOnlyInsidePollOrWaitAndInSubmissionOrder) {
    testing::CleanScope clean;
    Device& device = test_device();
    Buffer b = device.create_buffer({"map", 256, BufferUsage::MapRead | BufferUsage::CopyDst});
    std::vector<std::string> order;
    device.queue().on_submitted_work_done([&] { order.push_back("work"); });
    b.map_async([&](bool ok) { order.push_back(ok ? "mapped" : "failed"); });
    // Neither callback may have run yet, even if the work is already done, because no poll or wait
    // has happened.
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(b.mapped_range().empty());
    ASSERT_TRUE(device.wait().has_value());
    EXPECT_EQ(order, (std::vector<std::string>{"work", "mapped"}));
    EXPECT_EQ(b.mapped_range().size(), 256u);
    b.unmap();
    EXPECT_TRUE(b.mapped_range().empty());
}

TEST(Callbacks, MapFaultFailsTheMappingItIsAskedAbout) {
    testing::CleanScope clean;
    Device device = own_device();
    int asked = 0;
    // The hook counts its calls and answers true on the second, so the outcomes below hold only if
    // it is asked once per mapping, in order.
    device.set_map_fault([&] { return ++asked == 2; });
    std::vector<bool> outcomes;
    for (int i = 0; i < 3; ++i) {
        Buffer b = device.create_buffer({"map", 64, BufferUsage::MapRead});
        b.map_async([&](bool ok) { outcomes.push_back(ok); });
        ASSERT_TRUE(device.wait().has_value());
    }
    EXPECT_EQ(outcomes, (std::vector<bool>{true, false, true}));
}

TEST(Callbacks, DestroyedDeviceReportsLossOnceAndFailsLaterMappings) {
    Device device = own_device();
    std::vector<std::pair<LostReason, std::string>> losses;
    device.set_device_lost_handler(
        [&](LostReason r, std::string_view m) { losses.emplace_back(r, std::string(m)); });
    device.destroy();
    // destroy itself must not call the handler; the poll that follows delivers the loss.
    EXPECT_TRUE(losses.empty());
    ASSERT_TRUE(device.poll().has_value());
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_EQ(losses[0].first, LostReason::Destroyed);
    EXPECT_EQ(losses[0].second, "");
    Buffer b = device.create_buffer({"late", 64, BufferUsage::MapRead});
    // Starts as true so that the check below fails if the callback never runs.
    bool mapped = true;
    b.map_async([&](bool ok) { mapped = ok; });
    ASSERT_TRUE(device.wait().has_value());
    EXPECT_FALSE(mapped);
    EXPECT_EQ(losses.size(), 1u);
}

TEST(Callbacks, SeveralThreadsSubmitToOneQueue) {
    std::vector<std::thread> threads;
    // Sized before the threads start, and each thread writes only its own element, so no lock is
    // needed; the joins come before the read.
    std::vector<int> good(4, 0);
    for (int n = 0; n < 4; ++n)
        threads.emplace_back([&, n] {
            testing::CleanScope clean;
            for (int round = 0; round < 10; ++round) {
                Texture t = testing::make_texture(64, 4, TextureFormat::Rgba8Unorm,
                                                  TextureUsage::CopySrc | TextureUsage::CopyDst);
                // The fill value differs for each thread and round, because round stays below 16:
                // thread 3 in round 9 writes 57. Texels from another thread's texture would
                // therefore not match.
                std::vector<std::byte> bytes(64 * 4 * 4, std::byte(n * 16 + round));
                testing::write_whole(t, bytes);
                if (testing::read_texture(t) == bytes) ++good[n];
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(good, (std::vector<int>{10, 10, 10, 10}));
}

}  // namespace
}  // namespace platform::gpu
