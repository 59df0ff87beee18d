// Render files: a render written behind reads back as rendered, and while it is written as far
// as its pieces are written; a file that is not whole is
// neither read nor kept, nor a temporary file left behind; the folder keeps to its budget, the least recently opened going
// first; the renders opened last are kept open until they are removed; a store that goes stops
// its writes and leaves no file behind.

#include "media/cache/render_files.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "base/testing/scratch_dir.hpp"

namespace media {
namespace {

// Frame f is f / 1000 on the left and -f / 1000 on the right, offset by `tone`.
RenderFiles::Render ramp(float tone) {
    return [tone](std::uint64_t first, std::span<float> left, std::span<float> right) {
        for (std::size_t i = 0; i < left.size(); ++i) {
            left[i] = tone + float(first + i) / 1000;
            right[i] = tone - float(first + i) / 1000;
        }
    };
}

std::uint64_t bytes_of(std::uint64_t frames) {
    return 32 + 8 * frames;
}

std::vector<std::filesystem::path> files_in(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> out;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        out.push_back(entry.path());
    return out;
}

// Ten frames from `first` read as `ramp(0)` wrote them below `written`, and silent from there.
void expect_ramp(const RenderFiles::Reader& reader, std::uint64_t first, std::uint64_t written) {
    std::vector<float> left(10, 9.0f), right(10, 9.0f);
    reader.read(first, left, right);
    for (std::uint64_t i = 0; i < 10; ++i) {
        const bool inside = first + i < written;
        EXPECT_EQ(left[i], inside ? float(first + i) / 1000 : 0.0f) << first + i;
        EXPECT_EQ(right[i], inside ? -float(first + i) / 1000 : 0.0f) << first + i;
    }
}

TEST(RenderFiles, AWrittenRenderReadsBackAsRendered) {
    base::test::ScratchDir dir;
    RenderFiles files(dir.path() / "renders", 1 << 30);
    const std::uint64_t frames = 3 * RenderFiles::kPieceFrames + 17;
    EXPECT_FALSE(files.open(7, 48000, frames));
    files.write_behind(7, 48000, frames, ramp(0));
    files.wait();
    const auto found = files_in(files.folder());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].filename(), "0000000000000007.render");
    EXPECT_EQ(std::filesystem::file_size(found[0]), bytes_of(frames));

    const auto reader = files.open(7, 48000, frames);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->frames(), frames);
    for (const std::uint64_t first :
         {std::uint64_t(0), RenderFiles::kPieceFrames - 3, frames - 5})
        expect_ramp(*reader, first, frames);
    // Another rate or length under the key is not this render.
    EXPECT_FALSE(files.open(7, 44100, frames));
}

// A render being written reads from its first frame as far as its pieces are written and is
// silent beyond; written whole, it reads whole through the same reader and opens whole.
TEST(RenderFiles, ARenderBeingWrittenReadsAsFarAsItIsWritten) {
    base::test::ScratchDir dir;
    RenderFiles files(dir.path(), 1 << 30);
    const std::uint64_t piece = RenderFiles::kPieceFrames;
    const std::uint64_t frames = 3 * piece;
    std::atomic<bool> go_on = false;
    EXPECT_FALSE(files.open_writing(3, 48000, frames));
    files.write_behind(3, 48000, frames,
                       [&](std::uint64_t first, std::span<float> left, std::span<float> right) {
                           while (first > 0 && !go_on) std::this_thread::yield();
                           ramp(0)(first, left, right);
                       });
    std::shared_ptr<const RenderFiles::Reader> reader;
    while (!reader || reader->whole_frames() < piece) {
        std::this_thread::yield();
        reader = files.open_writing(3, 48000, frames);
    }
    EXPECT_EQ(reader->whole_frames(), piece);
    EXPECT_FALSE(files.open(3, 48000, frames));
    EXPECT_FALSE(files.open_writing(3, 44100, frames)) << "another rate is not this render";
    expect_ramp(*reader, piece - 5, piece);
    go_on = true;
    files.wait();
    EXPECT_EQ(reader->whole_frames(), frames);
    expect_ramp(*reader, piece - 5, frames);
    EXPECT_FALSE(files.open_writing(3, 48000, frames));
    EXPECT_TRUE(files.open(3, 48000, frames));
}

TEST(RenderFiles, AFileThatIsNotWholeIsNeitherReadNorKept) {
    base::test::ScratchDir dir;
    RenderFiles files(dir.path(), 1 << 30);
    const std::uint64_t frames = 1000;
    struct Case {
        const char* name;
        std::uint64_t cut;  // bytes kept of the whole file
        std::size_t flip;   // a header byte changed, or none past the header
    };
    const Case cases[] = {
        {"cut short", bytes_of(frames) - 4, 99},      {"only its header", 32, 99},
        {"another magic", bytes_of(frames), 0},       {"another format", bytes_of(frames), 8},
        {"another key inside", bytes_of(frames), 24},
    };
    for (const Case& c : cases) {
        files.write_behind(1, 48000, frames, ramp(0));
        files.wait();
        const auto path = dir.path() / "0000000000000001.render";
        ASSERT_TRUE(std::filesystem::exists(path)) << c.name;
        std::filesystem::resize_file(path, c.cut);
        if (c.flip < 32) {
            std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(std::streamoff(c.flip));
            file.put('\x7f');
        }
        EXPECT_FALSE(files.open(1, 48000, frames)) << c.name;
        EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
    }
    // A temporary file left by a write that never ended is no render, and goes before the next
    // write once it is old; a recent one may be another program's write in flight and stays.
    const auto left_behind = dir.path() / ".render-abcdef.tmp";
    const auto in_flight = dir.path() / ".render-012345.tmp";
    std::ofstream(left_behind) << "partial";
    std::ofstream(in_flight) << "partial";
    EXPECT_FALSE(files.open(1, 48000, frames));
    std::filesystem::last_write_time(left_behind, std::filesystem::file_time_type::clock::now() -
                                                      std::chrono::hours(1));
    files.write_behind(2, 48000, frames, ramp(0));
    files.wait();
    EXPECT_FALSE(std::filesystem::exists(left_behind));
    EXPECT_TRUE(std::filesystem::exists(in_flight));
    EXPECT_TRUE(files.open(2, 48000, frames));
}

TEST(RenderFiles, TheFolderKeepsToItsBudgetTheLeastRecentlyOpenedGoingFirst) {
    base::test::ScratchDir dir;
    const std::uint64_t frames = 1000;
    RenderFiles files(dir.path(), 3 * bytes_of(frames));
    for (const std::uint64_t key : {1, 2, 3}) {
        files.write_behind(key, 48000, frames, ramp(float(key)));
        files.wait();
    }
    // Render 1 opened last of all: render 2 is the one to go for render 4.
    const auto set_used = [&](std::uint64_t key, int seconds_ago) {
        std::filesystem::last_write_time(
            dir.path() / ("000000000000000" + std::to_string(key) + ".render"),
            std::filesystem::file_time_type::clock::now() - std::chrono::seconds(seconds_ago));
    };
    set_used(1, 30);
    set_used(2, 20);
    set_used(3, 10);
    ASSERT_TRUE(files.open(1, 48000, frames));
    files.write_behind(4, 48000, frames, ramp(4));
    files.wait();
    EXPECT_TRUE(files.open(1, 48000, frames));
    EXPECT_FALSE(files.open(2, 48000, frames));
    EXPECT_TRUE(files.open(3, 48000, frames));
    EXPECT_TRUE(files.open(4, 48000, frames));
    // A render larger than the whole budget is not written, and costs the others nothing.
    files.write_behind(5, 48000, 4 * frames, ramp(5));
    files.wait();
    EXPECT_FALSE(files.open(5, 48000, 4 * frames));
    EXPECT_EQ(files_in(dir.path()).size(), 3u);
}

// Opened again, a render is the reader kept open, which reads as the file did; once its file
// goes to make room, it is not opened again.
TEST(RenderFiles, ARenderOpenedAgainIsTheOneKeptOpenUntilItsFileGoes) {
    base::test::ScratchDir dir;
    const std::uint64_t frames = 1000;
    RenderFiles files(dir.path(), 2 * bytes_of(frames));
    files.write_behind(1, 48000, frames, ramp(1));
    files.wait();
    const auto first = files.open(1, 48000, frames);
    ASSERT_TRUE(first);
    const auto again = files.open(1, 48000, frames);
    EXPECT_EQ(again, first);
    std::vector<float> left(4), right(4);
    again->read(10, left, right);
    EXPECT_EQ(left[0], 1 + 10.0f / 1000);
    EXPECT_EQ(right[3], 1 - 13.0f / 1000);
    EXPECT_FALSE(files.open(1, 44100, frames)) << "another rate under the key is not this render";

    files.write_behind(1, 48000, frames, ramp(1));
    files.wait();
    ASSERT_TRUE(files.open(1, 48000, frames));
    std::filesystem::last_write_time(
        dir.path() / "0000000000000001.render",
        std::filesystem::file_time_type::clock::now() - std::chrono::seconds(30));
    for (const std::uint64_t key : {2, 3}) {
        files.write_behind(key, 48000, frames, ramp(float(key)));
        files.wait();
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "0000000000000001.render"));
    EXPECT_FALSE(files.open(1, 48000, frames));
}

TEST(RenderFiles, AStoreThatGoesStopsItsWritesAndLeavesNoFile) {
    base::test::ScratchDir dir;
    std::atomic<int> pieces = 0;
    {
        RenderFiles files(dir.path(), std::uint64_t(1) << 40);
        files.write_behind(9, 48000, 1000 * RenderFiles::kPieceFrames,
                           [&](std::uint64_t first, std::span<float> left, std::span<float> right) {
                               ramp(0)(first, left, right);
                               ++pieces;
                           });
        while (pieces == 0) std::this_thread::yield();
    }
    EXPECT_LT(pieces.load(), 1000);
    EXPECT_TRUE(files_in(dir.path()).empty());
}

}  // namespace
}  // namespace media
