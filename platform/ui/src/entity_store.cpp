/*
 * Owns entity values in slots keyed by id, while handles share a counted control block that can
 * outlive the value. Dropping the last strong count only queues the id; release() later destroys
 * the value and gives up the slot's weak count. The counting functions assert the main thread, as
 * the counts are plain integers.
 */
#include <string>

#include "platform/ui/detail/app_core.hpp"

namespace platform::ui::detail {

void retain_strong(EntityControl* control) {
    assert_main_thread();
    ++control->strong;
}

void retain_weak(EntityControl* control) {
    assert_main_thread();
    ++control->weak;
}

static void free_if_unused(EntityControl* control) {
    if (control->strong == 0 && control->weak == 0) delete control;
}

void release_strong(EntityControl* control) {
    assert_main_thread();
    if (--control->strong == 0) {
        control->dropped = true;
        if (control->store) {
            control->store->release_later(control->id);
            return;  // the store's slot still holds its weak count
        }
    }
    free_if_unused(control);
}

void release_weak(EntityControl* control) {
    assert_main_thread();
    --control->weak;
    free_if_unused(control);
}

EntityStore::~EntityStore() {
    // Detaching all controls first keeps handles dropped by a dying value from queueing releases
    // on this store. The slots' weak counts hold the controls until the last loop.
    for (auto& [id, slot] : slots_) slot.control->store = nullptr;
    auto slots = std::move(slots_);
    for (auto& [id, slot] : slots) slot.box.reset();
    for (auto& [id, slot] : slots) release_weak(slot.control);
}

// The id exists before its value: until fill() runs, the box is null and both lease and peek are
// fatal.
EntityControl* EntityStore::reserve(TypeId type, std::string_view type_name) {
    auto* control = new EntityControl;
    control->id = next_id_++;
    control->type = type;
    control->type_name = type_name;
    control->strong = 1;
    control->weak = 1;  // the slot's
    control->store = this;
    slots_.emplace(control->id, Slot{control, nullptr});
    return control;
}

void EntityStore::fill(EntityId id, std::unique_ptr<AnyBox> box) {
    slots_.at(id).box = std::move(box);
}

EntityStore::Slot& EntityStore::slot_of(const EntityControl& control, TypeId type) {
    if (control.type != type) fatal("entity used as another type: ", control.type_name);
    auto found = slots_.find(control.id);
    if (found == slots_.end()) fatal("entity used after release: ", control.type_name);
    return found->second;
}

std::unique_ptr<AnyBox> EntityStore::lease(const EntityControl& control, TypeId type) {
    Slot& slot = slot_of(control, type);
    if (!slot.box) fatal("re-entrant update of entity ", control.type_name);
    // Moving the box out leaves the slot empty, which is how a nested lease or peek is caught.
    return std::move(slot.box);
}

void EntityStore::end_lease(EntityId id, std::unique_ptr<AnyBox> box) {
    auto found = slots_.find(id);
    // If the slot was released during the lease, the box is destroyed here instead.
    if (found != slots_.end()) found->second.box = std::move(box);
}

AnyBox& EntityStore::peek(const EntityControl& control, TypeId type) {
    Slot& slot = slot_of(control, type);
    if (!slot.box) fatal("entity read while it is being updated: ", control.type_name);
    return *slot.box;
}

void EntityStore::release_later(EntityId id) { core_.push_release(id); }

void EntityStore::release(EntityId id) {
    auto found = slots_.find(id);
    // A queued id may already be gone or be strongly held again.
    if (found == slots_.end() || found->second.control->strong != 0) return;
    EntityControl* control = found->second.control;
    // The slot goes before the callbacks run, yet the value lives on in this local so release
    // observers can still read it.
    std::unique_ptr<AnyBox> box = std::move(found->second.box);
    slots_.erase(found);
    control->store = nullptr;
    core_.observers.remove_key(id);
    core_.subscribers.remove_key(id);
    if (box) {
        core_.release_observers.call(id, [&](auto& cb) { return cb(*box, core_.app()); });
    }
    core_.release_observers.remove_key(id);
    box.reset();
    release_weak(control);
}

}  // namespace platform::ui::detail
