// One instance per application id: the message format with its limits, a later launch
// handing its files to the running instance's open-URLs handler, a stale socket taken over,
// and a broken message dropped.

#include "qt_single_instance.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include "platform/ui/qt_platform.hpp"
#include "platform/ui/ui.hpp"

namespace platform::ui {
namespace {

QByteArray u32(std::uint32_t v) {
    QByteArray out;
    for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xff));
    return out;
}

TEST(InstanceMessage, RoundTripsAndKeepsItsLimits) {
    const std::vector<std::string> urls{"file:///a.vproj", "", "file:///tmp/%C3%A9t%C3%A9.mov"};
    const QByteArray message = encode_instance_message(urls);
    EXPECT_EQ(decode_instance_message(message).urls, urls);
    for (qsizetype cut : {qsizetype(0), qsizetype(3), qsizetype(9), message.size() - 1}) {
        const DecodedMessage partial = decode_instance_message(message.left(cut));
        EXPECT_FALSE(partial.urls) << cut;
        EXPECT_FALSE(partial.error) << cut;
    }
    EXPECT_EQ(decode_instance_message(u32(0)).urls, std::vector<std::string>{});

    struct Broken {
        QByteArray bytes;
        std::string error;
    };
    const Broken broken[] = {
        {u32(4097), "more than 4096 URLs"},
        {u32(1) + u32(64 * 1024 + 1), "URL over 64 KiB"},
        {message + "x", "bytes after the last URL"},
        {QByteArray(1024 * 1024 + 1, '\0'), "message over 1 MiB"},
    };
    for (const Broken& b : broken) EXPECT_EQ(decode_instance_message(b.bytes).error, b.error);
}

// Ids of this process alone, as other test runs may share the runtime folder.
std::string unique_id(const char* name) {
    return std::string("org.lumora.tests.") + name + "." + std::to_string(getpid());
}

struct Instance {
    static inline int argc = 1;
    static inline char name[] = "platform_ui_tests";
    static inline char* argv[] = {name, nullptr};
    QtPlatform* platform;
    std::unique_ptr<Application> app;
    std::vector<std::vector<std::string>> received;

    explicit Instance(const std::string& app_id) {
        auto owned = std::make_unique<QtPlatform>(argc, argv, app_id);
        platform = owned.get();
        app = std::make_unique<Application>(std::move(owned), std::make_unique<MemoryAssets>());
        app->on_open_urls(
            [this](std::vector<std::string> urls, App&) { received.push_back(std::move(urls)); });
    }
};

TEST(SingleInstance, ALaterLaunchHandsItsFilesToTheRunningOne) {
    const std::string id = unique_id("single");
    Instance running(id);
    ASSERT_TRUE(running.platform->become_single_instance({"/tmp/opened-here.vproj"}));
    EXPECT_TRUE(running.received.empty());  // the first launch opens its own files

    QtPlatform later(Instance::argc, Instance::argv, id);
    EXPECT_FALSE(later.become_single_instance({"/tmp/My Film.vproj", "/tmp/été.mov"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return running.received.size() == 1; }, 2000));
    EXPECT_EQ(running.received[0], (std::vector<std::string>{"file:///tmp/My%20Film.vproj",
                                                             "file:///tmp/%C3%A9t%C3%A9.mov"}));

    // A broken message is dropped with its connection; the next one still arrives.
    QLocalSocket rogue;
    rogue.connectToServer(instance_socket_path(QString::fromStdString(id)));
    ASSERT_TRUE(rogue.waitForConnected(1000));
    rogue.write(u32(100000));
    ASSERT_TRUE(rogue.waitForBytesWritten(1000));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return rogue.state() == QLocalSocket::UnconnectedState; }, 2000));
    EXPECT_FALSE(later.become_single_instance({}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return running.received.size() == 2; }, 2000));
    EXPECT_TRUE(running.received[1].empty());
}

TEST(SingleInstance, FilesAreHandedOnlyToASocketOfThisUser) {
    QtPlatform platform(Instance::argc, Instance::argv, unique_id("owner"));
    QTemporaryDir dir;
    const QString path = dir.filePath("other.instance");
    QLocalServer server;
    ASSERT_TRUE(server.listen(path));
    const QByteArray name = QFile::encodeName(path);
    if (::chown(name.constData(), 65534, 65534) != 0) GTEST_SKIP() << "cannot hand the socket to another user";
    EXPECT_FALSE(forward_to_instance(path, {"file:///tmp/secret.vproj"}));
    EXPECT_FALSE(server.waitForNewConnection(100));
    ASSERT_EQ(::chown(name.constData(), ::getuid(), ::getgid()), 0);
    EXPECT_TRUE(forward_to_instance(path, {"file:///tmp/mine.vproj"}));
}

TEST(SingleInstance, ASocketLeftByAnEndedInstanceIsTakenOver) {
    const std::string id = unique_id("stale");
    const QString path = instance_socket_path(QString::fromStdString(id));
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    Instance running(id);
    EXPECT_TRUE(running.platform->become_single_instance({}));
    QtPlatform later(Instance::argc, Instance::argv, id);
    EXPECT_FALSE(later.become_single_instance({"/tmp/x.mov"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return running.received.size() == 1; }, 2000));
}

}  // namespace
}  // namespace platform::ui
