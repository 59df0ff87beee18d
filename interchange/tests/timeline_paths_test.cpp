// Media references read from timeline files of every kind: whatever they name, the media items
// they become are never opened, and nothing reaches out to the network.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/testing/scratch_dir.hpp"
#include "interchange/timeline_files.hpp"
#include "media/media_file.hpp"
#include "timeline_fixture.hpp"

namespace interchange {
namespace {

using base::test::ScratchDir;
using base::test::write_file;
using document::Project;

// Listens on the loopback address and tells whether anyone tried to connect. Connections are not
// accepted: the kernel completes them by itself and leaves them pending, which is enough for
// reached() to see them.
class ListeningSocket {
  public:
    ListeningSocket() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0)) {
        // The port stays 0, which lets the kernel pick a free one; getsockname reads it back
        // below.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The ASSERT macros return from the function and cannot be used in a constructor, so
        // failures are recorded with EXPECT.
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(fd_, 4), 0);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~ListeningSocket() { ::close(fd_); }
    int port() const { return port_; }
    bool reached() const {
        pollfd wait{fd_, POLLIN, 0};
        // A timeout of 0 returns at once, with 0 if nothing is pending. An error gives -1 and
        // counts as reached, so a broken poll fails the test instead of passing it.
        return ::poll(&wait, 1, 0) != 0;
    }

  private:
    int fd_;
    int port_ = 0;
};

// The extension of the file name picks the reader, so it has to match the format that the function
// writes.
struct Kind {
    const char* file;
    // The document naming each reference as a clip's media.
    std::string (*document)(const std::vector<std::string>& references);
};

// Gives each reference a one-second event, the third running from 00:00:02:00 to 00:00:03:00. The
// seconds are padded for one digit, which limits the list to nine references.
std::string edl(const std::vector<std::string>& references) {
    std::string text = "TITLE: paths\n";
    for (std::size_t i = 0; i < references.size(); ++i) {
        const std::string tc = "00:00:0" + std::to_string(i) + ":00 00:00:0" + std::to_string(i + 1) + ":00";
        text += "00" + std::to_string(i + 1) + "  TAPE V     C        " + tc + " " + tc + "\n";
        // TAPE is the reel name of every event, so this reference needs no line of its own and
        // tests the reel as the media's name.
        if (references[i] != "TAPE") text += "* SOURCE FILE: " + references[i] + "\n";
    }
    return text;
}

// References go into the text without escaping, here and in the XML writers below, so they must
// not hold quotes or markup characters.
std::string otio(const std::vector<std::string>& references) {
    std::string items;
    for (const auto& r : references)
        items += std::string(items.empty() ? "" : ",") +
                 R"({"OTIO_SCHEMA": "Clip.2", "media_reference": {"target_url": ")" + r +
                 R"("}, "source_range": {"start_time": {"value": 0, "rate": 24}, "duration": {"value": 24, "rate": 24}}})";
    return R"({"OTIO_SCHEMA": "Timeline.1", "tracks": {"children": [{"OTIO_SCHEMA": "Track.1", "children": [)" +
           items + "]}]}}";
}

// Positions are frames, 25 to a clip: the third runs from 50 to 75. Each file gets an id of its
// own, so no two clips share one.
std::string xmeml(const std::vector<std::string>& references) {
    std::string items;
    for (std::size_t i = 0; i < references.size(); ++i)
        items += "<clipitem><start>" + std::to_string(i * 25) + "</start><end>" + std::to_string(i * 25 + 25) +
                 "</end><file id=\"f" + std::to_string(i) + "\"><pathurl>" + references[i] +
                 "</pathurl></file></clipitem>";
    return "<xmeml version=\"5\"><sequence><media><video><track>" + items +
           "</track></video></media></sequence></xmeml>";
}

std::string fcpxml(const std::vector<std::string>& references) {
    std::string assets, clips;
    for (std::size_t i = 0; i < references.size(); ++i) {
        // Asset and clip are joined by this id, which starts at r2 for the first reference.
        const std::string id = "r" + std::to_string(i + 2);
        assets += "<asset id=\"" + id + "\" hasVideo=\"1\" src=\"" + references[i] + "\" duration=\"10s\"/>";
        clips += "<asset-clip ref=\"" + id + "\" offset=\"" + std::to_string(i) + "s\" duration=\"1s\"/>";
    }
    return "<fcpxml version=\"1.10\"><resources>" + assets +
           "</resources><library><event><project><sequence><spine>" + clips +
           "</spine></sequence></project></event></library></fcpxml>";
}

// A pipe without a writer blocks whoever opens it for reading, and /dev/zero has no end, so a
// reader that touched either could hang here.
TEST(TimelinePaths, MediaNamedByAFileIsNeverOpened) {
    ScratchDir dir;
    const std::string fifo = (dir / "pipe.mov").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ListeningSocket socket;
    const std::string web = "http://127.0.0.1:" + std::to_string(socket.port()) + "/a.mov";
    const Kind kinds[] = {{"a.edl", edl}, {"a.otio", otio}, {"a.xml", xmeml}, {"a.fcpxml", fcpxml}};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.file);
        std::vector<std::string> references = {web, "file://host/share/a.mov", "media/a.mov", "/dev/zero", fifo};
        if (std::string(kind.file) == "a.edl") references.push_back("TAPE");
        write_file(dir / kind.file, kind.document(references));
        // A new project for each format keeps the media items at the same indexes as the
        // references.
        Project p;
        const auto read = read_timeline_file(p, dir / kind.file);
        ASSERT_TRUE(read.has_value()) << read.error();
        ASSERT_EQ(p.timeline.media->size(), references.size());
        for (std::size_t i = 0; i < references.size(); ++i) {
            const auto& item = *(*p.timeline.media)[i];
            // The path must match the reference character by character, web addresses included.
            EXPECT_EQ(item.path.native(), references[i]);
            // Opening the item directly has to fail too, and the socket check after the loop
            // covers these attempts as well as the reads.
            const auto opened = media::MediaFile::open(item.path);
            EXPECT_FALSE(opened.has_value()) << references[i];
        }
        EXPECT_EQ(test::clip_facts(p).size(), references.size());
    }
    EXPECT_FALSE(socket.reached()) << "a connection reached the listening socket";
}

// Both names have a known extension, so the refusal must come from what the path leads to: a pipe
// without a writer, and a device reached through a link.
TEST(TimelinePaths, FilesThatAreNoRegularFilesAreRefusedAtOnce) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo((dir / "x.fcpxml").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "x.otio");
    Project p;
    for (const char* name : {"x.fcpxml", "x.otio"}) {
        const auto read = read_timeline_file(p, dir / name);
        ASSERT_FALSE(read.has_value()) << name;
        EXPECT_TRUE(read.error().starts_with("file error: ")) << read.error();
    }
}

}  // namespace
}  // namespace interchange
