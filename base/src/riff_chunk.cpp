/*
 * Appends a RIFF chunk: four id bytes, a little-endian length, the data and a zero byte if the
 * data is odd. The length leaves out that padding, so 3 data bytes take 12 in all.
 */
#include "base/riff_chunk.hpp"

namespace base {

void append_riff_chunk(std::vector<std::uint8_t>& out, const char (&id)[5],
                       std::span<const std::uint8_t> bytes) {
    out.insert(out.end(), id, id + 4);
    const auto length = static_cast<std::uint32_t>(bytes.size());
    for (int shift = 0; shift < 32; shift += 8) out.push_back(std::uint8_t(length >> shift));
    out.insert(out.end(), bytes.begin(), bytes.end());
    if (bytes.size() % 2 != 0) out.push_back(0);
}

}  // namespace base
