/*
 * Builds the GPU device and keeps one outcome, device or error, for the whole process.
 * gpu_device() feeds CANVAS_GPU through create_gpu_device(), which goes from instance to adapter
 * to device and turns the first step that fails into a GpuError. The device-lost handler and the
 * returned GpuDevice share one LostCell, so a loss reported later can be read through the device.
 */
#include "gpu/device.hpp"

#include <cstdlib>

#include "base/utf8.hpp"
#include "device_creation.hpp"
#include "log.hpp"

namespace gpu {

namespace pg = platform::gpu;

std::string GpuError::text() const {
    switch (kind_) {
        case Kind::TurnedOff: return "the GPU is turned off (CANVAS_GPU=off)";
        case Kind::NoAdapter: return "no graphics adapter: " + detail_;
        case Kind::DeviceFailed: return "graphics device failed: " + detail_;
    }
    return detail_;
}

std::optional<std::string> LostCell::get() const {
    std::lock_guard lock(mutex_);
    return message_;
}

void LostCell::set(std::string message) {
    std::lock_guard lock(mutex_);
    message_ = std::move(message);
}

// The device type alone decides; the name goes into the reason but is not examined. A returned
// reason means frames are to be read back only.
std::optional<std::string> default_adapter_policy(const AdapterInfo& info) {
    if (info.device_type == pg::DeviceType::Cpu) return info.name + " is a software renderer";
    return std::nullopt;
}

std::optional<std::string> read_canvas_gpu() {
    const char* value = std::getenv("CANVAS_GPU");
    // An empty value is valid UTF-8, so it comes back as an empty string and not as nothing.
    if (value == nullptr || !base::is_valid_utf8(value)) return std::nullopt;
    return std::string(value);
}

void record_device_loss(LostCell& cell, pg::LostReason reason, std::string_view message) {
    const std::string_view name = pg::lost_reason_name(reason);
    base::log_record(spdlog::level::err, device_target,
               "gpu: device lost (" + std::string(name) + "): " + std::string(message));
    // An empty message is replaced by the reason's name, so the stored text still tells what
    // happened. The log line above keeps the empty message: "gpu: device lost (Destroyed): ".
    cell.set(std::string(message.empty() ? name : message));
}

std::string start_record(const AdapterInfo& info, const std::optional<std::string>& read_back_only) {
    std::string text = "gpu: " + info.name + " (" + std::string(pg::backend_name(info.backend)) +
                       ", " + std::string(pg::device_type_name(info.device_type)) + ", driver " +
                       info.driver + " " + info.driver_info + ")";
    if (read_back_only) text += ", read back only: " + *read_back_only;
    return text;
}

std::expected<GpuDevice, GpuError> create_gpu_device(const std::optional<std::string>& canvas_gpu) {
    // The match is exact, so "Off" or " off" still makes a device. Returning here comes before any
    // instance is created or anything is logged.
    if (canvas_gpu == "off") return std::unexpected(GpuError::turned_off());
    auto instance = pg::Instance::create();
    if (!instance) return std::unexpected(GpuError::no_adapter(instance.error()));
    auto adapter = instance->request_adapter();
    if (!adapter) return std::unexpected(GpuError::no_adapter(adapter.error()));

    AdapterInfo info = adapter->info();
    std::optional<std::string> read_back_only = default_adapter_policy(info);
    // The adapter's own reason wins; the variable supplies one only when the policy gave none.
    if (!read_back_only && canvas_gpu == "readback") read_back_only = "CANVAS_GPU=readback";

    // Only the three texture sides are raised to what the adapter offers. Everything else, the
    // buffer size included, stays at the defaults.
    pg::Limits limits = pg::default_limits();
    limits.max_texture_dimension_1d = adapter->limits().max_texture_dimension_1d;
    limits.max_texture_dimension_2d = adapter->limits().max_texture_dimension_2d;
    limits.max_texture_dimension_3d = adapter->limits().max_texture_dimension_3d;
    auto device = adapter->request_device({"canvas", limits});
    if (!device) return std::unexpected(GpuError::device_failed(device.error()));

    device->set_uncaptured_error_handler([](std::string_view error) {
        base::log_record(spdlog::level::err, device_target, "gpu: " + std::string(error));
    });
    // Shared ownership keeps the cell alive for the handler even after the GpuDevice that also
    // holds it is gone.
    auto lost = std::make_shared<LostCell>();
    device->set_device_lost_handler([lost](pg::LostReason reason, std::string_view message) {
        record_device_loss(*lost, reason, message);
    });
    base::log_record(spdlog::level::info, device_target, start_record(info, read_back_only));
    // The instance and adapter handles end here; the device keeps what Vulkan needs of them.
    return GpuDevice{std::move(info), *device, device->queue(), std::move(read_back_only),
                     std::move(lost)};
}

const std::expected<GpuDevice, GpuError>& gpu_device() {
    // Kept until the process ends: never destroyed, so no exit-time teardown races the driver.
    static const auto* outcome =
        new std::expected<GpuDevice, GpuError>(create_gpu_device(read_canvas_gpu()));
    return *outcome;
}

void poll_device(const pg::Device& device) {
    if (auto polled = device.poll(); !polled)
        base::log_record(spdlog::level::warn, device_target, "gpu poll: " + polled.error());
}

void wait_device(const pg::Device& device) {
    if (auto waited = device.wait(); !waited)
        base::log_record(spdlog::level::warn, device_target, "gpu wait: " + waited.error());
}

}  // namespace gpu
