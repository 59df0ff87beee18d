#include "shell/media_import.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "media/probe_worker.hpp"

namespace shell {
namespace {

namespace fs = std::filesystem;
using base::test::run_command;
using document::MediaKind;

void make(const std::string& command) {
    ASSERT_EQ(run_command(command + " >/dev/null 2>&1").status, 0) << command;
}

std::string ffmpeg(const fs::path& out, const std::string& args) {
    return "ffmpeg -nostdin -loglevel error -y " + args + " '" + out.string() + "'";
}

// ffprobe's value of one field of the first stream it selects, as text.
std::string ffprobe(const fs::path& file, const std::string& streams, const std::string& field) {
    std::string text = run_command("ffprobe -v error -select_streams " + streams +
                                   " -show_entries stream=" + field + " -of csv=p=0 '" +
                                   file.string() + "'")
                           .output;
    while (!text.empty() && (text.back() == '\n' || text.back() == ',')) text.pop_back();
    return text;
}

TEST(FileExtension, IsTheLowerCaseTextAfterTheLastDot) {
    const struct {
        const char* name;
        const char* extension;
    } rows[] = {{"Holiday.JPG", "jpg"}, {"a.b.Tiff", "tiff"}, {".heic", ""}, {"..", ""},
                {"noext", ""},          {"dir.d/file", ""},   {"x.", ""}};
    for (const auto& row : rows) EXPECT_EQ(file_extension(row.name), row.extension) << row.name;
}

class MediaImport : public ::testing::Test {
  protected:
    base::test::ScratchDir dir_;
};

TEST_F(MediaImport, PicturesAreMeasuredFromTheirHeadersWhateverTheirNameSays) {
    const fs::path jpg = dir_ / "Holiday.JPG";
    make(ffmpeg(jpg, "-f lavfi -i color=c=red:size=64x48 -frames:v 1"));
    const fs::path png = dir_ / "made.png";
    make(ffmpeg(png, "-f lavfi -i color=c=blue:size=34x18 -frames:v 1"));
    const fs::path heic_named = dir_ / "photo.heic";
    fs::copy_file(png, heic_named);
    const struct {
        fs::path file;
        uint32_t width, height;
    } rows[] = {{jpg, 64, 48}, {heic_named, 34, 18}};
    for (const auto& row : rows) {
        // ffprobe reads the PNG under its own name; its size is the item's.
        const fs::path probed = row.file == heic_named ? png : row.file;
        EXPECT_EQ(ffprobe(probed, "v:0", "width,height"),
                  std::to_string(row.width) + "," + std::to_string(row.height));
        const auto item = import_media_item(row.file, 9);
        ASSERT_TRUE(item) << row.file << ": " << item.error();
        EXPECT_EQ(item->id, 9u);
        EXPECT_EQ(item->name, row.file.filename().string());
        EXPECT_EQ(item->path, fs::canonical(row.file));
        EXPECT_EQ(item->kind, MediaKind::Image);
        EXPECT_EQ(item->width, row.width);
        EXPECT_EQ(item->height, row.height);
        EXPECT_EQ(item->duration, base::Time{});
        EXPECT_FALSE(item->rate);
        EXPECT_EQ(item->audio_channels, 0u);
        EXPECT_EQ(item->fingerprint.size, fs::file_size(row.file));
        EXPECT_FALSE(item->relative || item->proxy);
    }
}

TEST_F(MediaImport, APictureFileIsReadUpToItsLimitAndNoFurther) {
    // A PNG signature and header followed by a sparse tail.
    const fs::path png = dir_ / "small.png";
    make(ffmpeg(png, "-f lavfi -i color=c=blue:size=20x10 -frames:v 1"));
    const fs::path exact = dir_ / "exact.png", over = dir_ / "over.png";
    fs::copy_file(png, exact);
    fs::copy_file(png, over);
    fs::resize_file(exact, max_picture_file_bytes);
    fs::resize_file(over, max_picture_file_bytes + 1);
    const auto read = read_picture_file(exact);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->size(), max_picture_file_bytes);
    EXPECT_EQ(read_picture_file(over).error(), "the file is too large");
    EXPECT_EQ(import_media_item(over, 1).error(), "the file is too large");
    const auto item = import_media_item(exact, 1);
    ASSERT_TRUE(item) << item.error();
    EXPECT_EQ(item->width, 20u);
}

TEST_F(MediaImport, AFifoNamedLikeAPictureIsRefusedAtOnce) {
    const fs::path fifo = dir_ / "pipe.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(read_picture_file(fifo));
    EXPECT_FALSE(import_media_item(fifo, 1));
}

TEST_F(MediaImport, MoviesAndSoundsTakeTheirFactsFromTheProbeAsFfprobeSeesThem) {
    const fs::path plain = dir_ / "plain.mp4", rotated = dir_ / "portrait.mp4",
                   wide = dir_ / "anamorphic.mp4", sound = dir_ / "voice.m4a",
                   wav = dir_ / "tone.wav";
    make(ffmpeg(plain, "-f lavfi -i testsrc=size=160x90:rate=25 -f lavfi -i sine=r=48000 "
                       "-ac 2 -t 1 -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest"));
    const fs::path upright = dir_ / "upright.mp4";
    make(ffmpeg(upright, "-f lavfi -i testsrc=size=160x90:rate=30 -t 1 -c:v libx264 "
                         "-pix_fmt yuv420p"));
    make(ffmpeg(rotated, "-i '" + upright.string() + "' -c copy -metadata:s:v:0 rotate=90"));
    make(ffmpeg(wide, "-f lavfi -i testsrc=size=160x90:rate=25 -t 1 -vf setsar=2/1 "
                      "-c:v libx264 -pix_fmt yuv420p"));
    make(ffmpeg(sound, "-f lavfi -i sine=r=44100 -t 1 -c:a aac"));
    make(ffmpeg(wav, "-f lavfi -i sine=r=48000 -t 2 -c:a pcm_s16le"));
    const struct {
        fs::path file;
        MediaKind kind;
        uint32_t width, height, channels;
        bool rate;
    } rows[] = {
        {plain, MediaKind::Video, 160, 90, 2, true},
        {rotated, MediaKind::Video, 90, 160, 0, true},
        {wide, MediaKind::Video, 320, 90, 0, true},
        {sound, MediaKind::Audio, 0, 0, 1, false},
        {wav, MediaKind::Audio, 0, 0, 1, false},
    };
    for (const auto& row : rows) {
        const auto item = import_media_item(row.file, 3);
        ASSERT_TRUE(item) << row.file << ": " << item.error();
        EXPECT_EQ(item->kind, row.kind) << row.file;
        EXPECT_EQ(item->width, row.width) << row.file;
        EXPECT_EQ(item->height, row.height) << row.file;
        EXPECT_EQ(item->audio_channels, row.channels) << row.file;
        EXPECT_EQ(item->rate.has_value(), row.rate) << row.file;
        EXPECT_GT(item->duration, base::Time{}) << row.file;
    }
    // The independent view of the same files.
    EXPECT_EQ(ffprobe(plain, "v:0", "width,height"), "160,90");
    EXPECT_EQ(ffprobe(plain, "a:0", "channels"), "2");
    EXPECT_EQ(ffprobe(wide, "v:0", "sample_aspect_ratio"), "2:1");
    EXPECT_NE(run_command("ffprobe -v error -show_streams '" + rotated.string() + "'")
                  .output.find("rotation=90"),
              std::string::npos);
    EXPECT_EQ(ffprobe(sound, "a:0", "channels"), "1");
    EXPECT_EQ(import_media_item(wav, 3)->duration, (base::Time{2, 1}));
    EXPECT_EQ(import_media_item(plain, 3)->rate, (document::FrameRate{25, 1}));
}

TEST_F(MediaImport, AWavDeclaringMoreThanTheProbeAllowsIsDecodedInstead) {
    // One second of IMA ADPCM whose "fact" chunk declares 1,450,000,000 samples: about 50 hours
    // at 8 kHz, past the probe's 48 yet within what the decoder may hold.
    const fs::path wav = dir_ / "Endless.wav";
    make(ffmpeg(wav, "-f lavfi -i sine=r=8000 -t 1 -c:a adpcm_ima_wav -bitexact"));
    std::string bytes = base::test::read_file(wav);
    const std::size_t fact = bytes.find("fact");
    ASSERT_NE(fact, std::string::npos);
    const std::uint32_t declared = 1'450'000'000;
    for (int i = 0; i < 4; ++i) bytes[fact + 8 + i] = char((declared >> (8 * i)) & 0xFF);
    base::test::write_file(wav, bytes);

    // What ffprobe believes of the header, and what ffmpeg finds when it decodes.
    EXPECT_GT(std::stod(ffprobe(wav, "a:0", "duration")), base::MediaLimits{}.max_duration_seconds);
    const std::string decoded_bytes =
        run_command("ffmpeg -nostdin -v error -i '" + wav.string() + "' -f s16le -ac 1 - | wc -c")
            .output;
    const std::int64_t frames = std::stoll(decoded_bytes) / 2;
    ASSERT_GT(frames, 8000);
    const auto probe = media::spawn_probe_worker(wav.string(), base::MediaLimits{});
    ASSERT_FALSE(probe);
    EXPECT_EQ(probe.error().text(),
              base::MediaError::limit("the media is longer than allowed").text());

    const auto item = import_media_item(wav, 4);
    ASSERT_TRUE(item) << item.error();
    EXPECT_EQ(item->kind, MediaKind::Audio);
    EXPECT_EQ(item->audio_channels, 1u);
    EXPECT_EQ(item->duration, base::Time::normalize(frames, 8000));
    EXPECT_FALSE(item->rate);
    EXPECT_EQ(item->width, 0u);
}

TEST_F(MediaImport, FilesWithoutPictureOrSoundFailWithTheirOwnText) {
    const fs::path subtitles = dir_ / "words.srt", subtitle_only = dir_ / "subtitles.mp4",
                   broken = dir_ / "broken.mov", psd = dir_ / "Holiday.psd";
    base::test::write_file(subtitles, "1\n00:00:00,000 --> 00:00:01,000\nHello\n\n");
    make(ffmpeg(subtitle_only, "-i '" + subtitles.string() + "' -c:s mov_text"));
    base::test::write_file(broken, std::string(4096, '\x5a'));
    base::test::write_file(psd, std::string("8BPS\0\1", 6) + std::string(100, '\0'));

    // The probe itself refuses a file without picture or sound tracks, so its text comes back;
    // "no picture or sound" is for a probe that answers with neither.
    const auto words = import_media_item(subtitle_only, 1);
    ASSERT_FALSE(words);
    EXPECT_EQ(words.error(),
              media::spawn_probe_worker(subtitle_only.string(), base::MediaLimits{}).error().text());
    const auto movie = import_media_item(broken, 1);
    ASSERT_FALSE(movie);
    EXPECT_EQ(movie.error().find("; "), std::string::npos) << movie.error();  // the probe's alone
    EXPECT_FALSE(import_media_item(psd, 1));  // probed like a movie, which it is not
    EXPECT_FALSE(import_media_item(dir_ / "missing.png", 1));
}

TEST_F(MediaImport, AHeicPictureIsMeasuredWithoutDecodingItsPixels) {
    // 4000 x 3000 would take 48 MB decoded; the import runs in a child whose address space has
    // room for far less.
    const fs::path heic = dir_ / "Large.heic";
    make("convert -size 4000x3000 xc:red '" + heic.string() + "'");
    ASSERT_EQ(run_command("identify -format %w,%h '" + heic.string() + "'").output, "4000,3000");
    const pid_t child = ::fork();
    if (child == 0) {
        std::string status = base::test::read_file("/proc/self/status");
        const std::size_t at = status.find("VmSize:");
        const std::uint64_t kib = at == std::string::npos ? 0 : std::stoull(status.substr(at + 7));
        const rlim_t limit = (kib + 16 * 1024) * 1024;
        const struct rlimit bound{limit, limit};
        if (kib == 0 || ::setrlimit(RLIMIT_AS, &bound) != 0) ::_exit(3);
        const auto item = import_media_item(heic, 1);
        ::_exit(item && item->width == 4000 && item->height == 3000 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}


TEST(JoinMediaErrors, PutsTheProbeFirst) {
    EXPECT_EQ(join_media_errors(base::MediaError::damaged("x"),
                                base::AudioError::with_detail(base::AudioErrorKind::Damaged, "y")),
              base::MediaError::damaged("x").text() + "; " +
                  base::AudioError::with_detail(base::AudioErrorKind::Damaged, "y").text());
}

}  // namespace
}  // namespace shell
