#pragma once
// The numbers of one sampled value: up to four held in place, more on the heap, so sampling a
// scalar, point or colour allocates nothing.

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace compositor {

class NumberList {
  public:
    NumberList() = default;
    explicit NumberList(std::span<const double> numbers) { assign(numbers); }

    void assign(std::span<const double> numbers) {
        resize(numbers.size());
        std::copy(numbers.begin(), numbers.end(), data());
    }
    // Keeps the first min(n, size) numbers; added numbers are 0.
    void resize(std::size_t n) {
        if (n <= inline_.size() && heap_.empty()) {
            for (std::size_t i = size_; i < n; ++i) inline_[i] = 0;
        } else {
            if (heap_.empty()) heap_.assign(inline_.begin(), inline_.begin() + size_);
            heap_.resize(n);
        }
        size_ = n;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    double* data() { return heap_.empty() ? inline_.data() : heap_.data(); }
    const double* data() const { return heap_.empty() ? inline_.data() : heap_.data(); }
    double& operator[](std::size_t i) { return data()[i]; }
    double operator[](std::size_t i) const { return data()[i]; }
    // Number i, or 0 past the end.
    double at_or_zero(std::size_t i) const { return i < size_ ? data()[i] : 0.0; }
    std::span<const double> span() const { return {data(), size_}; }

  private:
    std::size_t size_ = 0;
    std::array<double, 4> inline_{};
    std::vector<double> heap_;
};

}  // namespace compositor
