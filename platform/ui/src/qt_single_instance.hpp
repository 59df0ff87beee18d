#pragma once
// One running instance per application id and user. The first instance listens on a local
// socket, "<app id>.instance" in XDG_RUNTIME_DIR (else in the folder "<app id>-<uid>" of the
// temporary folder, which must be the user's own, 0700), that only the user may open; a later
// launch connects, when the socket is the user's own, hands over its open requests as file URLs
// and ends. The message is a count then length-prefixed URL texts, 32-bit little-endian
// numbers; a message over its limits (4096 URLs, 64 KiB each, 1 MiB in all) or one not
// complete within five seconds is dropped with its connection.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/fn.hpp"

class QLocalServer;

namespace platform::ui {

// The socket's path for an application id. Without XDG_RUNTIME_DIR its folder is made 0700
// when missing; empty when what is there is not a folder of this user's that only they may
// enter (no instance is then looked for or offered).
QString instance_socket_path(const QString& app_id);

// The message with the URLs, and the URLs of a complete message: none while it is incomplete,
// an error text when it breaks a limit.
QByteArray encode_instance_message(const std::vector<std::string>& urls);
struct DecodedMessage {
    std::optional<std::vector<std::string>> urls;  // none: incomplete so far
    std::optional<std::string> error;
};
DecodedMessage decode_instance_message(const QByteArray& bytes);

// Hands the URLs to the instance listening at the path; false when none listens or the socket
// belongs to another user.
bool forward_to_instance(const QString& socket_path, const std::vector<std::string>& urls);

class InstanceServer final : public QObject {
  public:
    // on_urls runs on the main thread with each list another launch hands over.
    InstanceServer(Fn<void(std::vector<std::string>)> on_urls);
    ~InstanceServer() override;
    // Listens at the path, taking it over from an instance that is no longer running; false
    // when the socket cannot be made.
    bool listen(const QString& socket_path);

  private:
    void accept();
    Fn<void(std::vector<std::string>)> on_urls_;
    std::unique_ptr<QLocalServer> server_;
};

}  // namespace platform::ui
