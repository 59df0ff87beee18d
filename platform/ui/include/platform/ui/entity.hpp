#pragma once
// Entity handles. Entity<T> keeps its record alive; WeakEntity<T> refers to it without keeping
// it. The records themselves live in the application and are reached through App::read and
// App::update. Handles belong to the main thread; their counts are not atomic.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/ui/error.hpp"
#include "platform/ui/type_id.hpp"

namespace platform::ui {

class App;
template <class T>
class Context;
template <class T>
class Entity;
template <class T>
class WeakEntity;

using EntityId = std::uint64_t;

namespace detail {

class EntityStore;

struct EntityControl {
    EntityId id = 0;
    TypeId type;
    std::string_view type_name;
    std::uint32_t strong = 0;
    std::uint32_t weak = 0;
    bool dropped = false;  // the last strong handle went: the record is released, upgrades fail
    EntityStore* store = nullptr;
};

void retain_strong(EntityControl* control);
void release_strong(EntityControl* control);
void retain_weak(EntityControl* control);
void release_weak(EntityControl* control);

}  // namespace detail

class AnyWeakEntity;

// A strong handle to an entity of any type.
class AnyEntity {
public:
    AnyEntity() = default;
    AnyEntity(const AnyEntity& other) : control_(other.control_) {
        if (control_) detail::retain_strong(control_);
    }
    AnyEntity(AnyEntity&& other) noexcept : control_(other.control_) { other.control_ = nullptr; }
    AnyEntity& operator=(AnyEntity other) noexcept {
        std::swap(control_, other.control_);
        return *this;
    }
    ~AnyEntity() {
        if (control_) detail::release_strong(control_);
    }

    explicit operator bool() const { return control_ != nullptr; }
    EntityId entity_id() const { return control_ ? control_->id : 0; }
    TypeId type() const { return control_ ? control_->type : TypeId(); }
    std::string_view type_name() const { return control_ ? control_->type_name : ""; }
    AnyWeakEntity downgrade() const;

    template <class T>
    std::optional<Entity<T>> downcast() const;

    friend bool operator==(const AnyEntity& a, const AnyEntity& b) {
        return a.control_ == b.control_;
    }

    // For the framework: a handle that takes over a strong count already counted.
    static AnyEntity adopt(detail::EntityControl* control) {
        AnyEntity e;
        e.control_ = control;
        return e;
    }
    detail::EntityControl* control() const { return control_; }

private:
    detail::EntityControl* control_ = nullptr;
};

// A weak handle to an entity of any type.
class AnyWeakEntity {
public:
    AnyWeakEntity() = default;
    explicit AnyWeakEntity(detail::EntityControl* control) : control_(control) {
        if (control_) detail::retain_weak(control_);
    }
    AnyWeakEntity(const AnyWeakEntity& other) : AnyWeakEntity(other.control_) {}
    AnyWeakEntity(AnyWeakEntity&& other) noexcept : control_(other.control_) {
        other.control_ = nullptr;
    }
    AnyWeakEntity& operator=(AnyWeakEntity other) noexcept {
        std::swap(control_, other.control_);
        return *this;
    }
    ~AnyWeakEntity() {
        if (control_) detail::release_weak(control_);
    }

    EntityId entity_id() const { return control_ ? control_->id : 0; }
    bool is_released() const { return !control_ || control_->dropped || !control_->store; }

    std::optional<AnyEntity> upgrade() const {
        if (is_released()) return std::nullopt;
        detail::retain_strong(control_);
        return AnyEntity::adopt(control_);
    }

    friend bool operator==(const AnyWeakEntity& a, const AnyWeakEntity& b) {
        return a.control_ == b.control_;
    }

private:
    detail::EntityControl* control_ = nullptr;
};

inline AnyWeakEntity AnyEntity::downgrade() const { return AnyWeakEntity(control_); }

template <class T>
class Entity : public AnyEntity {
public:
    Entity() = default;
    WeakEntity<T> downgrade() const;

private:
    explicit Entity(AnyEntity any) : AnyEntity(std::move(any)) {}
    friend class AnyEntity;
    friend class App;
};

template <class T>
class WeakEntity : public AnyWeakEntity {
public:
    WeakEntity() = default;

    std::optional<Entity<T>> upgrade() const {
        auto any = AnyWeakEntity::upgrade();
        if (!any) return std::nullopt;
        return any->template downcast<T>();
    }

    // Runs f(T&, Context<T>&) as an update of the entity; "entity released" when it is gone.
    template <class F>
    auto update(App& app, F&& f) const;

private:
    explicit WeakEntity(AnyWeakEntity any) : AnyWeakEntity(std::move(any)) {}
    friend class Entity<T>;
};

template <class T>
std::optional<Entity<T>> AnyEntity::downcast() const {
    if (!control_ || control_->type != type_id<T>()) return std::nullopt;
    return Entity<T>(*this);
}

template <class T>
WeakEntity<T> Entity<T>::downgrade() const {
    return WeakEntity<T>(AnyEntity::downgrade());
}

}  // namespace platform::ui
