#pragma once
// The picture blocks an export's walks will take, made ahead. Between dissolves an export walks
// nothing (each frame is one film frame shown unchanged), so the first walks of a dissolve would
// fault in a fresh block for each of their pictures, tens of milliseconds apiece, while the
// writer waits. Filled once a frame a second ahead shows two pictures, the picture pool holds
// those blocks by then, made on a thread of the stock's own.

#include <atomic>
#include <cstddef>
#include <future>

namespace canvas::exporting {

class PictureStock {
  public:
    // `blocks` spare blocks of `samples` samples each.
    PictureStock(std::size_t samples, std::size_t blocks) : samples_(samples), blocks_(blocks) {}
    // Stops the filling under way after its block and waits for it.
    ~PictureStock();
    PictureStock(const PictureStock&) = delete;
    PictureStock& operator=(const PictureStock&) = delete;

    // Starts making the blocks the picture pool lacks (raster::PicturePool::add_spare) unless a
    // filling is under way; returns at once. Called from one thread.
    void fill();

  private:
    const std::size_t samples_;
    const std::size_t blocks_;
    std::atomic<bool> stop_{false};
    std::future<void> filling_;
};

}  // namespace canvas::exporting
