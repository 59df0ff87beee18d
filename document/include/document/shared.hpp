#pragma once
// Shared immutable records and copy on write.

#include <cassert>
#include <memory>
#include <vector>

namespace document {

// A record that any number of holders may read and none changes while it is shared.
template <class T>
using Shared = std::shared_ptr<const T>;

// A shared list of shared records.
template <class T>
using SharedList = Shared<std::vector<Shared<T>>>;

// Every shared record is made here, as a changeable object, so that make_mut may change it once
// it is held alone.
template <class T>
Shared<T> share(T value) {
    return std::make_shared<T>(std::move(value));
}

template <class T>
SharedList<T> share_list(std::vector<Shared<T>> items = {}) {
    return share(std::move(items));
}

// The record for changing: a private copy when it is shared, else the record itself. The copy
// of a list holds the same shared elements. `p` must not be null.
template <class T>
T& make_mut(Shared<T>& p) {
    assert(p);
    if (p.use_count() != 1) p = share(T(*p));
    return const_cast<T&>(*p);
}

// The same pointer, or equal records by `eq`.
template <class T, class Eq>
bool shared_eq(const Shared<T>& a, const Shared<T>& b, Eq eq) {
    return a == b || (a && b && eq(*a, *b));
}

// The same list, or the same length and each pair the same record or equal by `eq`.
template <class T, class Eq>
bool list_eq(const std::vector<T>& a, const std::vector<T>& b, Eq eq) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!eq(a[i], b[i])) return false;
    return true;
}

template <class T>
bool shared_list_eq(const SharedList<T>& a, const SharedList<T>& b) {
    return shared_eq(a, b, [](const auto& x, const auto& y) {
        return list_eq(x, y, [](const Shared<T>& p, const Shared<T>& q) {
            return shared_eq(p, q, [](const T& r, const T& s) { return r.eq(s); });
        });
    });
}

}  // namespace document
