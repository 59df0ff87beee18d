/*
 * Tests device creation, its settings, its log lines and the handling of a lost device. Most tests
 * call create_gpu_device() directly to get a device of their own, because gpu_device() keeps one
 * outcome for the whole process. Log captures are opened before the device is made, so the start
 * record is among what they hold. The expected texts assume a software Vulkan adapter.
 */
#include "gpu/device.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "device_creation.hpp"
#include "base/testing/log_capture.hpp"

namespace gpu {
namespace {

namespace pg = platform::gpu;

// The software renderer is the only device here; these tests need it.
const std::string software_reason = [] {
    // Runs during static initialisation, before any test. Without a device it yields a text that
    // lets the comparisons fail, where dereferencing would crash.
    auto device = create_gpu_device(std::nullopt);
    return device ? device->info.name + " is a software renderer" : std::string("no device");
}();

TEST(GpuDevice, ComesUpAsTheCanvasGpuValueSays) {
    struct Case {
        std::optional<std::string> canvas_gpu;
        bool works;
    };
    // Only the exact text "off" stops creation. Another case, a leading space or an empty value
    // counts as no setting at all.
    const Case cases[] = {{std::nullopt, true}, {"off", false}, {"readback", true},
                          {"Off", true},        {" off", true}, {"", true}};
    for (const Case& c : cases) {
        base::test::LogCapture log;
        auto device = create_gpu_device(c.canvas_gpu);
        const std::string name = c.canvas_gpu.value_or("unset");
        ASSERT_EQ(device.has_value(), c.works) << name;
        if (!c.works) {
            // Compared as a whole value, then by its text, so both the kind and the wording are
            // covered.
            EXPECT_EQ(device.error(), GpuError::turned_off());
            EXPECT_EQ(device.error().text(), "the GPU is turned off (CANVAS_GPU=off)");
            EXPECT_TRUE(log.records().empty()) << "nothing of the GPU is touched";
            continue;
        }
        // A software adapter keeps its own reason even when CANVAS_GPU says "readback".
        EXPECT_EQ(device->read_back_only, software_reason) << name;
        EXPECT_EQ(device->info.device_type, pg::DeviceType::Cpu);
        EXPECT_EQ(device->device.label(), "canvas");
        EXPECT_FALSE(device->lost_message());
        const auto records = log.records();
        // Exactly one record shows that creation logged its start line and raised no device error
        // on the way.
        ASSERT_EQ(records.size(), 1u) << name;
        EXPECT_EQ(records[0].level, spdlog::level::info);
        EXPECT_EQ(records[0].target, "gpu::device");
        EXPECT_EQ(records[0].text, "gpu: " + device->info.name + " (Vulkan, Cpu, driver " +
                                       device->info.driver + " " + device->info.driver_info +
                                       "), read back only: " + software_reason);
    }
}

TEST(GpuDevice, CanvasGpuThatIsNotUtf8CountsAsUnset) {
    struct Case {
        const char* value;
        std::optional<std::string> read;
    };
    // A lone 0xff byte cannot occur in UTF-8, so that value reads as unset. The two bytes c3 a9
    // form one valid character and come through unchanged.
    const Case cases[] = {{nullptr, std::nullopt}, {"off", "off"}, {"readback", "readback"},
                          {"of\xff", std::nullopt}, {"caf\xc3\xa9", "caf\xc3\xa9"}};
    for (const Case& c : cases) {
        if (c.value)
            setenv("CANVAS_GPU", c.value, 1);
        else
            unsetenv("CANVAS_GPU");
        EXPECT_EQ(read_canvas_gpu(), c.read) << (c.value ? c.value : "unset");
    }
    // Leaves the variable unset for the tests that follow in this process.
    unsetenv("CANVAS_GPU");
}

TEST(GpuDevice, WithoutAVulkanDriverThereIsNoAdapter) {
    // The Vulkan loader takes its driver list from this variable, so a path that does not exist
    // leaves it with no driver.
    setenv("VK_ICD_FILENAMES", "/nonexistent/icd.json", 1);
    auto device = create_gpu_device(std::nullopt);
    // Restored ahead of the assertions, because a failing ASSERT returns at once and would leave
    // later tests without a driver.
    unsetenv("VK_ICD_FILENAMES");
    ASSERT_FALSE(device);
    EXPECT_EQ(device.error().kind(), GpuError::Kind::NoAdapter);
    // Only the prefix is fixed; the rest is detail passed on from the platform layer.
    EXPECT_EQ(device.error().text().rfind("no graphics adapter: ", 0), 0u) << device.error().text();
}

TEST(GpuDevice, TakesTheAdaptersTextureSidesAndDefaultLimitsOtherwise) {
    auto device = create_gpu_device(std::nullopt);
    ASSERT_TRUE(device);
    EXPECT_GE(device->max_texture_side(), 8192u);
    // The buffer limit stands for the limits that are not taken from the adapter.
    EXPECT_EQ(device->device.limits().max_buffer_size, pg::default_limits().max_buffer_size);
}

TEST(GpuDevice, StartRecordOfAHardwareAdapterReadBackByRequest) {
    // A made-up adapter lets the hardware wording be tested on a machine with only a software
    // renderer.
    const AdapterInfo info{"Radeon", pg::DeviceType::DiscreteGpu, "radv", "Mesa 22", pg::Backend::Vulkan};
    EXPECT_EQ(start_record(info, std::nullopt), "gpu: Radeon (Vulkan, DiscreteGpu, driver radv Mesa 22)");
    EXPECT_EQ(start_record(info, "CANVAS_GPU=readback"),
              "gpu: Radeon (Vulkan, DiscreteGpu, driver radv Mesa 22), read back only: "
              "CANVAS_GPU=readback");
}

TEST(GpuDevice, AdapterPolicyNamesOnlySoftwareRenderers) {
    struct Case {
        pg::DeviceType type;
        std::optional<std::string> reason;
    };
    // Every case uses the same name, that of a software renderer, so a policy that looked at the
    // name would fail for the other types.
    const Case cases[] = {{pg::DeviceType::Cpu, "llvmpipe is a software renderer"},
                          {pg::DeviceType::DiscreteGpu, std::nullopt},
                          {pg::DeviceType::IntegratedGpu, std::nullopt},
                          {pg::DeviceType::VirtualGpu, std::nullopt},
                          {pg::DeviceType::Other, std::nullopt}};
    for (const Case& c : cases) {
        AdapterInfo info;
        info.name = "llvmpipe";
        info.device_type = c.type;
        EXPECT_EQ(default_adapter_policy(info), c.reason) << pg::device_type_name(c.type);
    }
}

TEST(GpuDevice, ErrorTexts) {
    EXPECT_EQ(GpuError::no_adapter("Vulkan lists no device").text(),
              "no graphics adapter: Vulkan lists no device");
    EXPECT_EQ(GpuError::device_failed("out of memory").text(), "graphics device failed: out of memory");
}

TEST(GpuDevice, LossLeavesTheMessageOrTheReasonName) {
    struct Case {
        pg::LostReason reason;
        std::string message, stored, logged;
    };
    // An empty message stores the reason's name but is logged empty, leaving a trailing space. A
    // message given by the driver is stored as it is, with the reason only in the log.
    const Case cases[] = {
        {pg::LostReason::Unknown, "", "Unknown", "gpu: device lost (Unknown): "},
        {pg::LostReason::Destroyed, "", "Destroyed", "gpu: device lost (Destroyed): "},
        {pg::LostReason::Unknown, "hang", "hang", "gpu: device lost (Unknown): hang"},
    };
    for (const Case& c : cases) {
        base::test::LogCapture log;
        LostCell cell;
        // An earlier message is put in first to show that a later loss replaces it.
        cell.set("earlier");
        record_device_loss(cell, c.reason, c.message);
        EXPECT_EQ(cell.get(), c.stored);
        EXPECT_EQ(log.records(),
                  (std::vector<base::test::LogRecord>{{spdlog::level::err, "gpu::device", c.logged}}));
    }
}

TEST(GpuDevice, DestroyedDeviceIsSeenThroughItsLostMessage) {
    base::test::LogCapture log;
    auto device = create_gpu_device(std::nullopt);
    ASSERT_TRUE(device);
    device->device.destroy();
    EXPECT_FALSE(device->lost_message());  // the handler runs inside a poll
    // Polling delivers the loss. The handler gets an empty message here, so the cell ends up with
    // the reason's name.
    poll_device(device->device);
    EXPECT_EQ(device->lost_message(), "Destroyed");
}

TEST(GpuDevice, UncapturedErrorsAreLogged) {
    base::test::LogCapture log;
    auto device = create_gpu_device(std::nullopt);
    ASSERT_TRUE(device);
    // A texture of size 0 x 0 is invalid. With no error scope open, the error goes to the handler
    // that create_gpu_device() installed.
    device->device.create_texture({"empty", 0, 0, pg::TextureFormat::Rgba16Float, pg::TextureUsage::CopySrc});
    const auto records = log.records();
    // Record 0 is the start record of the device, record 1 the error.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].level, spdlog::level::err);
    EXPECT_EQ(records[1].target, "gpu::device");
    EXPECT_EQ(records[1].text.rfind("gpu: texture \"empty\": the size 0 x 0", 0), 0u) << records[1].text;
}

TEST(GpuDevice, TurnedOffOutcomeIsKeptForTheProcess) {
    // The outcome of gpu_device() cannot be reset, so this test needs a process of its own. The
    // threadsafe style starts the test program afresh for it, and a device made by an earlier test
    // does not carry over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("CANVAS_GPU", "off", 1);
            const auto& first = gpu_device();
            setenv("CANVAS_GPU", "readback", 1);  // read once: later values change nothing
            const auto& second = gpu_device();
            const bool same = &first == &second && !first &&
                              first.error().text() == "the GPU is turned off (CANVAS_GPU=off)";
            std::exit(same ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(GpuDevice, IsCreatedOnceForAllThreads) {
    // Each thread writes only its own element, so the array needs no lock, and it is read after
    // the joins.
    const std::expected<GpuDevice, GpuError>* seen[4] = {};
    std::vector<std::thread> threads;
    for (auto& s : seen) threads.emplace_back([&s] { s = &gpu_device(); });
    for (auto& t : threads) t.join();
    for (auto* s : seen) EXPECT_EQ(s, seen[0]);
    ASSERT_TRUE(seen[0]->has_value());
    // Copies of the device share one core, so equal cores mean that no second device was made.
    EXPECT_EQ((*seen[0])->device.core(), gpu_device()->device.core());
}

}  // namespace
}  // namespace gpu
