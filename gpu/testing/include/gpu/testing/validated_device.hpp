#pragma once
// The device a test program's GPU tests share: the process's device with the validation layers
// on, and waited for after the last test, since the software driver crashes in a process that
// ends while it runs.

#include <gtest/gtest.h>
#include <stdlib.h>

#include "gpu/device.hpp"

namespace gpu::testing {

inline const GpuDevice& validated_device() {
    static const GpuDevice device = [] {
        setenv("LUMORA_GPU_VALIDATION", "1", 1);
        const auto& made = gpu_device();
        if (!made) ADD_FAILURE() << made.error().text();
        return *made;
    }();
    return device;
}

class SettleDevice : public ::testing::Environment {
  public:
    void TearDown() override { wait_device(validated_device().device); }
};
inline ::testing::Environment* const settle_device =
    ::testing::AddGlobalTestEnvironment(new SettleDevice);

}  // namespace gpu::testing
