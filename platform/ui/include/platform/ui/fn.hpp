#pragma once
// Fn<R(Args...)>: a move-only, type-erased callable with a small inline buffer, and Shared<Sig>,
// the reference-counted form for handlers that several owners call.

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace platform::ui {

template <class Sig>
class Fn;

template <class R, class... Args>
class Fn<R(Args...)> {
public:
    Fn() = default;
    Fn(std::nullptr_t) {}

    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, Fn> &&
                 std::is_invocable_r_v<R, std::decay_t<F>&, Args...>)
    Fn(F&& f) {
        using T = std::decay_t<F>;  // a function becomes a function pointer
        if constexpr (fits_inline<T>) {
            ::new (static_cast<void*>(buffer_)) T(std::forward<F>(f));
            ops_ = &inline_ops<T>;
        } else {
            *reinterpret_cast<T**>(buffer_) = new T(std::forward<F>(f));
            ops_ = &heap_ops<T>;
        }
    }

    Fn(Fn&& other) noexcept { take(other); }
    Fn& operator=(Fn&& other) noexcept {
        if (this != &other) {
            reset();
            take(other);
        }
        return *this;
    }
    Fn(const Fn&) = delete;
    Fn& operator=(const Fn&) = delete;
    ~Fn() { reset(); }

    explicit operator bool() const { return ops_ != nullptr; }

    // Calls the target; the target may change its own state, as with std::function.
    R operator()(Args... args) const {
        return ops_->call(const_cast<std::byte*>(buffer_), std::forward<Args>(args)...);
    }

    void reset() {
        if (ops_) {
            ops_->destroy(buffer_);
            ops_ = nullptr;
        }
    }

private:
    static constexpr std::size_t kInline = 4 * sizeof(void*);

    template <class T>
    static constexpr bool fits_inline = sizeof(T) <= kInline &&
                                        alignof(T) <= alignof(std::max_align_t) &&
                                        std::is_nothrow_move_constructible_v<T>;

    struct Ops {
        R (*call)(std::byte*, Args&&...);
        void (*move)(std::byte* from, std::byte* to);
        void (*destroy)(std::byte*);
    };

    template <class T>
    static constexpr Ops inline_ops{
        [](std::byte* b, Args&&... a) -> R {
            return (*std::launder(reinterpret_cast<T*>(b)))(std::forward<Args>(a)...);
        },
        [](std::byte* from, std::byte* to) {
            T* src = std::launder(reinterpret_cast<T*>(from));
            ::new (static_cast<void*>(to)) T(std::move(*src));
            src->~T();
        },
        [](std::byte* b) { std::launder(reinterpret_cast<T*>(b))->~T(); },
    };

    template <class T>
    static constexpr Ops heap_ops{
        [](std::byte* b, Args&&... a) -> R {
            return (**reinterpret_cast<T**>(b))(std::forward<Args>(a)...);
        },
        [](std::byte* from, std::byte* to) {
            *reinterpret_cast<T**>(to) = *reinterpret_cast<T**>(from);
        },
        [](std::byte* b) { delete *reinterpret_cast<T**>(b); },
    };

    void take(Fn& other) {
        if (other.ops_) {
            other.ops_->move(other.buffer_, buffer_);
            ops_ = other.ops_;
            other.ops_ = nullptr;
        }
    }

    alignas(std::max_align_t) std::byte buffer_[kInline];
    const Ops* ops_ = nullptr;
};

// A handler shared by several owners; released with its last owner.
template <class Sig>
using Shared = std::shared_ptr<const Fn<Sig>>;

template <class Sig, class F>
Shared<Sig> make_shared_fn(F&& f) {
    return std::make_shared<const Fn<Sig>>(std::forward<F>(f));
}

}  // namespace platform::ui
