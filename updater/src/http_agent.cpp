/*
 * Runs GET requests through libcurl and hands the body to a sink chunk by chunk. get_streaming
 * sets up one easy handle and follows redirects itself, performing again on that handle for each
 * hop; get wraps it with a sink that gathers the body up to a limit. The callbacks share a
 * Transfer with the loop and note in it why they ended a transfer, because curl's result code does
 * not tell a requested stop from a stall.
 */
#include "updater/http_agent.hpp"

#include <curl/curl.h>

#include <memory>

#include "updater/address_rule.hpp"

namespace updater {
namespace {

constexpr int kMaxRedirects = 5;

void ensure_curl() {
    // The static makes the initialisation run once. start_http_library exposes the same step so
    // that it can be done ahead of the first request.
    static const CURLcode ready = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)ready;
}

struct Transfer {
    // Both pointers are borrowed, from the caller's sink and the agent's options, and must stay
    // valid while the transfer runs.
    const std::function<bool(std::string_view)>* sink = nullptr;
    const std::function<bool()>* stop_requested = nullptr;
    bool stopped = false;  // by the sink or `stop_requested`
    bool stalled = false;
    std::chrono::steady_clock::time_point last_data;
    // No byte total equals -1, so the first progress call of a hop counts as a change and starts
    // the stall clock.
    curl_off_t last_total = -1;
    std::chrono::seconds stall_limit{};
    bool redirect = false;  // the current response is a redirect: its body is dropped
};

std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // The dropped body is still reported as consumed; a smaller count would make curl fail the
    // transfer and the redirect would be lost.
    if (transfer.redirect) return n;
    if (!(*transfer.sink)(std::string_view(data, n))) {
        transfer.stopped = true;
        // A count below n makes curl end the transfer with a write error; `stopped` marks that
        // error as intended.
        return 0;
    }
    return n;
}

// curl calls this about once a second even when nothing arrives, which is how silence is noticed.
// A non-zero result aborts the transfer.
int on_progress(void* user, curl_off_t, curl_off_t now_down, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(user);
    if (*transfer.stop_requested && (*transfer.stop_requested)()) {
        transfer.stopped = true;
        return 1;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now_down != transfer.last_total) {
        transfer.last_total = now_down;
        transfer.last_data = now;
        return 0;
    }
    if (now - transfer.last_data >= transfer.stall_limit) {
        transfer.stalled = true;
        return 1;
    }
    return 0;
}

using Easy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using Headers = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

}  // namespace

void start_http_library() {
    ensure_curl();
}

HttpAgent::HttpAgent(std::string user_agent, bool allow_local, HttpAgentOptions options)
    : user_agent_(std::move(user_agent)), allow_local_(allow_local), options_(std::move(options)) {}

HttpAgent make_http_agent(std::string user_agent, bool allow_local) {
    return HttpAgent(std::move(user_agent), allow_local, HttpAgentOptions{});
}

std::expected<HttpResponse, std::string> HttpAgent::get(std::string_view url,
                                                        std::span<const std::string> headers,
                                                        std::size_t body_limit) const {
    std::string body;
    const std::function<bool(std::string_view)> sink = [&](std::string_view chunk) {
        // body never exceeds body_limit, so the subtraction cannot wrap. With a limit of 65536 and
        // 65000 bytes held, 536 still fit; a chunk of 600 is refused whole and ends the transfer.
        if (chunk.size() > body_limit - body.size()) return false;
        body.append(chunk);
        return true;
    };
    auto response = get_streaming(url, headers, sink);
    if (response) response->body = std::move(body);
    return response;
}

// The caller applies the address rule to the first address, as fetch_update_manifest does; here
// that address is limited by scheme alone, through the protocol list.
std::expected<HttpResponse, std::string> HttpAgent::get_streaming(
    std::string_view url, std::span<const std::string> headers,
    const std::function<bool(std::string_view)>& sink) const {
    ensure_curl();
    Easy easy(curl_easy_init(), curl_easy_cleanup);
    if (!easy) return std::unexpected("the HTTP client cannot be created");
    Headers header_list(nullptr, curl_slist_free_all);
    for (const std::string& line : headers) {
        if (line.find('\0') != std::string::npos)
            return std::unexpected("a header holds a NUL byte");
        // On failure curl returns null and leaves the old list intact, still owned by header_list.
        // On success the old head belongs to the grown list, so it must be released before reset,
        // which would otherwise free it.
        curl_slist* grown = curl_slist_append(header_list.get(), line.c_str());
        if (!grown) return std::unexpected("out of memory");
        (void)header_list.release();
        header_list.reset(grown);
    }

    CURL* handle = easy.get();
    char error_text[CURL_ERROR_SIZE] = {};
    Transfer transfer;
    transfer.sink = &sink;
    transfer.stop_requested = &options_.stop_requested;
    transfer.stall_limit = options_.stall_limit;
    const char* protocols = allow_local_ ? "http,https" : "https";
    // Keeps curl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error_text);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, user_agent_.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, header_list.get());
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT,
                     static_cast<long>(options_.connect_limit.count()));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, on_data);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    // curl calls the progress callback only with NOPROGRESS off; without this neither the stop
    // request nor the stall limit would work.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.ca_file.empty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, options_.ca_file.c_str());

    // Redirects are followed here, so that every hop passes the address rule.
    std::string address(url);
    // Hops 0 to 5 allow six requests; a redirect in answer to the sixth is an error.
    for (int hop = 0;; ++hop) {
        if (address.find('\0') != std::string::npos)
            return std::unexpected("the address holds a NUL byte");
        curl_easy_setopt(handle, CURLOPT_URL, address.c_str());
        transfer.redirect = false;
        // Each hop starts with fresh stall state, so time spent on an earlier hop does not count
        // against it.
        transfer.last_total = -1;
        transfer.last_data = std::chrono::steady_clock::now();
        error_text[0] = '\0';
        // Whether this response redirects is known once its headers are in, before its body.
        curl_easy_setopt(
            handle, CURLOPT_HEADERFUNCTION,
            +[](char*, std::size_t size, std::size_t count, void* user) -> std::size_t {
                auto* easy_handle = static_cast<CURL*>(user);
                long code = 0;
                curl_easy_getinfo(easy_handle, CURLINFO_RESPONSE_CODE, &code);
                Transfer* t = nullptr;
                curl_easy_getinfo(easy_handle, CURLINFO_PRIVATE, &t);
                if (t) t->redirect = code >= 300 && code < 400;
                return size * count;
            });
        curl_easy_setopt(handle, CURLOPT_HEADERDATA, handle);
        curl_easy_setopt(handle, CURLOPT_PRIVATE, &transfer);

        const CURLcode result = curl_easy_perform(handle);
        long code = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &code);
        if (result != CURLE_OK) {
            // A deliberate stop is returned as a response marked as cut short, not as an error,
            // and has to be tested before the curl error texts.
            if (transfer.stopped) return HttpResponse{static_cast<std::uint16_t>(code), {}, true};
            if (transfer.stalled)
                return std::unexpected("no data arrived for " +
                                       std::to_string(options_.stall_limit.count()) + " s");
            // curl may leave the buffer empty, in which case the general text for the code is
            // used.
            return std::unexpected(error_text[0] ? std::string(error_text)
                                                 : std::string(curl_easy_strerror(result)));
        }
        const char* location = nullptr;
        curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &location);
        // A 3xx answer without a target, such as 304, falls through and is returned with its
        // status; its body was dropped.
        if (code >= 300 && code < 400 && location) {
            if (hop == kMaxRedirects) return std::unexpected("too many redirects");
            if (!is_allowed_url(allow_local_, location))
                return std::unexpected("redirect to a refused address: " + std::string(location));
            // The text behind `location` belongs to the handle, so it is copied before the next
            // request.
            address = location;
            continue;
        }
        return HttpResponse{static_cast<std::uint16_t>(code), {}, false};
    }
}

}  // namespace updater
