#pragma once
// The steps behind gpu_device(), open to the tests that run them with other settings.

#include <optional>
#include <string>
#include <string_view>

#include "gpu/device.hpp"

namespace gpu {

// CANVAS_GPU, or nothing when it is unset or not valid UTF-8.
std::optional<std::string> read_canvas_gpu();

// Makes a device with the given value of CANVAS_GPU.
std::expected<GpuDevice, GpuError> create_gpu_device(const std::optional<std::string>& canvas_gpu);

// What the device-lost handler does: logs "gpu: device lost ({}): {}" and stores the message,
// or the reason's name when the message is empty.
void record_device_loss(LostCell& cell, platform::gpu::LostReason reason, std::string_view message);

// "gpu: {} ({}, {}, driver {} {}){}", the start record.
std::string start_record(const AdapterInfo& info, const std::optional<std::string>& read_back_only);

}  // namespace gpu
