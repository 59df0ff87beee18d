/*
 * Serves requests one at a time: read a message, ask reply_to for the answer, write it, repeat. A
 * message is a header followed by as many bytes of JSON as the header states. The loop ends
 * without an error when reply_to gives no reply, and with one at the first failed read,
 * undecodable message or failed write.
 */
#include "drovel/session.hpp"

#include <unistd.h>

#include <vector>

namespace drovel {

std::expected<Request, base::MediaError> read_message(BufferedReader& reader) {
    HeaderBytes header_bytes;
    // An input that closes between two messages ends up here as well, because read_exact treats
    // any early end as an error.
    if (auto read = reader.read_exact(header_bytes); !read) return std::unexpected(read.error());
    const auto header = decode_header(header_bytes);
    if (!header) return std::unexpected(header.error());
    std::vector<std::byte> json(header->json_length);
    if (auto read = reader.read_exact(json); !read) return std::unexpected(read.error());
    auto request =
        decode_request(std::string_view(reinterpret_cast<const char*>(json.data()), json.size()));
    if (!request) {
        return std::unexpected(base::MediaError::helper("bad helper message: " + request.error()));
    }
    // The payload length is 0 in every header that decode_header lets through.
    return *request;
}

std::expected<void, base::MediaError> write_message(BufferedWriter& writer, std::string_view json) {
    // Checked before anything is buffered, so a refused message leaves no partial header in the
    // stream.
    if (json.size() > max_json_length) {
        return std::unexpected(base::MediaError::helper("a message header is too large"));
    }
    const HeaderBytes header = encode_header({static_cast<std::uint32_t>(json.size()), 0});
    if (auto put = writer.write(header); !put) return std::unexpected(put.error());
    if (auto put = writer.write(std::as_bytes(std::span(json))); !put) {
        return std::unexpected(put.error());
    }
    // The other side may be waiting for this message before it sends more, so it must not stay in
    // the buffer while the next read blocks.
    if (auto flushed = writer.flush(); !flushed) return std::unexpected(flushed.error());
    return {};
}

std::expected<void, base::MediaError> serve_requests(BufferedReader& reader,
                                                     BufferedWriter& writer) {
    for (;;) {
        const auto request = read_message(reader);
        if (!request) return std::unexpected(request.error());
        const auto reply = reply_to(*request);
        if (!reply) return {};
        if (auto written = write_message(writer, encode_reply(*reply)); !written) {
            return std::unexpected(written.error());
        }
    }
}

void serve_standard_streams() {
    FdSource input(STDIN_FILENO);
    FdSink output(STDOUT_FILENO);
    BufferedReader reader(input);
    BufferedWriter writer(output);
    (void)serve_requests(reader, writer);
    (void)writer.flush();
}

}  // namespace drovel
