#pragma once
// The blocking HTTP client of update checks and model downloads, on libcurl.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace updater {

// Settings the tests shorten or point at their own certificate authority.
struct HttpAgentOptions {
    std::string ca_file;  // empty: the system's CA bundle
    std::chrono::seconds connect_limit{15};
    // The only limit once connected: the exchange ends when no data arrived for this long, so a
    // long download that keeps receiving survives.
    std::chrono::seconds stall_limit{60};
    // Asked about once a second, also while nothing arrives; true ends the exchange as a sink's
    // false does.
    std::function<bool()> stop_requested;
};

struct HttpResponse {
    std::uint16_t status = 0;
    std::string body;             // get: at most the limit given
    bool body_cut_short = false;  // get: the body passed the limit; get_streaming: the sink
                                  // or `stop_requested` stopped it. The rest was not read.
};

class HttpAgent {
  public:
    HttpAgent(std::string user_agent, bool allow_local, HttpAgentOptions options);

    // GET `url` with the extra header lines ("Name: value"). Follows at most 5 redirects, each
    // one only to an address `is_allowed_url` accepts for this agent. Every status is returned
    // as a response; a failed exchange gives the client's description.
    std::expected<HttpResponse, std::string> get(std::string_view url,
                                                 std::span<const std::string> headers,
                                                 std::size_t body_limit) const;

    // The same, handing the final response's body to `sink` as it arrives; the sink returns
    // false to stop reading. The response's body stays empty.
    std::expected<HttpResponse, std::string> get_streaming(
        std::string_view url, std::span<const std::string> headers,
        const std::function<bool(std::string_view)>& sink) const;

    const std::string& user_agent() const { return user_agent_; }
    bool allow_local() const { return allow_local_; }

  private:
    std::string user_agent_;
    bool allow_local_;
    HttpAgentOptions options_;
};

// Sets up the HTTP library for the process, once; an agent does it at its first exchange. Owners
// of threads that exchange data call it before they make statics of their own, so that those
// are torn down at the program's end while the library still works.
void start_http_library();

// An agent with the system's CA bundle and the standard limits: 15 s to connect, then 60 s
// without data. HTTPS only unless `allow_local` (then also plain HTTP to the loopback address).
HttpAgent make_http_agent(std::string user_agent, bool allow_local);

}  // namespace updater
