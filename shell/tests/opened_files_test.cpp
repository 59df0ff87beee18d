/*
 * Turns file URLs handed over by the desktop into paths and checks how batches of them reach the
 * app. The decoder is tested on fixed rows first, then on names encoded by Python and by Qt, which
 * must come back byte for byte. The later tests send batches through an unbounded channel to a
 * receiver task that calls an opener with each one. URLs that don't decode are left out of their
 * batch, but the batch itself still arrives.
 */
#include "shell/opened_files.hpp"

#include <gtest/gtest.h>

#include <QUrl>

#include "child_process.hpp"
#include "platform/ui/test_app.hpp"

namespace shell {
namespace {

namespace fs = std::filesystem;

TEST(DecodeFileUrl, Rows) {
    // Escapes are decoded once: %2541 gives %41, not A. Incomplete or invalid escapes such as %4
    // and %zz stay as written, and a byte that isn't valid UTF-8, such as %FF, becomes the
    // replacement character. An encoded .. is decoded but not resolved.
    const struct {
        const char* url;
        // Empty means the URL must be refused: another scheme, a host other than lowercase
        // localhost, no absolute path, or an encoded zero byte.
        std::optional<std::string> path;
    } rows[] = {
        {"file:///Users/a/My%20Film.vproj", "/Users/a/My Film.vproj"},
        {"file:///tmp/%C3%A9t%C3%A9.mov", "/tmp/été.mov"},
        {"file:///tmp/%c3%a9.mov", "/tmp/é.mov"},
        {"file:///tmp/100%", "/tmp/100%"},
        {"file:///tmp/a%4", "/tmp/a%4"},
        {"file:///tmp/%zz.mov", "/tmp/%zz.mov"},
        {"file:///tmp/%FF.mov", "/tmp/\xEF\xBF\xBD.mov"},
        {"file:///tmp/%2541", "/tmp/%41"},
        {"file://localhost/tmp/a.mov", "/tmp/a.mov"},
        {"file:///tmp/%2e%2e/x", "/tmp/../x"},
        {"FILE:///tmp/a.mov", std::nullopt},
        {"https://example.com/a.mov", std::nullopt},
        {"file://example.com/tmp/a.mov", std::nullopt},
        {"file://LOCALHOST/tmp/a.mov", std::nullopt},
        {"file://localhost", std::nullopt},
        {"file://", std::nullopt},
        {"file:relative/a.mov", std::nullopt},
        {"file:///tmp/a%00b.mov", std::nullopt},
    };
    for (const auto& row : rows) {
        const auto path = decode_file_url(row.url);
        if (!row.path) {
            EXPECT_FALSE(path) << row.url;
            continue;
        }
        ASSERT_TRUE(path) << row.url;
        EXPECT_EQ(path->string(), *row.path) << row.url;
    }
}

// Names must be absolute, since Python's as_uri refuses relative paths, and must hold no line
// break, since the output is read back one line per name. # and ? would end the path if left
// unencoded, and %41 must survive as those three characters.
const std::vector<std::string> kNames = {
    "/tmp/My Film.vproj",
    "/tmp/été.mov",
    "/tmp/100%.mov",
    "/tmp/a#b?c=d&e.mov",
    "/tmp/日本語/クリップ.mp4",
    "/tmp/emoji 🎬.mov",
    "/tmp/plus+semi;colon,comma.mov",
    "/tmp/%41.mov",
    "/tmp/back\\slash.mov",
    "/tmp/tab\there.mov",
    "/tmp/'quote\".mov",
    "/tmp/a/b/../c.mov",
    "/tmp/-dash.mov",
    "/tmp/~tilde@at!.mov",
};

TEST(DecodeFileUrl, NamesEncodedByPythonAndQtComeBackUnchanged) {
    std::vector<std::string> args = {
        LUMORA_PYTHON, "-c",
        "import pathlib, sys\n"
        "for name in sys.argv[1:]: print(pathlib.PurePosixPath(name).as_uri())"};
    args.insert(args.end(), kNames.begin(), kNames.end());
    const auto python = testing::run_child(args, {});
    std::istringstream lines(python.out);
    for (const std::string& name : kNames) {
        std::string uri;
        // Stops at the first missing line, for example when the Python process failed, instead of
        // comparing an empty URI.
        ASSERT_TRUE(std::getline(lines, uri)) << name;
        const auto from_python = decode_file_url(uri);
        ASSERT_TRUE(from_python) << uri;
        EXPECT_EQ(from_python->string(), name) << uri;

        const std::string qt = QUrl::fromLocalFile(QString::fromStdString(name))
                                   .toString(QUrl::FullyEncoded)
                                   .toStdString();
        const auto from_qt = decode_file_url(qt);
        ASSERT_TRUE(from_qt) << qt;
        EXPECT_EQ(from_qt->string(), name) << qt;
    }
}

TEST(OpenedFiles, BatchesArriveInOrderAndWaitForTheReceiver) {
    platform::ui::TestApp test;
    auto [sender, receiver] = platform::ui::unbounded<OpenedFiles>();
    const std::vector<std::string> first = {"file:///a.vproj", "https://x", "file:///b%20c.mov"};
    // Nothing in this batch decodes, yet it must arrive as an empty batch and keep its place
    // between the other two.
    const std::vector<std::string> only_dropped = {"FILE:///x"};
    const std::vector<std::string> second = {"file://localhost/d.mov"};
    // All three batches are sent before a receiver task exists, so the channel has to hold them.
    forward_opened_file_urls(first, sender);
    forward_opened_file_urls(only_dropped, sender);
    forward_opened_file_urls(second, sender);

    std::vector<OpenedFiles> opened;
    bool window_open = true;
    auto task = test.app().spawn([receiver = std::move(receiver), &opened,
                                  &window_open](platform::ui::AsyncApp app) mutable {
        return open_urls_receiver_task(
            app, std::move(receiver),
            [&opened, &window_open](const OpenedFiles& batch, platform::ui::App&) {
                // Dropping a batch is the opener's choice. The task still takes it from the
                // channel, so later sends don't pile up.
                if (window_open) opened.push_back(batch);
            });
    });
    test.run_until_parked();
    const std::vector<OpenedFiles> expected = {{"/a.vproj", "/b c.mov"}, {}, {"/d.mov"}};
    EXPECT_EQ(opened, expected);

    // The main window closed: the opener drops what comes later, and the task keeps going.
    window_open = false;
    forward_opened_file_urls(first, sender);
    test.run_until_parked();
    EXPECT_EQ(opened, expected);
}

// The receiver is destroyed at the end of the inner block, so the send has nowhere to go. The test
// expects nothing beyond the call returning normally.
TEST(OpenedFiles, AClosedChannelDropsTheBatchQuietly) {
    auto [sender, receiver] = platform::ui::unbounded<OpenedFiles>();
    { auto gone = std::move(receiver); }
    forward_opened_file_urls(std::vector<std::string>{"file:///a.mov"}, sender);
}

}  // namespace
}  // namespace shell
