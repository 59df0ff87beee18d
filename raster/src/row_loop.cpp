#include "raster/row_loop.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace raster::detail {

void run_rows(std::size_t rows, RowRangeBody body, void* context) {
    if (rows == 0) return;
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, rows, 1),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                          body(context, range.begin(), range.end());
                      });
}

}  // namespace raster::detail
