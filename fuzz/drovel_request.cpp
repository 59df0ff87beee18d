// drovel's request decoder as its request loop reads a message: the header, then the JSON text
// of the length it announces; a bare JSON text is decoded too. A request decoded is answered.

#include <algorithm>
#include <cstring>

#include "drovel/protocol.hpp"
#include "support/fuzz_check.hpp"

namespace {

void decode_and_answer(std::string_view json) {
    if (const auto request = drovel::decode_request(json)) (void)drovel::reply_to(*request);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    decode_and_answer(text);
    if (size < drovel::header_size) return 0;
    std::array<std::byte, drovel::header_size> bytes;
    std::memcpy(bytes.data(), data, bytes.size());
    const auto header = drovel::decode_header(bytes);
    if (!header) return 0;
    fuzz::check(header->json_length <= drovel::max_json_length && header->payload_length == 0,
                "a header accepted announces a message the helper may read");
    const std::string_view json = text.substr(drovel::header_size);
    decode_and_answer(json.substr(0, std::min<std::size_t>(json.size(), header->json_length)));
    return 0;
}
