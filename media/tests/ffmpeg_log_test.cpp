#include "media/ffmpeg_log.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>

#include "base/testing/log_capture.hpp"
#include "fixtures.hpp"
#include "media/video_reader.hpp"

namespace media {
namespace {

using base::test::LogCapture;
using base::test::LogRecord;

// Standard error goes to a file while it lives.
class StderrToFile {
  public:
    explicit StderrToFile(const std::filesystem::path& file)
        : saved_(::dup(2)), file_(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)) {
        ::dup2(file_, 2);
    }
    ~StderrToFile() {
        ::dup2(saved_, 2);
        ::close(saved_);
        ::close(file_);
    }

  private:
    int saved_;
    int file_;
};

std::vector<LogRecord> ffmpeg_records(const LogCapture& log) {
    std::vector<LogRecord> out;
    for (const LogRecord& r : log.records())
        if (r.target == ffmpeg_log_target) out.push_back(r);
    return out;
}

TEST(FfmpegLog, FfmpegsWarningsReachTheLogAndNotStandardError) {
    const auto broken = testing::without_samples(
        testing::ffmpeg_fixture("log.mp4",
                                "-f lavfi -i testsrc=size=64x48:rate=25:duration=0.2 -c:v libx264"),
        "log-broken.mp4");

    LogCapture log;
    const auto stderr_file = testing::fixture_folder() / "stderr.txt";
    {
        const StderrToFile quiet(stderr_file);
        (void)open_video_reader(broken, {}, {});
    }
    const auto records = ffmpeg_records(log);
    const auto has = [&](spdlog::level::level_enum level, const std::string& text) {
        return std::any_of(records.begin(), records.end(), [&](const LogRecord& r) {
            return r.level == level && r.text.starts_with(text);
        });
    };
    EXPECT_TRUE(has(spdlog::level::err,
                    "mov,mp4,m4a,3gp,3g2,mj2: stream 0, missing mandatory atoms, broken header"));
    EXPECT_TRUE(has(spdlog::level::warn,
                    "mov,mp4,m4a,3gp,3g2,mj2: Could not find codec parameters for stream 0"));
    EXPECT_TRUE(has(spdlog::level::warn, "mov,mp4,m4a,3gp,3g2,mj2: Consider increasing the value"))
        << "a line of its own";
    EXPECT_EQ(std::filesystem::file_size(stderr_file), 0u);
}

TEST(FfmpegLog, OneRecordPerLineWarningsAndErrorsOnly) {
    route_ffmpeg_log();
    LogCapture log;
    av_log(nullptr, AV_LOG_INFO, "not by default\n");
    av_log(nullptr, AV_LOG_WARNING, "in %s", "two ");
    av_log(nullptr, AV_LOG_WARNING, "pieces\nthen \x1b[31mred\n");
    av_log(nullptr, AV_LOG_ERROR, "failed\n");
    av_log(nullptr, AV_LOG_FATAL, "gave up\n");
    const std::string target(ffmpeg_log_target);
    EXPECT_EQ(ffmpeg_records(log), (std::vector<LogRecord>{
                                       {spdlog::level::warn, target, "in two pieces"},
                                       {spdlog::level::warn, target, "then ?[31mred"},
                                       {spdlog::level::err, target, "failed"},
                                       {spdlog::level::critical, target, "gave up"},
                                   }));
}

}  // namespace
}  // namespace media
