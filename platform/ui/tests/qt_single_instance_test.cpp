// One instance per application id: the message format with its limits, a later launch
// handing its files to the running instance's open-URLs handler, a stale socket taken over,
// a broken message dropped, and the socket's private folder when there is no runtime folder.

#include "qt_single_instance.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <functional>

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
    if (::chown(name.constData(), 65534, 65534) != 0)
        GTEST_SKIP() << "cannot hand the socket to another user";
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

// Without a runtime folder the socket lives in a folder of the user's own in the shared
// temporary folder, whoever made names there first.
class WithoutRuntimeFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        ASSERT_TRUE(tmp_.isValid());
        ::unsetenv("XDG_RUNTIME_DIR");
        ::setenv("TMPDIR", tmp_.path().toLocal8Bit().constData(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name, value->c_str(), 1);
            } else {
                ::unsetenv(name);
            }
        }
    }
    std::filesystem::path folder(const std::string& id) const {
        return std::filesystem::path(tmp_.path().toStdString()) /
               (id + "-" + std::to_string(::getuid()));
    }

    QTemporaryDir tmp_;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(WithoutRuntimeFolder, TheSocketIsInAPrivateFolderOfTheUsers) {
    const std::string id = unique_id("private");
    const QString path = instance_socket_path(QString::fromStdString(id));
    EXPECT_EQ(path.toStdString(), (folder(id) / (id + ".instance")).string());
    struct stat info {};
    ASSERT_EQ(::lstat(folder(id).c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(info.st_uid, ::getuid());
    EXPECT_EQ(instance_socket_path(QString::fromStdString(id)), path);  // found again as it is

    Instance running(id);
    ASSERT_TRUE(running.platform->become_single_instance({}));
    QtPlatform later(Instance::argc, Instance::argv, id);
    EXPECT_FALSE(later.become_single_instance({"/tmp/x.mov"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return running.received.size() == 1; }, 2000));
}

// What another user (or a mistake) left at the folder's name is never used: the program then
// runs without looking for, or offering, a running instance.
TEST_F(WithoutRuntimeFolder, WhatIsNotTheUsersOwnFolderIsRefused) {
    namespace fs = std::filesystem;
    const struct {
        const char* name;
        std::function<bool(const fs::path&)> make;
    } rows[] = {
        {"open to others",
         [](const fs::path& f) {
             return ::mkdir(f.c_str(), 0777) == 0 && ::chmod(f.c_str(), 0755) == 0;
         }},
        {"another user's",
         [](const fs::path& f) {
             return ::mkdir(f.c_str(), 0700) == 0 && ::chown(f.c_str(), 65534, 65534) == 0;
         }},
        {"a link to a private folder",
         [this](const fs::path& f) {
             const fs::path target = fs::path(tmp_.path().toStdString()) / "mine";
             return ::mkdir(target.c_str(), 0700) == 0 && ::symlink(target.c_str(), f.c_str()) == 0;
         }},
        {"a file",
         [](const fs::path& f) {
             const int fd = ::open(f.c_str(), O_CREAT | O_WRONLY, 0600);
             return fd >= 0 && ::close(fd) == 0;
         }},
    };
    for (const auto& row : rows) {
        const std::string id = unique_id("refused");
        std::error_code ignored;
        fs::remove_all(fs::path(tmp_.path().toStdString()) / "mine", ignored);
        fs::remove_all(folder(id), ignored);
        if (!row.make(folder(id))) {
            ADD_FAILURE() << "could not make " << row.name;
            continue;
        }
        EXPECT_TRUE(instance_socket_path(QString::fromStdString(id)).isEmpty()) << row.name;
        QtPlatform platform(Instance::argc, Instance::argv, id);
        EXPECT_TRUE(platform.become_single_instance({})) << row.name;  // runs on its own
        struct stat info {};
        ASSERT_EQ(::lstat(folder(id).c_str(), &info), 0) << row.name;
        if (S_ISDIR(info.st_mode)) {
            EXPECT_TRUE(fs::is_empty(folder(id))) << row.name;
        }
    }
}

}  // namespace
}  // namespace platform::ui
