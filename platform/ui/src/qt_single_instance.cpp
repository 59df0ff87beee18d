/*
 * Passes file URLs from a later launch to the instance already running, over a local socket. The
 * sender encodes its URLs, writes them and hangs up; the server gathers the bytes of a connection
 * and decodes the whole buffer again as more arrive. The decoder therefore has three answers:
 * URLs, an error, or neither while bytes are still due. An empty path from instance_socket_path
 * makes listen fail at once.
 */
#include "qt_single_instance.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace platform::ui {

namespace {

// The total limit is met long before the other two together: 16 URLs of 64 KiB already fill 1 MiB,
// and their length prefixes take the message over it.
constexpr std::uint32_t kMaxUrls = 4096;
constexpr std::uint32_t kMaxUrlBytes = 64 * 1024;
constexpr qsizetype kMaxMessageBytes = 1024 * 1024;
constexpr int kConnectionTimeoutMs = 5000;

void put_u32(QByteArray& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Moves at past the number only on success; with fewer than four bytes left it stays put and the
// caller reports the message as incomplete.
std::optional<std::uint32_t> get_u32(const QByteArray& in, qsizetype& at) {
    if (in.size() - at < 4) return std::nullopt;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t(static_cast<unsigned char>(in[at + i])) << (8 * i);
    at += 4;
    return v;
}

}  // namespace

QString instance_socket_path(const QString& app_id) {
    const QString name = app_id + ".instance";
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) return QDir(QString::fromLocal8Bit(runtime)).filePath(name);
    // The temporary folder is shared by all users, who may have made any name there first:
    // the socket goes in a folder that only this user may enter.
    const QString folder =
        QDir(QDir::tempPath()).filePath(app_id + "-" + QString::number(::getuid()));
    const QByteArray native = QFile::encodeName(folder);
    // A name that already exists is let through here and judged by lstat, which does not follow a
    // symbolic link, so a link fails the folder test. A folder of mode 0750 fails too, as 0750 &
    // 077 leaves 050.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return {};
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid() || (info.st_mode & 077) != 0)
        return {};
    return QDir(folder).filePath(name);
}

// One URL of nine bytes gives 17 bytes: the count 1, the length 9, then the text. An empty list is
// four zero bytes, which still decode as a complete message with no URLs.
QByteArray encode_instance_message(const std::vector<std::string>& urls) {
    QByteArray out;
    put_u32(out, static_cast<std::uint32_t>(urls.size()));
    for (const std::string& url : urls) {
        put_u32(out, static_cast<std::uint32_t>(url.size()));
        out.append(url.data(), static_cast<qsizetype>(url.size()));
    }
    return out;
}

DecodedMessage decode_instance_message(const QByteArray& bytes) {
    if (bytes.size() > kMaxMessageBytes) return {std::nullopt, "message over 1 MiB"};
    qsizetype at = 0;
    auto count = get_u32(bytes, at);
    if (!count) return {};
    if (*count > kMaxUrls) return {std::nullopt, "more than 4096 URLs"};
    std::vector<std::string> urls;
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto length = get_u32(bytes, at);
        if (!length) return {};
        if (*length > kMaxUrlBytes) return {std::nullopt, "URL over 64 KiB"};
        // A text cut short is incomplete, not wrong: the next call starts again from the first
        // byte with a longer buffer.
        if (bytes.size() - at < *length) return {};
        urls.emplace_back(bytes.constData() + at, *length);
        at += *length;
    }
    if (at != bytes.size()) return {std::nullopt, "bytes after the last URL"};
    return {std::move(urls), std::nullopt};
}

bool forward_to_instance(const QString& socket_path, const std::vector<std::string>& urls) {
    // Only an instance of this user's may learn which files are opened.
    struct stat owner {};
    if (::lstat(QFile::encodeName(socket_path).constData(), &owner) != 0 ||
        owner.st_uid != ::getuid())
        return false;
    QLocalSocket socket;
    socket.connectToServer(socket_path);
    if (!socket.waitForConnected(1000)) return false;
    socket.write(encode_instance_message(urls));
    // The running instance reads it from the socket's buffer in its own time.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(2000)) return false;
    }
    socket.disconnectFromServer();
    return true;
}

InstanceServer::InstanceServer(Fn<void(std::vector<std::string>)> on_urls)
    : on_urls_(std::move(on_urls)) {}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::listen(const QString& socket_path) {
    if (socket_path.isEmpty()) return false;
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socket_path)) {
        // A socket left by an instance that ended without removing it: nobody answers there.
        QLocalSocket probe;
        probe.connectToServer(socket_path);
        // An answer within 200 ms means a live instance holds the path, so its socket is left
        // alone.
        if (probe.waitForConnected(200)) return false;
        QLocalServer::removeServer(socket_path);
        if (!server_->listen(socket_path)) return false;
    }
    QObject::connect(server_.get(), &QLocalServer::newConnection, this, [this] { accept(); });
    return true;
}

void InstanceServer::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        struct Incoming {
            QByteArray bytes;
            bool done = false;
        };
        // Shared because the read callback is copied into two connections, which must see the same
        // bytes and the same done flag.
        auto incoming = std::make_shared<Incoming>();
        auto read = [this, socket, incoming] {
            if (incoming->done) return;
            incoming->bytes.append(socket->readAll());
            DecodedMessage message = decode_instance_message(incoming->bytes);
            if (!message.error && !message.urls) return;
            // Set before abort, which emits disconnected and so calls read again; the flag keeps
            // one message from being delivered twice.
            incoming->done = true;
            socket->abort();
            if (message.urls) on_urls_(std::move(*message.urls));
        };
        QObject::connect(socket, &QLocalSocket::readyRead, socket, read);
        // What came before the other side hung up still counts.
        QObject::connect(socket, &QLocalSocket::disconnected, socket, [socket, read] {
            read();
            socket->deleteLater();
        });
        // The socket is the timer's context, so the timer lapses when the socket is deleted first.
        QTimer::singleShot(kConnectionTimeoutMs, socket, [socket] { socket->abort(); });
        // Bytes may have arrived before readyRead was connected, and no further signal need come
        // for them.
        read();
    }
}

}  // namespace platform::ui
