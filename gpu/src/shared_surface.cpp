/*
 * Describes why a shared surface cannot be made, and picks which surface of a ring to draw.
 * Surface creation here ends in an error on every path, with the checks deciding which one. The
 * ring moves slots from Submitted to Current, Retired and then Free, using a count of draws to
 * delay the reuse of a surface that was just replaced.
 */
#include "gpu/shared_surface.hpp"

namespace gpu {

SharedSurfaceError SharedSurfaceError::unsupported(std::string detail) {
    return {Kind::Unsupported, std::move(detail)};
}
SharedSurfaceError SharedSurfaceError::read_back_only(std::string reason) {
    return {Kind::ReadBackOnly, std::move(reason)};
}
SharedSurfaceError SharedSurfaceError::too_large(std::uint32_t width, std::uint32_t height) {
    return {Kind::TooLarge, {}, width, height};
}
SharedSurfaceError SharedSurfaceError::failed(std::string detail) {
    return {Kind::Failed, std::move(detail)};
}

std::string SharedSurfaceError::text() const {
    switch (kind_) {
        case Kind::Unsupported: return "shared textures unsupported: " + detail_;
        case Kind::ReadBackOnly: return "read back only: " + detail_;
        case Kind::TooLarge:
            return "a " + std::to_string(width_) + " x " + std::to_string(height_) +
                   " shared texture is too large";
        case Kind::Failed: return "shared texture: " + detail_;
    }
    return detail_;
}

std::expected<SharedSurface, SharedSurfaceError> create_shared_surface(const GpuDevice& device,
                                                                       std::uint32_t width,
                                                                       std::uint32_t height, bool) {
    // The read-back reason is tested first, so it is reported even when the size is out of range
    // too.
    if (device.read_back_only) return std::unexpected(SharedSurfaceError::read_back_only(*device.read_back_only));
    const std::uint32_t max = device.max_texture_side();
    if (width < 1 || width > max || height < 1 || height > max)
        return std::unexpected(SharedSurfaceError::too_large(width, height));
    return std::unexpected(SharedSurfaceError::unsupported("the device is not on Metal"));
}

// Returns the newest finished surface, or the current one again when nothing newer has finished.
// With A current and B and C finished at sequence 5 and 6, C becomes current while A and B retire.
std::optional<SharedSurface> SurfaceRing::acquire_latest(const GpuDevice& device) {
    poll_device(device.device);
    const std::uint64_t now = ++draw_count;

    auto finished = [](const SurfaceSlot& s) {
        return s.state == SlotState::Submitted && s.done->load() != 0;
    };
    SurfaceSlot* picked = nullptr;
    // Slots may finish in any order, so the highest sequence number decides and not the position
    // in the ring.
    for (SurfaceSlot& slot : slots)
        if (finished(slot) && (!picked || slot.submitted_seq >= picked->submitted_seq)) picked = &slot;
    if (picked) {
        for (SurfaceSlot& slot : slots) {
            if (&slot == picked) continue;
            // Finished slots that were passed over retire unseen, as they are older than the
            // picked one. Submitted slots still at work are left alone.
            if (slot.state == SlotState::Current || finished(slot)) {
                slot.state = SlotState::Retired;
                slot.retired_at = now;
            }
        }
        picked->state = SlotState::Current;
    }
    // The strict comparison keeps slots retired in this call out of use until the next one:
    // retired at draw 8, free at draw 9.
    for (SurfaceSlot& slot : slots)
        if (slot.state == SlotState::Retired && slot.retired_at < now) slot.state = SlotState::Free;
    for (const SurfaceSlot& slot : slots)
        if (slot.state == SlotState::Current) return slot.surface;
    // Reached until a first submitted surface has finished.
    return std::nullopt;
}

}  // namespace gpu
