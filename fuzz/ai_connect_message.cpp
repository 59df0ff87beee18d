// The AI Connect message readers of both directions, shell::ai::decode_client_message and
// decode_server_message, on a body within its direction's limit, as the frame reader hands it
// over. A message read writes as a body that reads back and writes the same again.

#include "shell/ai/bridge_messages.hpp"
#include "support/fuzz_check.hpp"

namespace {

template <class Decode, class Encode>
void round_trip(std::string_view body, std::size_t limit, Decode decode, Encode encode) {
    if (body.size() > limit) return;
    const auto message = decode(body);
    if (!message) return;
    const std::string written = encode(*message);
    const auto again = decode(written);
    fuzz::check(again.has_value(), "a written message reads back");
    fuzz::check(encode(*again) == written, "a message read back writes the same body");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body = fuzz::as_text(data, size);
    round_trip(body, shell::ai::kClientMessageLimit, shell::ai::decode_client_message,
               shell::ai::encode_client_message);
    round_trip(body, shell::ai::kServerMessageLimit, shell::ai::decode_server_message,
               shell::ai::encode_server_message);
    return 0;
}
