#include "shell/ai/bridge_link.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <thread>

#include "base/utf8.hpp"
#include "shell/ai/bridge_frames.hpp"
#include "shell/ai/call_checks.hpp"
#include "shell/ai/local_socket.hpp"

namespace shell::ai {
namespace {

constexpr std::size_t kSecretFileLimit = 4096;

// The secret file's text, or nothing when it cannot be read.
std::optional<std::string> read_secret_text(const std::filesystem::path& path) {
    base::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) return std::nullopt;
    std::string text(kSecretFileLimit, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        ssize_t n = ::read(fd.get(), text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    return text;
}

AppConnectOutcome from_frame_error(const BridgeFrameError& error) {
    switch (error.kind) {
        case BridgeFrameError::Kind::Closed:
            return {AppConnectOutcome::NotRunning{}};
        case BridgeFrameError::Kind::Io:
            return {AppConnectOutcome::Failed{base::IoError::custom(EIO, error.text())}};
        default:
            return {AppConnectOutcome::Failed{base::IoError::custom(EPROTO, error.text())}};
    }
}

}  // namespace

AppConnectOutcome connect_to_app(const AiConnectPaths& paths, std::string_view client_name,
                                 const platform::sys::ProgramIdentity& own, uid_t expected_uid) {
    auto text = read_secret_text(paths.secret);
    if (!text || !base::is_valid_utf8(*text)) return {AppConnectOutcome::NotRunning{}};
    const std::string secret(base::trim_white_space(*text));
    if (secret.empty()) return {AppConnectOutcome::NotRunning{}};

    auto socket = connect_local_socket(paths.socket);
    if (!socket) {
        const int kind = socket.error().kind();
        if (kind == ENOENT || kind == ECONNREFUSED) return {AppConnectOutcome::NotRunning{}};
        return {AppConnectOutcome::Failed{std::move(socket.error())}};
    }
    if (auto peer = platform::sys::identify_peer(socket->get(), own, expected_uid); !peer) {
        return {
            AppConnectOutcome::Rejected{"The app could not be verified: " + peer.error().text()}};
    }
    auto written = write_client_message(
        socket->get(), ClientMessage{ClientMessage::Hello{kBridgeProtocolVersion, secret,
                                                          sanitize_client_name(client_name)}});
    auto answer = read_server_message(socket->get());
    if (answer) {
        if (auto* refused = std::get_if<ServerMessage::Refused>(&answer->value)) {
            return {AppConnectOutcome::Rejected{refused->message}};
        }
    }
    if (!written) return from_frame_error(written.error());
    if (!answer) return from_frame_error(answer.error());
    if (std::holds_alternative<ServerMessage::Welcome>(answer->value)) {
        return {AppConnectOutcome::Ready{AppConnection{std::move(*socket), 1}}};
    }
    return {AppConnectOutcome::Failed{base::IoError::custom(EPROTO, "unexpected reply")}};
}

void start_detached(const std::filesystem::path& executable) {
    // Everything the children use is made before the fork: they only call async-signal-safe
    // functions.
    const std::string program = executable.string();
    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const pid_t child = ::fork();
    if (child < 0) return;
    if (child == 0) {
        ::setsid();
        if (::fork() != 0) ::_exit(0);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::closefrom(3);
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

ToolError BridgeLink::not_listening() const {
    const std::string& app = settings_.app_title;
    return {ToolErrorCode::Off,
            app + " is not listening. Ask the user to open " + app +
                ", turn on AI Connect for this session (AI Connect in the app menu, or Settings, "
                "AI Connect), and then try again."};
}

std::variant<AppConnection*, ToolError> BridgeLink::ensure_connected(std::string_view client_name) {
    if (connection_) return &*connection_;
    auto attempt = [&] { return connect_to_app(settings_.paths, client_name, settings_.identity); };
    AppConnectOutcome outcome = attempt();
    if (std::holds_alternative<AppConnectOutcome::NotRunning>(outcome.value)) {
        if (settings_.start_program) settings_.start_program();
        const auto deadline = std::chrono::steady_clock::now() + settings_.timings.start_wait;
        do {
            std::this_thread::sleep_for(settings_.timings.retry_every);
            outcome = attempt();
        } while (std::holds_alternative<AppConnectOutcome::NotRunning>(outcome.value) &&
                 std::chrono::steady_clock::now() < deadline);
    }
    if (auto* ready = std::get_if<AppConnectOutcome::Ready>(&outcome.value)) {
        connection_ = std::move(ready->connection);
        return &*connection_;
    }
    if (std::holds_alternative<AppConnectOutcome::NotRunning>(outcome.value))
        return not_listening();
    if (auto* rejected = std::get_if<AppConnectOutcome::Rejected>(&outcome.value)) {
        return ToolError{ToolErrorCode::Off, rejected->message};
    }
    return ToolError{ToolErrorCode::Failed,
                     "Could not reach " + settings_.app_title + ": " +
                         std::get<AppConnectOutcome::Failed>(outcome.value).error.text()};
}

ReplyResult BridgeLink::relay_tool_call(RelayTicket ticket, std::string_view client_name,
                                        std::string_view tool, const base::JsonValue& args,
                                        bool read_only) {
    std::lock_guard lock(connection_mutex_);
    if (broken_) {
        return std::unexpected(ToolError{ToolErrorCode::Failed,
                                         "The bridge is in a bad state; restart the assistant."});
    }
    // A relay that ends abnormally leaves the connection in a state nobody knows: no relay
    // uses the link again.
    struct BreakOnThrow {
        BridgeLink& link;
        const int unwinding = std::uncaught_exceptions();
        ~BreakOnThrow() {
            if (std::uncaught_exceptions() <= unwinding) return;
            link.broken_ = true;
            link.connection_.reset();
        }
    } break_on_throw{*this};
    struct AbortHold {
        BridgeLink& link;
        ~AbortHold() {
            std::lock_guard hold(link.abort_mutex_);
            link.abort_fd_ = -1;
            link.abort_holder_ = 0;
        }
    } hold{*this};
    {
        std::lock_guard abort_lock(abort_mutex_);
        aborted_ = false;
        // Given up before its turn came: it is never sent.
        if (cancelled_.erase(ticket) != 0) return std::unexpected(not_listening());
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool had_connection = connection_.has_value();
        auto connected = ensure_connected(client_name);
        if (auto* error = std::get_if<ToolError>(&connected)) return std::unexpected(*error);
        AppConnection& connection = *std::get<AppConnection*>(connected);
        {
            std::lock_guard abort_lock(abort_mutex_);
            if (aborted_) return std::unexpected(not_listening());
            abort_fd_ = connection.socket.get();
            abort_holder_ = ticket;
        }
        const uint64_t id = connection.next_id++;
        auto written =
            write_client_message(connection.socket.get(),
                                 ClientMessage{ClientMessage::Call{id, std::string(tool), args}});
        bool may_resend = had_connection && attempt == 0;
        if (written) {
            while (true) {
                auto message = read_server_message(connection.socket.get());
                if (!message) break;
                auto* reply = std::get_if<ServerMessage::Reply>(&message->value);
                if (!reply) break;
                if (reply->id == id) return std::move(reply->result);
            }
            // The program may have carried out a change whose reply was lost.
            may_resend = may_resend && read_only;
        } else if (written.error().kind == BridgeFrameError::Kind::TooLarge) {
            return std::unexpected(
                ToolError{ToolErrorCode::TooLarge, "The arguments are too large."});
        }
        {
            std::lock_guard abort_lock(abort_mutex_);
            abort_fd_ = -1;
            may_resend = may_resend && !aborted_;
        }
        connection_.reset();
        if (!may_resend) break;
    }
    return std::unexpected(not_listening());
}

void BridgeLink::interrupt_app_connection(RelayTicket ticket) {
    std::lock_guard lock(abort_mutex_);
    if (abort_holder_ != ticket) {
        cancelled_.insert(ticket);
        return;
    }
    aborted_ = true;
    if (abort_fd_ >= 0) ::shutdown(abort_fd_, SHUT_RDWR);
}

}  // namespace shell::ai
