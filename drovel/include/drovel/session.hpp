#pragma once
// The request loop of a session: messages read one at a time, each answered before the next.

#include <expected>
#include <string_view>

#include "base/media_error.hpp"
#include "drovel/protocol.hpp"
#include "drovel/streams.hpp"

namespace drovel {

// One request: the header, checked before anything after it is read; then exactly its JSON
// text into a buffer of that size, released before this returns; then the (empty) payload.
// Io when the input ends or fails; Helper for a bad header, or "bad helper message: " and
// the decoder's description.
std::expected<Request, base::MediaError> read_message(BufferedReader& reader);

// Writes the header and `json`, then flushes the writer and its sink. Helper "a message header
// is too large" for a text over max_json_length bytes; Io when writing fails.
std::expected<void, base::MediaError> write_message(BufferedWriter& writer, std::string_view json);

// Answers requests until a shutdown (success) or the first failure of any kind, which is the
// session's outcome; no reply is written for the message at which it ended.
std::expected<void, base::MediaError> serve_requests(BufferedReader& reader,
                                                     BufferedWriter& writer);

// A session on descriptors 0 and 1 after the sandbox holds: the outcome is discarded.
void serve_standard_streams();

}  // namespace drovel
