#include "picture_stock.hpp"

#include <chrono>
#include <new>
#include <system_error>

#include "raster/picture_pool.hpp"

namespace canvas::exporting {

PictureStock::~PictureStock() {
    stop_ = true;
    if (filling_.valid()) filling_.wait();
}

void PictureStock::fill() {
    if (filling_.valid() && filling_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    try {
        filling_ = std::async(std::launch::async, [this] {
            raster::PicturePool& pool = raster::PicturePool::process();
            try {
                while (!stop_ && pool.add_spare(samples_, blocks_)) {
                }
            } catch (const std::bad_alloc&) {
                // the walks make what they lack themselves
            }
        });
    } catch (const std::system_error&) {
        // no thread: the walks make their blocks
    }
}

}  // namespace canvas::exporting
