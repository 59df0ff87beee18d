// base::read_text_file under the default media limits, over a file in memory: whatever the
// encoding, the text given is valid UTF-8.

#include "base/text_file.hpp"

#include "base/media_limits.hpp"
#include "base/utf8.hpp"
#include "support/fuzz_check.hpp"
#include "support/memory_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::MemoryFile file;
    const auto text =
        base::read_text_file(base::MediaLimits{}, file.hold(fuzz::as_bytes(data, size)));
    if (text) fuzz::check(base::is_valid_utf8(*text), "a text file reads as valid UTF-8");
    return 0;
}
