// Instance, adapter choice and device creation.

#include <cstdlib>
#include <cstring>

#include "core.hpp"
#include "vk_result.hpp"

namespace platform::gpu {
namespace detail {
namespace {

// Only the exact text "1" turns validation on; an unset variable, "true" or "01" leaves it off.
bool validation_requested() {
    const char* value = std::getenv("LUMORA_GPU_VALIDATION");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

// Uses Vulkan's two-call pattern: the first call gives the count, the second fills the array. The
// vector starts zeroed, so if the second call returns fewer layers, the entries left over have
// empty names and do not match a real layer name.
bool layer_present(const char* name) {
    std::uint32_t count = 0;
    vkEnumerateInstanceLayerProperties(&count, nullptr);
    std::vector<VkLayerProperties> layers(count);
    vkEnumerateInstanceLayerProperties(&count, layers.data());
    for (const auto& layer : layers)
        if (std::strcmp(layer.layerName, name) == 0) return true;
    return false;
}

// Vulkan calls this on the thread whose API call caused the message. The user pointer is the raw
// InstanceCore given in Instance::create, so the core has to outlive the messenger; ~InstanceCore
// sees to that by destroying the messenger first. Returning VK_FALSE lets the Vulkan call that
// triggered the message carry on.
VKAPI_ATTR VkBool32 VKAPI_CALL on_validation_message(
    VkDebugUtilsMessageSeverityFlagBitsEXT severity, VkDebugUtilsMessageTypeFlagsEXT,
    const VkDebugUtilsMessengerCallbackDataEXT* data, void* user) {
    // The severity bits grow with importance, from verbose through info and warning to error, so
    // one comparison drops everything below a warning.
    if (severity < VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT) return VK_FALSE;
    auto* core = static_cast<InstanceCore*>(user);
    std::function<void(std::string)> sink;
    {
        // The sink is copied under the lock and called after it is released. A sink that triggers
        // another message, or a request_device that swaps the sink meanwhile, would otherwise wait
        // on a mutex that is held for the whole call.
        std::lock_guard lock(core->sink_mutex);
        sink = core->sink;
    }
    if (sink) sink(std::string("validation: ") + (data->pMessage ? data->pMessage : ""));
    return VK_FALSE;
}

DeviceType device_type(VkPhysicalDeviceType type) {
    switch (type) {
        case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU: return DeviceType::IntegratedGpu;
        case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU: return DeviceType::DiscreteGpu;
        case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU: return DeviceType::VirtualGpu;
        case VK_PHYSICAL_DEVICE_TYPE_CPU: return DeviceType::Cpu;
        // Also takes in device types that Vulkan may add later.
        default: return DeviceType::Other;
    }
}

// Returns the lowest family index that has both flags on the same family. With family 0 for
// transfers only and family 1 for graphics and compute, the result is 1. Both request_adapter, to
// filter devices, and request_device, to pick the queue, call this, so they agree on the family.
std::optional<std::uint32_t> graphics_compute_family(VkPhysicalDevice physical) {
    std::uint32_t count = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(physical, &count, nullptr);
    std::vector<VkQueueFamilyProperties> families(count);
    vkGetPhysicalDeviceQueueFamilyProperties(physical, &count, families.data());
    for (std::uint32_t i = 0; i < count; ++i)
        if ((families[i].queueFlags & VK_QUEUE_GRAPHICS_BIT) &&
            (families[i].queueFlags & VK_QUEUE_COMPUTE_BIT))
            return i;
    return std::nullopt;
}

}  // namespace

// The messenger is a child of the instance and must go first. Its destroy function belongs to an
// extension, so it is looked up through the instance, which must still exist at that point. The
// null checks cover cores that never got a messenger or an instance.
InstanceCore::~InstanceCore() {
    if (messenger != VK_NULL_HANDLE) {
        auto destroy = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(
            vkGetInstanceProcAddr(instance, "vkDestroyDebugUtilsMessengerEXT"));
        if (destroy) destroy(instance, messenger, nullptr);
    }
    if (instance != VK_NULL_HANDLE) vkDestroyInstance(instance, nullptr);
}

}  // namespace detail

// Validation is optional: if it was requested but the layer is not installed, creation goes on
// without it and reports no error. Only a failed vkCreateInstance makes the call fail.
std::expected<Instance, std::string> Instance::create() {
    auto core = std::make_shared<detail::InstanceCore>();
    VkApplicationInfo app{VK_STRUCTURE_TYPE_APPLICATION_INFO};
    app.pApplicationName = "Lumora";
    app.apiVersion = VK_API_VERSION_1_3;

    const char* validation_layer = "VK_LAYER_KHRONOS_validation";
    // The layers are listed only when the environment asks for validation.
    const bool validate = detail::validation_requested() && detail::layer_present(validation_layer);
    const char* extensions[] = {VK_EXT_DEBUG_UTILS_EXTENSION_NAME,
                                VK_EXT_VALIDATION_FEATURES_EXTENSION_NAME};
    // Synchronisation validation checks the barriers that submission inserts.
    VkValidationFeatureEnableEXT features[] = {
        VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT};
    VkValidationFeaturesEXT validation{VK_STRUCTURE_TYPE_VALIDATION_FEATURES_EXT};
    validation.enabledValidationFeatureCount = 1;
    validation.pEnabledValidationFeatures = features;

    VkInstanceCreateInfo info{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
    info.pApplicationInfo = &app;
    // Without validation no layer or extension is requested, so the messenger is not created
    // either. request_device later reads the messenger handle to learn whether debug utils is
    // enabled.
    if (validate) {
        info.pNext = &validation;
        info.enabledLayerCount = 1;
        info.ppEnabledLayerNames = &validation_layer;
        info.enabledExtensionCount = 2;
        info.ppEnabledExtensionNames = extensions;
    }
    // The handle is written straight into the core, so from here its destructor owns the instance
    // on every way out.
    VkResult result = vkCreateInstance(&info, nullptr, &core->instance);
    if (result != VK_SUCCESS)
        return std::unexpected("the Vulkan instance could not be created (" +
                               std::string(detail::result_name(result)) + ")");
    if (validate) {
        VkDebugUtilsMessengerCreateInfoEXT messenger{
            VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT};
        messenger.messageSeverity = VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT |
                                    VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
        messenger.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT |
                                VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                                VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT;
        messenger.pfnUserCallback = detail::on_validation_message;
        // The raw pointer stays valid when the shared_ptr is moved into the Instance below,
        // because the core itself does not move.
        messenger.pUserData = core.get();
        auto create = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
            vkGetInstanceProcAddr(core->instance, "vkCreateDebugUtilsMessengerEXT"));
        // If the lookup gives null, the instance is still returned, just without validation
        // messages.
        if (create) create(core->instance, &messenger, nullptr, &core->messenger);
    }
    return Instance(std::move(core));
}

// Takes the first suitable device in the order Vulkan lists them, without ranking by type: an
// integrated GPU listed before a discrete one is chosen.
std::expected<Adapter, std::string> Instance::request_adapter() const {
    std::uint32_t count = 0;
    VkResult result = vkEnumeratePhysicalDevices(core_->instance, &count, nullptr);
    if (result != VK_SUCCESS)
        return std::unexpected("the Vulkan devices could not be listed (" +
                               std::string(detail::result_name(result)) + ")");
    std::vector<VkPhysicalDevice> physicals(count);
    vkEnumeratePhysicalDevices(core_->instance, &count, physicals.data());
    for (VkPhysicalDevice physical : physicals) {
        VkPhysicalDeviceDriverProperties driver{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DRIVER_PROPERTIES};
        VkPhysicalDeviceProperties2 properties{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2};
        properties.pNext = &driver;
        vkGetPhysicalDeviceProperties2(physical, &properties);
        const VkPhysicalDeviceProperties& p = properties.properties;
        if (p.apiVersion < VK_API_VERSION_1_3 || !detail::graphics_compute_family(physical))
            continue;
        auto adapter = std::make_shared<detail::AdapterCore>();
        // Sharing the instance core keeps the VkInstance alive for as long as the adapter, since
        // the physical device handle belongs to it.
        adapter->instance = core_;
        adapter->physical = physical;
        adapter->info.name = p.deviceName;
        adapter->info.device_type = detail::device_type(p.deviceType);
        adapter->info.driver = driver.driverName;
        adapter->info.driver_info = driver.driverInfo;
        adapter->info.backend = Backend::Vulkan;
        Limits& l = adapter->limits;
        l.max_texture_dimension_1d = p.limits.maxImageDimension1D;
        l.max_texture_dimension_2d = p.limits.maxImageDimension2D;
        l.max_texture_dimension_3d = p.limits.maxImageDimension3D;
        // Queried separately, after the version check above, because this structure became core in
        // Vulkan 1.3.
        VkPhysicalDeviceMaintenance4Properties m4{
            VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_MAINTENANCE_4_PROPERTIES};
        VkPhysicalDeviceProperties2 p2{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2};
        p2.pNext = &m4;
        vkGetPhysicalDeviceProperties2(physical, &p2);
        l.max_buffer_size = m4.maxBufferSize;
        // Raises the reported alignment to at least 256: a device that needs 64 reports 256, which
        // still satisfies it, as Vulkan alignments are powers of two.
        l.min_uniform_buffer_offset_alignment =
            std::max<std::uint32_t>(256, std::uint32_t(p.limits.minUniformBufferOffsetAlignment));
        l.max_compute_workgroups_per_dimension = p.limits.maxComputeWorkGroupCount[0];
        return Adapter(std::move(adapter));
    }
    return std::unexpected(physicals.empty() ? "Vulkan lists no device"
                                             : "no Vulkan 1.3 device with graphics and compute");
}

// Returns a reference into the core, valid while an owner of that core remains.
const AdapterInfo& Adapter::info() const { return core_->info; }
const Limits& Adapter::limits() const { return core_->limits; }

// Checks the wanted limits, creates the device with one queue, then sets up its command pool and
// timeline semaphore, and last routes validation messages to it. The order matters: the pool and
// semaphore need the device, and the sink is replaced only once everything before it has
// succeeded.
std::expected<Device, std::string> Adapter::request_device(const DeviceDescriptor& descriptor) const {
    const Limits& want = descriptor.required_limits;
    const Limits& have = core_->limits;
    if (want.max_texture_dimension_1d > have.max_texture_dimension_1d ||
        want.max_texture_dimension_2d > have.max_texture_dimension_2d ||
        want.max_texture_dimension_3d > have.max_texture_dimension_3d ||
        want.max_buffer_size > have.max_buffer_size)
        return std::unexpected("a required limit is beyond what the adapter supports");

    auto core = std::make_shared<detail::DeviceCore>();
    core->instance = core_->instance;
    core->physical = core_->physical;
    core->info = core_->info;
    // The device records the limits asked for, not the larger ones the adapter may have: asking
    // for 4096 on an adapter with 16384 gives 4096. The uniform alignment is the exception,
    // because it is a minimum the hardware demands and a smaller requested value could not be
    // honoured.
    core->limits = want;
    core->limits.min_uniform_buffer_offset_alignment = have.min_uniform_buffer_offset_alignment;
    core->label = descriptor.label;
    // Holds a value here because request_adapter skips devices without such a family.
    core->queue_family = *detail::graphics_compute_family(core_->physical);
    vkGetPhysicalDeviceMemoryProperties(core_->physical, &core->memory);

    float priority = 1.0f;
    VkDeviceQueueCreateInfo queue{VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
    queue.queueFamilyIndex = core->queue_family;
    queue.queueCount = 1;
    queue.pQueuePriorities = &priority;

    // The features form one chain, features to v12 to v13. Vulkan 1.3 makes each feature enabled
    // here mandatory, so the adapter's version check covers their support. create_render_pipeline
    // depends on dynamicRendering, as it passes no render pass.
    VkPhysicalDeviceVulkan13Features v13{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES};
    v13.synchronization2 = VK_TRUE;
    v13.dynamicRendering = VK_TRUE;
    v13.maintenance4 = VK_TRUE;  // glslc emits LocalSizeId for Vulkan 1.3
    VkPhysicalDeviceVulkan12Features v12{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES};
    v12.timelineSemaphore = VK_TRUE;
    v12.pNext = &v13;
    VkPhysicalDeviceFeatures2 features{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2};
    features.pNext = &v12;

    VkDeviceCreateInfo info{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO};
    info.pNext = &features;
    info.queueCreateInfoCount = 1;
    info.pQueueCreateInfos = &queue;
    VkResult result = vkCreateDevice(core_->physical, &info, nullptr, &core->device);
    if (result != VK_SUCCESS)
        return std::unexpected("the Vulkan device could not be created (" +
                               std::string(detail::result_name(result)) + ")");
    vkGetDeviceQueue(core->device, core->queue_family, 0, &core->queue);
    // The naming function belongs to debug utils, which is enabled only together with validation.
    if (core->instance->messenger != VK_NULL_HANDLE)
        core->set_object_name = reinterpret_cast<PFN_vkSetDebugUtilsObjectNameEXT>(
            vkGetDeviceProcAddr(core->device, "vkSetDebugUtilsObjectNameEXT"));

    VkCommandPoolCreateInfo pool{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
    // Transient tells the driver that command buffers are short-lived. Without the reset flag,
    // they cannot be reset one by one, only through the pool.
    pool.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
    pool.queueFamilyIndex = core->queue_family;
    // The initial value is left at zero, so the first signalled value must be above 0.
    VkSemaphoreTypeCreateInfo timeline_type{VK_STRUCTURE_TYPE_SEMAPHORE_TYPE_CREATE_INFO};
    timeline_type.semaphoreType = VK_SEMAPHORE_TYPE_TIMELINE;
    VkSemaphoreCreateInfo timeline{VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO};
    timeline.pNext = &timeline_type;
    if (vkCreateCommandPool(core->device, &pool, nullptr, &core->pool) != VK_SUCCESS ||
        vkCreateSemaphore(core->device, &timeline, nullptr, &core->timeline) != VK_SUCCESS)
        return std::unexpected("the Vulkan device's queue could not be set up");

    // The device core holds the instance core, which holds the sink. A strong pointer in the sink
    // would close that circle and keep both alive for ever.
    std::weak_ptr<detail::DeviceCore> weak = core;
    std::lock_guard lock(core_->instance->sink_mutex);
    // An instance has one sink, so its messages go to the device created last; once that device is
    // gone, they are dropped. The lock is needed because on_validation_message may be copying the
    // sink on another thread.
    core_->instance->sink = [weak](std::string message) {
        if (auto device = weak.lock()) device->raise(std::move(message));
    };
    return Device(std::move(core));
}

}  // namespace platform::gpu
