#pragma once
// Per-row work on the shared data-parallel pool: one row is the unit of work and the pool divides
// the range of rows adaptively over its threads. The loop returns when every row is done. Row
// bodies must take no locks: a loop may run while its caller holds one, and a thread waiting for
// its own loop may run rows of another.

#include <cstddef>
#include <memory>
#include <span>
#include <type_traits>

#include "raster/picture.hpp"

namespace raster {
namespace detail {

using RowRangeBody = void (*)(void* context, std::size_t begin, std::size_t end);
// Runs body(context, begin, end) over disjoint ranges covering 0 .. rows - 1, split down to one
// row where the pool wants it.
void run_rows(std::size_t rows, RowRangeBody body, void* context);

}  // namespace detail

// How many threads the pool runs rows on for the caller, at least 1: for work split into pieces
// whose size may follow it (the pieces' results must not depend on their size).
std::size_t row_workers();

// Calls body(row) once for every row in 0 .. rows - 1 on the pool; nothing when rows is 0.
template <class Body>
void for_each_row(std::size_t rows, Body&& body) {
    using B = std::remove_reference_t<Body>;
    detail::run_rows(
        rows,
        [](void* context, std::size_t begin, std::size_t end) {
            B& f = *static_cast<B*>(context);
            for (std::size_t row = begin; row < end; ++row) f(row);
        },
        const_cast<void*>(static_cast<const void*>(std::addressof(body))));
}

// Calls body(begin, end) on the pool for disjoint ranges covering 0 .. rows - 1, for bodies that
// set up scratch once per range; nothing when rows is 0.
template <class Body>
void for_each_row_range(std::size_t rows, Body&& body) {
    using B = std::remove_reference_t<Body>;
    detail::run_rows(
        rows,
        [](void* context, std::size_t begin, std::size_t end) {
            (*static_cast<B*>(context))(begin, end);
        },
        const_cast<void*>(static_cast<const void*>(std::addressof(body))));
}

// body(y, samples of row y) for every row of the picture, in place. A picture without columns
// or rows has nothing to do.
template <class Body>
void for_each_picture_row(PictureData& picture, Body&& body) {
    const std::size_t row = picture.width * picture.channels;
    if (row == 0 || picture.samples.size() < row * picture.height) return;
    float* samples = picture.samples.data();
    for_each_row(picture.height,
                 [&](std::size_t y) { body(y, std::span<float>(samples + y * row, row)); });
}

// As for_each_picture_row, for kernels that read neighbours: body(y, row y to write, copy)
// reads only `copy`, a private copy of all samples taken first and released on return, so the
// result does not depend on the order in which rows run.
template <class Body>
void for_each_picture_row_from_copy(PictureData& picture, Body&& body) {
    const std::size_t row = picture.width * picture.channels;
    if (row == 0 || picture.samples.size() < row * picture.height) return;
    const PictureData copy = picture;
    for_each_picture_row(picture, [&](std::size_t y, std::span<float> out) { body(y, out, copy); });
}

}  // namespace raster
