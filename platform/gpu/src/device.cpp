// The device's error routing, loss, polling and waiting.

#include <algorithm>
#include <utility>

#include "core.hpp"
#include "vk_result.hpp"

namespace platform::gpu {
namespace detail {
namespace {

// The device pointer only identifies the scope's owner; it is compared and not dereferenced.
struct Scope {
    const DeviceCore* device;
    std::vector<std::string> errors;
};
// One stack per thread serves all devices, so scopes of different devices can interleave. A scope
// has to be popped on the thread that pushed it.
thread_local std::vector<Scope> error_scopes;

}  // namespace

DeviceCore::~DeviceCore() {
    if (device == VK_NULL_HANDLE) return;
    // Command buffers must not be freed while the GPU runs them, so the queue is drained first.
    // The pool and semaphore then go before the device that owns them.
    vkDeviceWaitIdle(device);
    for (InFlight& f : in_flight) vkFreeCommandBuffers(device, pool, 1, &f.commands);
    in_flight.clear();
    if (timeline != VK_NULL_HANDLE) vkDestroySemaphore(device, timeline, nullptr);
    if (pool != VK_NULL_HANDLE) vkDestroyCommandPool(device, pool, nullptr);
    vkDestroyDevice(device, nullptr);
}

// Only the innermost matching scope receives the error; outer scopes do not see it. With neither a
// scope nor a handler the error is dropped. The caller must not hold callback_mutex.
void DeviceCore::raise(std::string error) {
    for (auto scope = error_scopes.rbegin(); scope != error_scopes.rend(); ++scope) {
        if (scope->device == this) {
            scope->errors.push_back(std::move(error));
            return;
        }
    }
    std::function<void(std::string_view)> handler;
    {
        std::lock_guard lock(callback_mutex);
        // The handler is copied and then called without the lock, so it may itself call methods
        // that take callback_mutex, such as map_async.
        handler = uncaptured;
    }
    if (handler) handler(error);
}

void DeviceCore::mark_lost(LostReason reason, std::string message) {
    // The exchange lets one caller through, so the first reason stands: destroy() on a device
    // already lost does not replace it.
    if (lost.exchange(true)) return;
    std::lock_guard lock(callback_mutex);
    lost_pending.emplace(reason, std::move(message));
}

void DeviceCore::name_object(VkObjectType type, std::uint64_t handle,
                             const std::string& label) const {
    if (!set_object_name || handle == 0 || label.empty()) return;
    VkDebugUtilsObjectNameInfoEXT info{VK_STRUCTURE_TYPE_DEBUG_UTILS_OBJECT_NAME_INFO_EXT};
    info.objectType = type;
    info.objectHandle = handle;
    info.pObjectName = label.c_str();
    set_object_name(device, &info);
}

// A lost device goes to the lost handler and not to an error scope. Every result other than
// VK_SUCCESS counts as a failure.
bool DeviceCore::check(VkResult result, const char* what) {
    if (result == VK_SUCCESS) return true;
    if (result == VK_ERROR_DEVICE_LOST)
        mark_lost(LostReason::Unknown, std::string(what) + ": the Vulkan device was lost");
    else
        raise(std::string(what) + " failed (" + std::string(result_name(result)) + ")");
    return false;
}

// Returns the lowest index that has both property sets, else the lowest with the required ones,
// else nothing. With type_bits 6, type 0 is skipped; if type 1 has only the required properties
// and type 2 has both sets, type 1 becomes the fallback and 2 is returned.
std::optional<std::uint32_t> DeviceCore::memory_type(std::uint32_t type_bits,
                                                     VkMemoryPropertyFlags required,
                                                     VkMemoryPropertyFlags preferred) const {
    std::optional<std::uint32_t> fallback;
    for (std::uint32_t i = 0; i < memory.memoryTypeCount; ++i) {
        if (!(type_bits & (1u << i))) continue;
        VkMemoryPropertyFlags flags = memory.memoryTypes[i].propertyFlags;
        if ((flags & required) != required) continue;
        if ((flags & preferred) == preferred) return i;
        if (!fallback) fallback = i;
    }
    return fallback;
}

std::uint64_t DeviceCore::release_finished_locked() {
    std::uint64_t completed = 0;
    VkResult result = vkGetSemaphoreCounterValue(device, timeline, &completed);
    if (result != VK_SUCCESS) {
        check(result, "reading the queue's progress");
        // `lost` is read after check(), which may just have set it. On a lost device all
        // submissions count as finished, so their resources are released; after another failure 0
        // releases nothing.
        completed = lost ? last_submitted.load() : 0;
    }
    // The loop stops at the first unfinished entry, which relies on the deque being in serial
    // order. With 5 completed and serials 4, 5 and 6 queued, 4 and 5 go. Removing an entry also
    // drops its references to the objects it used.
    while (!in_flight.empty() && in_flight.front().serial <= completed) {
        vkFreeCommandBuffers(device, pool, 1, &in_flight.front().commands);
        in_flight.pop_front();
    }
    return completed;
}

void DeviceCore::retire_and_run_callbacks() {
    std::uint64_t completed = 0;
    {
        // The two mutexes are taken one after the other here, and the callbacks run under neither,
        // so they can call back into the device.
        std::lock_guard lock(queue_mutex);
        completed = release_finished_locked();
    }

    std::vector<std::function<void()>> due;
    std::function<void(LostReason, std::string_view)> lost_call;
    std::optional<std::pair<LostReason, std::string>> lost_now;
    {
        std::lock_guard lock(callback_mutex);
        if (lost_pending) {
            lost_now = std::move(lost_pending);
            lost_pending.reset();
            // Moving the handler out ensures that it runs at most once.
            lost_call = std::move(lost_handler);
            lost_handler = nullptr;
        }
        // Entries still waiting move to the front and due ones to the back, both in request order.
        // An entry with serial 0 is due at once, and a lost device makes everything due.
        auto work_end = std::stable_partition(work_done.begin(), work_done.end(),
                                              [&](const PendingWork& w) {
                                                  return w.after_serial > completed && !lost;
                                              });
        for (auto it = work_end; it != work_done.end(); ++it) due.push_back(std::move(it->callback));
        work_done.erase(work_end, work_done.end());

        auto map_end = std::stable_partition(maps.begin(), maps.end(), [&](const PendingMap& m) {
            return m.after_serial > completed && !lost;
        });
        for (auto it = map_end; it != maps.end(); ++it) {
            // The fault hook is asked once for each due mapping unless the device is lost. It runs
            // under callback_mutex, so it must not call methods that lock it.
            bool ok = !lost && !(map_fault && map_fault());
            // The state changes before the callback runs, so mapped_range() already works inside
            // it.
            it->buffer->map_state = ok ? MapState::Mapped : MapState::Unmapped;
            due.push_back([callback = std::move(it->callback), ok] { callback(ok); });
        }
        maps.erase(map_end, maps.end());
    }
    // The loss is reported first, then finished work, then mappings.
    if (lost_now && lost_call) lost_call(lost_now->first, lost_now->second);
    for (auto& callback : due) callback();
}

}  // namespace detail

const std::string& Device::label() const { return core_->label; }
const AdapterInfo& Device::info() const { return core_->info; }
const Limits& Device::limits() const { return core_->limits; }

void Device::push_error_scope() const { detail::error_scopes.push_back({core_.get(), {}}); }

std::vector<std::string> Device::pop_error_scope() const {
    auto& scopes = detail::error_scopes;
    for (auto it = scopes.rbegin(); it != scopes.rend(); ++it) {
        if (it->device == core_.get()) {
            std::vector<std::string> errors = std::move(it->errors);
            // For a reverse iterator, next(it).base() is the forward iterator to the same element.
            // Just this scope is removed, even when another device's scope lies above it.
            scopes.erase(std::next(it).base());
            return errors;
        }
    }
    return {"no error scope is open on this device"};
}

void Device::set_uncaptured_error_handler(std::function<void(std::string_view)> handler) const {
    std::lock_guard lock(core_->callback_mutex);
    core_->uncaptured = std::move(handler);
}

void Device::set_device_lost_handler(
    std::function<void(LostReason, std::string_view)> handler) const {
    std::lock_guard lock(core_->callback_mutex);
    core_->lost_handler = std::move(handler);
}

// A hook that returns true turns a mapping that has fallen due into a failed one.
void Device::set_map_fault(std::function<bool()> fault) const {
    std::lock_guard lock(core_->callback_mutex);
    core_->map_fault = std::move(fault);
}

std::expected<void, std::string> Device::poll() const {
    core_->retire_and_run_callbacks();
    return {};
}

std::expected<void, std::string> Device::wait() const {
    // The target is fixed here, so submissions made by other threads during the wait are not
    // waited for.
    std::uint64_t target = core_->last_submitted.load();
    std::expected<void, std::string> outcome;
    // Serial 0 means that nothing has been submitted, so there is nothing to wait for.
    if (!core_->lost && target > 0) {
        VkSemaphoreWaitInfo info{VK_STRUCTURE_TYPE_SEMAPHORE_WAIT_INFO};
        info.semaphoreCount = 1;
        info.pSemaphores = &core_->timeline;
        info.pValues = &target;
        VkResult result = vkWaitSemaphores(core_->device, &info, UINT64_MAX);
        if (result != VK_SUCCESS) {
            if (result == VK_ERROR_DEVICE_LOST)
                core_->mark_lost(LostReason::Unknown, "the Vulkan device was lost");
            outcome = std::unexpected("waiting for submission " + std::to_string(target) +
                                      " failed (" + std::string(detail::result_name(result)) + ")");
        }
    }
    // Callbacks run even when the wait failed, so a loss noticed above reaches its handler in this
    // same call.
    core_->retire_and_run_callbacks();
    return outcome;
}

void Device::destroy() const {
    {
        // Vulkan requires that no other thread uses the queue during vkDeviceWaitIdle, hence the
        // lock.
        std::lock_guard lock(core_->queue_mutex);
        vkDeviceWaitIdle(core_->device);
    }
    // The Vulkan objects live on until DeviceCore is destroyed. The next poll or wait runs the
    // lost handler and fails the pending mappings.
    core_->mark_lost(LostReason::Destroyed, "");
}

}  // namespace platform::gpu
