#pragma once
// The program's one GPU device: made on first use, kept for the life of the process, with its
// capability tier (full, or read back only), its lost cell and the two ways of letting the GPU
// make progress.

#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/gpu/device.hpp"
#include "platform/gpu/types.hpp"

namespace gpu {

using platform::gpu::AdapterInfo;

// Why no device can be had.
class GpuError {
public:
    enum class Kind : std::uint8_t { TurnedOff, NoAdapter, DeviceFailed };

    static GpuError turned_off() { return {Kind::TurnedOff, {}}; }
    static GpuError no_adapter(std::string detail) { return {Kind::NoAdapter, std::move(detail)}; }
    static GpuError device_failed(std::string detail) {
        return {Kind::DeviceFailed, std::move(detail)};
    }

    Kind kind() const { return kind_; }
    const std::string& detail() const { return detail_; }
    // "the GPU is turned off (CANVAS_GPU=off)", "no graphics adapter: …",
    // "graphics device failed: …".
    std::string text() const;

    friend bool operator==(const GpuError&, const GpuError&) = default;

private:
    GpuError(Kind kind, std::string detail) : kind_(kind), detail_(std::move(detail)) {}
    Kind kind_;
    std::string detail_;
};

// The message of a lost device, set once the device is lost; read from any thread.
class LostCell {
public:
    std::optional<std::string> get() const;
    void set(std::string message);

private:
    mutable std::mutex mutex_;
    std::optional<std::string> message_;
};

// The device record; never changed after creation and shared read-only by all threads.
struct GpuDevice {
    AdapterInfo info;
    platform::gpu::Device device;  // labelled "canvas"
    platform::gpu::Queue queue;
    // Absent for a full device; else why every frame must be read back.
    std::optional<std::string> read_back_only;
    std::shared_ptr<LostCell> lost;

    // Nothing while the device works, else the loss message.
    std::optional<std::string> lost_message() const { return lost->get(); }
    // The largest side of a 2D texture.
    std::uint32_t max_texture_side() const { return device.limits().max_texture_dimension_2d; }
};

// The process-wide outcome. The first call creates it; callers that arrive meanwhile wait for
// it; a failure is never retried.
const std::expected<GpuDevice, GpuError>& gpu_device();

// The adapter's name followed by " is a software renderer" for a Cpu-type adapter; else none.
std::optional<std::string> default_adapter_policy(const AdapterInfo& info);

// Runs the device's finished callbacks without blocking; a failure is logged at warn level as
// "gpu poll: …".
void poll_device(const platform::gpu::Device& device);
// Blocks until all submitted work is done, then runs the callbacks; a failure is logged at warn
// level as "gpu wait: …".
void wait_device(const platform::gpu::Device& device);

}  // namespace gpu
