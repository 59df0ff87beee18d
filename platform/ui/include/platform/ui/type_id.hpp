#pragma once
// TypeId: a per-type identity without RTTI (the address of a per-type tag), and the readable
// name of a type for diagnostics.

#include <functional>
#include <string_view>

namespace platform::ui {

class TypeId {
public:
    constexpr TypeId() = default;
    friend constexpr bool operator==(TypeId, TypeId) = default;
    friend bool operator<(TypeId a, TypeId b) { return std::less<const void*>{}(a.tag_, b.tag_); }
    const void* address() const { return tag_; }

    template <class T>
    friend constexpr TypeId type_id();

private:
    explicit constexpr TypeId(const void* tag) : tag_(tag) {}
    const void* tag_ = nullptr;
};

namespace detail {
template <class T>
inline constexpr char type_tag = 0;
}

template <class T>
constexpr TypeId type_id() {
    return TypeId(&detail::type_tag<T>);
}

// The name of T as the compiler spells it, for example "vantor::Undo".
template <class T>
constexpr std::string_view type_name() {
    std::string_view f = __PRETTY_FUNCTION__;
    constexpr std::string_view key = "T = ";
    auto start = f.find(key) + key.size();
    auto end = f.find_first_of(";]", start);
    return f.substr(start, end - start);
}

}  // namespace platform::ui

template <>
struct std::hash<platform::ui::TypeId> {
    std::size_t operator()(platform::ui::TypeId id) const noexcept {
        return std::hash<const void*>{}(id.address());
    }
};
