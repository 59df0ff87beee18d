#pragma once
// The Vulkan objects behind the handles and the device's submission and callback state.

#include <vulkan/vulkan.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/gpu/device.hpp"

namespace platform::gpu::detail {

struct InstanceCore {
    VkInstance instance = VK_NULL_HANDLE;
    VkDebugUtilsMessengerEXT messenger = VK_NULL_HANDLE;
    // Where validation messages go; set by the device made on this instance.
    std::mutex sink_mutex;
    std::function<void(std::string)> sink;

    ~InstanceCore();
};

struct AdapterCore {
    std::shared_ptr<InstanceCore> instance;
    VkPhysicalDevice physical = VK_NULL_HANDLE;
    AdapterInfo info;
    Limits limits;
};

// A finished submission that the GPU may still run; it keeps what it uses alive.
struct InFlight {
    std::uint64_t serial = 0;
    VkCommandBuffer commands = VK_NULL_HANDLE;
    std::vector<std::shared_ptr<const void>> keep;
};

struct PendingMap {
    std::shared_ptr<BufferState> buffer;
    std::uint64_t after_serial = 0;
    std::function<void(bool)> callback;
};

struct PendingWork {
    std::uint64_t after_serial = 0;
    std::function<void()> callback;
};

struct DeviceCore : std::enable_shared_from_this<DeviceCore> {
    std::shared_ptr<InstanceCore> instance;
    VkPhysicalDevice physical = VK_NULL_HANDLE;
    VkDevice device = VK_NULL_HANDLE;
    VkQueue queue = VK_NULL_HANDLE;
    std::uint32_t queue_family = 0;
    VkPhysicalDeviceMemoryProperties memory{};
    std::string label;
    AdapterInfo info;
    Limits limits;

    // Submission state, under queue_mutex.
    std::mutex queue_mutex;
    VkCommandPool pool = VK_NULL_HANDLE;
    VkSemaphore timeline = VK_NULL_HANDLE;
    std::atomic<std::uint64_t> last_submitted{0};
    std::deque<InFlight> in_flight;

    // Callbacks and map states, under callback_mutex.
    std::mutex callback_mutex;
    std::vector<PendingMap> maps;
    std::vector<PendingWork> work_done;
    std::function<void(std::string_view)> uncaptured;
    std::function<void(LostReason, std::string_view)> lost_handler;
    std::optional<std::pair<LostReason, std::string>> lost_pending;
    std::function<bool()> map_fault;
    std::atomic<bool> lost{false};
    // Present under validation, so that messages name the objects by their labels.
    PFN_vkSetDebugUtilsObjectNameEXT set_object_name = nullptr;

    ~DeviceCore();

    // Sends an error to the calling thread's innermost scope on this device or to the
    // uncaptured-error handler.
    void raise(std::string error);
    // Marks the device lost once; the handler runs in the next poll or wait.
    void mark_lost(LostReason reason, std::string message);
    // Gives a Vulkan object its label for validation messages; nothing without validation.
    void name_object(VkObjectType type, std::uint64_t handle, const std::string& label) const;
    // Notes a failed Vulkan result; true when the call succeeded.
    bool check(VkResult result, const char* what);

    // A memory type with all `required` properties, preferring those with `preferred` too.
    std::optional<std::uint32_t> memory_type(std::uint32_t type_bits, VkMemoryPropertyFlags required,
                                             VkMemoryPropertyFlags preferred) const;

    // Turns recordings into one Vulkan submission. Caller holds queue_mutex.
    void submit_locked(const std::vector<std::shared_ptr<Recording>>& recordings);
    // Frees finished submissions and returns the last finished serial. Caller holds queue_mutex.
    std::uint64_t release_finished_locked();
    // Releases finished submissions and runs due callbacks. Must not hold any lock.
    void retire_and_run_callbacks();
};

struct TextureState {
    std::shared_ptr<DeviceCore> core;
    TextureDescriptor descriptor;
    VkImage image = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkImageView view = VK_NULL_HANDLE;
    // Tracked at submission, under the device's queue_mutex.
    VkImageLayout layout = VK_IMAGE_LAYOUT_UNDEFINED;
    bool zeroed = false;
    bool written_since_barrier = false;

    ~TextureState();
};

enum class MapState : std::uint8_t { Unmapped, Pending, Mapped };

struct BufferState {
    std::shared_ptr<DeviceCore> core;
    BufferDescriptor descriptor;
    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    std::byte* host = nullptr;  // persistently mapped host-visible memory
    MapState map_state = MapState::Unmapped;  // under the device's callback_mutex

    ~BufferState();
};

struct ShaderModuleState {
    std::shared_ptr<DeviceCore> core;
    struct Entry {
        std::string name;
        ShaderStage stage;
        VkShaderModule module;
    };
    std::vector<Entry> entries;

    const Entry* find(std::string_view entry) const;
    ~ShaderModuleState();
};

struct BindGroupLayoutState {
    std::shared_ptr<DeviceCore> core;
    std::string label;
    std::vector<BindGroupLayoutEntry> entries;
    VkDescriptorSetLayout layout = VK_NULL_HANDLE;
    std::uint32_t dynamic_count = 0;

    const BindGroupLayoutEntry* find(std::uint32_t binding) const;
    ~BindGroupLayoutState();
};

struct PipelineLayoutState {
    std::shared_ptr<DeviceCore> core;
    std::string label;
    std::vector<BindGroupLayout> groups;
    VkPipelineLayout layout = VK_NULL_HANDLE;

    ~PipelineLayoutState();
};

struct RenderPipelineState {
    std::shared_ptr<DeviceCore> core;
    RenderPipelineDescriptor descriptor;
    VkPipeline pipeline = VK_NULL_HANDLE;

    ~RenderPipelineState();
};

struct ComputePipelineState {
    std::shared_ptr<DeviceCore> core;
    ComputePipelineDescriptor descriptor;
    VkPipeline pipeline = VK_NULL_HANDLE;

    ~ComputePipelineState();
};

struct BindGroupState {
    std::shared_ptr<DeviceCore> core;
    std::string label;
    BindGroupLayout layout;
    std::vector<BindGroupEntry> entries;
    VkDescriptorPool pool = VK_NULL_HANDLE;
    VkDescriptorSet set = VK_NULL_HANDLE;

    ~BindGroupState();
};

struct CopyTextureToBuffer {
    TexelCopyTexture source;
    TexelCopyBuffer destination;
    Extent size;
};

struct CopyBufferToTexture {
    TexelCopyBuffer source;
    TexelCopyTexture destination;
    Extent size;
};

using Command = std::variant<CopyTextureToBuffer, CopyBufferToTexture, RenderPass, ComputePass>;

struct Recording {
    std::string label;
    std::vector<Command> commands;
    bool invalid = false;
    bool finished = false;
};

// Vulkan's names for our formats.
VkFormat vk_format(TextureFormat format);
VkDescriptorType vk_descriptor_type(const BindGroupLayoutEntry& entry);
// "label: text" with the label quoted, for error texts.
std::string labelled(std::string_view kind, std::string_view label, std::string_view text);

}  // namespace platform::gpu::detail
