#pragma once
// Actions: named commands that key bindings, menus and buttons dispatch to the element that
// handles them, and the process-wide registry of their descriptors, filled before main runs.
//
//   LUMORA_ACTIONS(vantor, Undo, Redo)   // field-less kinds "vantor::Undo", "vantor::Redo"
//
// An action with a payload derives from ActionOf<Self>, gives action_name, operator== and its
// own static build, and registers with LUMORA_REGISTER_ACTION(Self).

#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ui/detail/for_each.hpp"
#include "platform/ui/type_id.hpp"

namespace platform::ui {

class Action;

// The JSON text of an action's input in a key map description.
using JsonText = std::string_view;
using ActionBuild = std::expected<std::unique_ptr<Action>, std::string>;

class Action {
public:
    virtual ~Action() = default;
    virtual TypeId type() const = 0;
    virtual std::string_view name() const = 0;
    virtual std::unique_ptr<Action> boxed_clone() const = 0;
    // Same kind and, for kinds with a payload, the same payload.
    virtual bool equals(const Action& other) const = 0;
};

template <class Self>
class ActionOf : public Action {
public:
    TypeId type() const final { return type_id<Self>(); }
    std::string_view name() const final { return Self::action_name; }
    std::unique_ptr<Action> boxed_clone() const final {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
    bool equals(const Action& other) const final {
        return other.type() == type_id<Self>() &&
               static_cast<const Self&>(*this) == static_cast<const Self&>(other);
    }
    // A field-less kind is built from any input, which it ignores.
    static ActionBuild build(JsonText) { return std::make_unique<Self>(); }
};

struct ActionDescriptor {
    std::string_view name;
    TypeId type;
    ActionBuild (*build)(JsonText) = nullptr;
    std::optional<std::string> (*json_schema)() = nullptr;
    std::span<const std::string_view> deprecated_aliases;
    std::optional<std::string_view> deprecation_message;
    std::optional<std::string_view> documentation;
};

namespace detail {
inline std::optional<std::string> no_schema() { return std::nullopt; }
}  // namespace detail

// The descriptor of A, from its static members: action_name and build, and where present
// json_schema(), deprecated_aliases, deprecation_message and documentation.
template <class A>
ActionDescriptor describe_action() {
    ActionDescriptor d;
    d.name = A::action_name;
    d.type = type_id<A>();
    d.build = &A::build;
    d.json_schema = &detail::no_schema;
    if constexpr (requires { A::json_schema(); }) d.json_schema = &A::json_schema;
    if constexpr (requires { A::deprecated_aliases; }) d.deprecated_aliases = A::deprecated_aliases;
    if constexpr (requires { A::deprecation_message; }) {
        d.deprecation_message = A::deprecation_message;
    }
    if constexpr (requires { A::documentation; }) d.documentation = A::documentation;
    return d;
}

class ActionRegistry {
public:
    // A name (or alias) or type given twice is a fault of the program: it aborts with the name.
    void add(const ActionDescriptor& descriptor);

    // By name or deprecated alias.
    const ActionDescriptor* find(std::string_view name) const;
    const ActionDescriptor* find(TypeId type) const;
    // Builds the named action from its input; the build's own error, or "unknown action" with
    // the quoted name.
    ActionBuild build(std::string_view name, JsonText input) const;

    // In registration order.
    std::span<const ActionDescriptor> descriptors() const { return descriptors_; }

private:
    std::vector<ActionDescriptor> descriptors_;
    std::unordered_map<std::string_view, std::size_t> by_name_;
    std::unordered_map<TypeId, std::size_t> by_type_;
};

// The process-wide registry.
ActionRegistry& action_registry();

template <class A>
struct ActionRegistrar {
    ActionRegistrar() { action_registry().add(describe_action<A>()); }
};

}  // namespace platform::ui

#define LUMORA_REGISTER_ACTION(Name) \
    inline const ::platform::ui::ActionRegistrar<Name> lumora_action_registrar_##Name{};

#define LUMORA_ACTION_KIND(prefix, Name)                                             \
    struct Name final : ::platform::ui::ActionOf<Name> {                             \
        static constexpr std::string_view action_name = #prefix "::" #Name;          \
        friend bool operator==(const Name&, const Name&) { return true; }            \
    };                                                                               \
    LUMORA_REGISTER_ACTION(Name)

// Declares and registers field-less action kinds named "prefix::Name", in the order given.
#define LUMORA_ACTIONS(prefix, ...) LUMORA_FOR_EACH(LUMORA_ACTION_KIND, prefix, __VA_ARGS__)
