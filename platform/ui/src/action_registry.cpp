/*
 * Maps action names, deprecated aliases and type ids to one list of descriptors, so that an action
 * can be built from its name and JSON input. Both maps hold indices into descriptors_, which add
 * fills in step with them.
 */
#include <string>

#include "platform/ui/action.hpp"
#include "platform/ui/detail/app_core.hpp"

namespace platform::ui {

void ActionRegistry::add(const ActionDescriptor& descriptor) {
    if (by_type_.contains(descriptor.type)) {
        detail::fatal("action type registered twice: ", descriptor.name);
    }
    // The size before the push below is the index the descriptor will get, so the claims must come
    // first. An alias equal to the action's own name is fatal too.
    auto claim = [&](std::string_view name) {
        if (!by_name_.emplace(name, descriptors_.size()).second) {
            detail::fatal("action name registered twice: ", name);
        }
    };
    claim(descriptor.name);
    for (std::string_view alias : descriptor.deprecated_aliases) claim(alias);
    by_type_.emplace(descriptor.type, descriptors_.size());
    descriptors_.push_back(descriptor);
}

const ActionDescriptor* ActionRegistry::find(std::string_view name) const {
    auto found = by_name_.find(name);
    return found == by_name_.end() ? nullptr : &descriptors_[found->second];
}

const ActionDescriptor* ActionRegistry::find(TypeId type) const {
    auto found = by_type_.find(type);
    return found == by_type_.end() ? nullptr : &descriptors_[found->second];
}

// An alias builds the same action as the current name; an unknown name comes back as an error.
ActionBuild ActionRegistry::build(std::string_view name, JsonText input) const {
    const ActionDescriptor* descriptor = find(name);
    if (!descriptor) return std::unexpected("unknown action \"" + std::string(name) + "\"");
    return descriptor->build(input);
}

ActionRegistry& action_registry() {
    static ActionRegistry registry;
    return registry;
}

}  // namespace platform::ui
