/*
 * Checks probing end to end. The tests build small media files by running ffmpeg, or write odd
 * ones by hand, pass the path to spawn_probe_worker and compare the MediaProbe or MediaError that
 * comes back. Several good files are also held against ffprobe through expect_agrees_with_ffprobe,
 * which matches the probe's video and audio lists to ffprobe's streams in order. Refusals are
 * compared by error, and the video and audio readers are opened too where they must refuse the
 * same file. Some fixture names recur in several tests, with the same arguments.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/testing/log_capture.hpp"
#include "fixtures.hpp"
#include "media/audio_reader.hpp"
#include "media/probe_worker.hpp"
#include "media/video_reader.hpp"

namespace media {
namespace {

using testing::ffmpeg_fixture;
using testing::ffprobe;

// Input arguments alone: the tests append codecs and, where needed, a muxer or tags. One second at
// 25 frames a second gives 25 pictures beside a mono sine.
constexpr const char* small_av =
    "-f lavfi -i testsrc2=size=320x240:rate=25:duration=1 "
    "-f lavfi -i sine=frequency=440:duration=1:sample_rate=48000";
constexpr const char* tone = "-f lavfi -i sine=frequency=440:duration=1";

// testsrc2 1280x720 at 30000/1001 with key frames every 12, a sound track in English, 4:3
// pixels, BT.709 tags, then copied into a movie with a quarter-turn and a drop-frame timecode.
std::filesystem::path main_movie() {
    // The second run copies the streams without encoding them, so what the encoder decides, such
    // as the key frame spacing, has to be set here.
    const auto encoded = ffmpeg_fixture(
        "encoded.mp4",
        "-f lavfi -i testsrc2=size=1280x720:rate=30000/1001:duration=2 "
        "-f lavfi -i sine=frequency=440:duration=2 -vf setsar=4/3 "
        "-c:v libx264 -preset ultrafast -g 12 -pix_fmt yuv420p -color_primaries bt709 "
        "-color_trc bt709 -colorspace bt709 -c:a aac -metadata:s:a language=eng");
    // The semicolon makes the timecode drop-frame. One hour counts 60 * 60 * 30 = 108000 numbers,
    // less two in each minute but every tenth: 54 * 2 = 108, which leaves frame 107892.
    return ffmpeg_fixture("main.mov", "-i '" + encoded.string() +
                                          "' -map 0 -c copy -metadata:s:v:0 rotate=90 "
                                          "-timecode '01:00:00;00'");
}

double rational(const std::string& text) {
    const auto slash = text.find_first_of("/:");
    if (slash == std::string::npos) return std::atof(text.c_str());
    const double den = std::atof(text.c_str() + slash + 1);
    return den == 0 ? 0 : std::atof(text.substr(0, slash).c_str()) / den;
}

// Compares the probe with ffprobe's view of the same file.
void expect_agrees_with_ffprobe(const std::filesystem::path& file, const MediaProbe& probe) {
    // A failed ASSERT below returns from this helper alone; the calling test carries on with its
    // own checks.
    auto info = ffprobe(file);
    EXPECT_NEAR(probe.duration.seconds(), rational(info["format.duration"]), 0.001);
    std::size_t video = 0, audio = 0;
    // Streams are numbered from 0 without gaps, so the first missing index ends the loop. The
    // probe keeps two lists where ffprobe has one, hence the separate counters: sound in stream 1
    // is audio_tracks[0] if stream 0 is video.
    for (int i = 0; info.contains("streams.stream." + std::to_string(i) + ".index"); ++i) {
        const std::string key = "streams.stream." + std::to_string(i) + ".";
        const auto field = [&](const std::string& name) { return info[key + name]; };
        // Cover art is a video stream to ffprobe but no track to the probe, so counting it would
        // make the totals at the end differ. Streams of other types, such as a timecode track,
        // match neither branch and are passed over.
        if (field("codec_type") == "video" && field("disposition.attached_pic") != "1") {
            ASSERT_LT(video, probe.video_tracks.size());
            const VideoTrackInfo& v = probe.video_tracks[video++];
            EXPECT_EQ(std::to_string(v.width), field("width"));
            EXPECT_EQ(std::to_string(v.height), field("height"));
            ASSERT_TRUE(v.frame_rate.has_value());
            const double want = rational(field("avg_frame_rate"));
            // The tolerance is relative, 0.05 percent. At 29.97 it is about 0.015, so a probe that
            // rounded the rate to 30, off by 0.03, would fail.
            EXPECT_NEAR(double(v.frame_rate->num) / v.frame_rate->den, want, want * 0.0005);
            const std::string sar = field("sample_aspect_ratio");
            // ffprobe may leave the ratio out or give 0:1 for an unknown one; both count as the
            // default aspect here, as does 1:1. Otherwise atoi stops at the colon: "4:3" gives 4,
            // and the text after the colon gives 3.
            const PixelAspect aspect =
                sar.empty() || sar == "0:1" || sar == "1:1"
                    ? PixelAspect{}
                    : PixelAspect{std::uint32_t(std::atoi(sar.c_str())),
                                  std::uint32_t(std::atoi(sar.c_str() + sar.find(':') + 1))};
            EXPECT_EQ(v.pixel_aspect, aspect);
            // ffprobe counts turns anticlockwise, the probe clockwise
            const int turn = std::atoi(field("side_data_list.side_data.0.rotation").c_str());
            // The modulo brings the result back into 0 to 359. A turn of 90 becomes 270, -90
            // becomes 450 and then 90, and no rotation becomes 360 and then 0.
            EXPECT_EQ(v.rotation, (360 - turn) % 360);
        } else if (field("codec_type") == "audio") {
            ASSERT_LT(audio, probe.audio_tracks.size());
            const AudioTrackInfo& a = probe.audio_tracks[audio++];
            EXPECT_EQ(std::to_string(a.channels), field("channels"));
            EXPECT_EQ(std::to_string(a.sample_rate), field("sample_rate"));
            const std::string lang = field("tags.language");
            // "und" is the code for an undetermined language, which the probe must report like a
            // missing tag.
            EXPECT_EQ(a.language.value_or(""), lang == "und" ? "" : lang);
        }
    }
    // The ASSERT_LT checks in the loop catch a track the probe missed; these totals catch one it
    // made up.
    EXPECT_EQ(video, probe.video_tracks.size());
    EXPECT_EQ(audio, probe.audio_tracks.size());
}

TEST(Probe, AgreesWithFfprobeAcrossContainers) {
    struct Case {
        const char* name;
        std::string args;
        ContainerKind container;
        // Empty for files with sound alone. The codec check is then skipped, while
        // expect_agrees_with_ffprobe still proves that no video track is listed.
        std::optional<VideoCodec::Kind> video;  // codecs named also where the container has no code
        AudioCodec audio;
    };
    using V = VideoCodec::Kind;
    using A = AudioCodec::Kind;
    const std::string av = small_av;
    // Unknown is an acceptable container: the WAV and MP3 files must still probe, with codec and
    // duration. The audio codec is compared whole, so the trailing space in "mp2 " counts, and the
    // kinds other than Other must come with empty text.
    const Case cases[] = {
        {"f.mkv",
         av + " -c:v libx264 -preset ultrafast -c:a flac -metadata:s:a language=ger",
         ContainerKind::Matroska,
         V::H264,
         {A::Flac, ""}},
        {"f.webm",
         av + " -c:v libvpx-vp9 -deadline realtime -cpu-used 8 -c:a libopus",
         ContainerKind::WebM,
         V::Vp9,
         {A::Opus, ""}},
        {"f.ts",
         av + " -c:v libx264 -preset ultrafast -c:a aac",
         ContainerKind::MpegTs,
         V::H264,
         {A::Aac, ""}},
        {"f.m2ts",
         av + " -c:v libx264 -preset ultrafast -c:a aac -f mpegts -mpegts_m2ts_mode 1",
         ContainerKind::MpegTs,
         V::H264,
         {A::Aac, ""}},
        {"f.avi",
         av + " -c:v mpeg4 -c:a pcm_s16le",
         ContainerKind::Avi,
         V::Mpeg4Part2,
         {A::Pcm, ""}},
        {"f.mxf",
         av + " -c:v mpeg2video -c:a pcm_s16le",
         ContainerKind::Mxf,
         V::Mpeg2,
         {A::Pcm, ""}},
        {"f.mpg",
         av + " -c:v mpeg2video -c:a mp2 -f vob",
         ContainerKind::MpegPs,
         V::Mpeg2,
         {A::Other, "mp2 "}},
        {"f.wav", std::string(tone) + " -ac 2", ContainerKind::Unknown, std::nullopt, {A::Pcm, ""}},
        {"f.mp3", tone, ContainerKind::Unknown, std::nullopt, {A::Mp3, ""}},
        {"f.m4a", std::string(tone) + " -c:a aac", ContainerKind::Mp4, std::nullopt, {A::Aac, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = ffmpeg_fixture(c.name, c.args);
        auto probe = spawn_probe_worker(file.string(), base::MediaLimits{});
        ASSERT_TRUE(probe.has_value()) << probe.error().text();
        EXPECT_EQ(probe->container, c.container);
        EXPECT_EQ(probe->reader, "FFmpeg");
        EXPECT_EQ(probe->path, file.string());
        EXPECT_EQ(probe->file_size, std::filesystem::file_size(file));
        expect_agrees_with_ffprobe(file, *probe);
        if (c.video) {
            ASSERT_EQ(probe->video_tracks.size(), 1u);
            EXPECT_EQ(probe->video_tracks[0].codec.kind, *c.video);
        }
        ASSERT_EQ(probe->audio_tracks.size(), 1u);
        EXPECT_EQ(probe->audio_tracks[0].codec, c.audio);
        EXPECT_TRUE(probe->keyframe_times.empty()) << "only the box reader lists key frames";
        EXPECT_FALSE(probe->start_timecode.has_value());
    }
}

TEST(Probe, MovieWithTimecodeRotationAspectAndColour) {
    const auto file = main_movie();
    auto probe = spawn_probe_worker(file.string(), base::MediaLimits{});
    ASSERT_TRUE(probe.has_value()) << probe.error().text();
    expect_agrees_with_ffprobe(file, *probe);
    EXPECT_EQ(probe->container, ContainerKind::QuickTime);
    ASSERT_EQ(probe->video_tracks.size(), 1u);
    ASSERT_EQ(probe->audio_tracks.size(), 1u) << "the timecode track is no sound or picture";
    const VideoTrackInfo& v = probe->video_tracks[0];
    EXPECT_EQ(v.codec.kind, VideoCodec::Kind::H264);
    // Compared as an exact fraction, where the helper allows a tolerance: 2997/100 would pass
    // there and fail here.
    EXPECT_EQ(v.frame_rate, (FrameRate{30000, 1001}));
    EXPECT_EQ(v.cadence.kind, FrameCadence::Kind::Constant);
    // Frame 59 starts at 59 * 1001 / 30000 = 1.969 s, inside the two seconds, and frame 60 would
    // start at 2.002 s, so 60 frames are made.
    EXPECT_EQ(v.frame_count, std::optional<std::uint64_t>(60));
    // The helper has already tied this to ffprobe: its 90 anticlockwise is (360 - 90) % 360 = 270
    // clockwise.
    EXPECT_EQ(v.rotation, 270);
    EXPECT_EQ(v.pixel_aspect, (PixelAspect{4, 3}));
    EXPECT_EQ(v.colour, (ColourInfo{false, YCbCrMatrix::Bt709, ColourPrimaries::Bt709,
                                    TransferCurve::Bt709}));
    EXPECT_EQ(probe->audio_tracks[0].codec.kind, AudioCodec::Kind::Aac);
    // 01:00:00;00 at 29.97 drop-frame is frame 107892
    EXPECT_EQ(probe->start_timecode, (StartTimecode{107892, {30000, 1001}, true}));

    // Gives one line per video packet, its time and then its flags, where a leading K marks a key
    // frame. atof reads the time and stops at the comma.
    std::istringstream packets(testing::run(
        "ffprobe -v error -select_streams v:0 -show_entries packet=pts_time,flags -of csv=p=0 '" +
        file.string() + "'"));
    std::vector<double> keys;
    for (std::string line; std::getline(packets, line);)
        if (line.find(",K") != std::string::npos) keys.push_back(std::atof(line.c_str()));
    // Packets are listed in file order, which need not be display order, so the times are sorted
    // before they are compared index by index with the probe's.
    std::sort(keys.begin(), keys.end());
    ASSERT_EQ(probe->keyframe_times.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_NEAR(probe->keyframe_times[i].seconds(), keys[i], 1e-6);
    // These are frames 0, 12, 24, 36 and 48. A fixed count also keeps two empty lists from passing
    // as equal.
    EXPECT_EQ(keys.size(), 5u) << "60 frames, a key frame every 12";
}

// FLAC of loud noise, whose frames run to hundreds of kilobytes, is probed from its frames.
TEST(Probe, FlacFramesOfHundredsOfKilobytes) {
    struct Case {
        const char* name;
        const char* channels;  // a pan of one noise, or a join of two
        std::uint32_t count;
        // Samples per channel in one FLAC frame. Four seconds at 48000 Hz are 192000 samples, so
        // frames of 32768 make just six in the whole file, the last one short.
        int frame_size;
    };
    const Case cases[] = {
        {"noise-51-16k.flac", "-af 'pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0'", 6, 16384},
        {"noise-51-32k.flac", "-af 'pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0'", 6, 32768},
        {"noise-stereo-32k.flac",
         "-f lavfi -i anoisesrc=d=4:r=48000:a=0.5:seed=2 -filter_complex "
         "'[0][1]join=inputs=2:channel_layout=stereo'",
         2, 32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The channel arguments stand after the first input and before the encoder options, which
        // lets the stereo case add a second input of its own. Its different seed keeps the two
        // channels from being identical.
        const auto file = ffmpeg_fixture(
            c.name, std::string("-f lavfi -i anoisesrc=d=4:r=48000:a=0.5:seed=1 ") + c.channels +
                        " -sample_fmt s32 -c:a flac -frame_size " + std::to_string(c.frame_size));
        auto probe = spawn_probe_worker(file.string(), base::MediaLimits{});
        ASSERT_TRUE(probe.has_value()) << probe.error().text();
        // The duration must be exactly four seconds; an estimate from file size and bit rate would
        // hardly hit it.
        EXPECT_EQ(probe->duration, (base::Time{4, 1}));
        ASSERT_EQ(probe->audio_tracks.size(), 1u);
        EXPECT_EQ(probe->audio_tracks[0].codec.kind, AudioCodec::Kind::Flac);
        EXPECT_EQ(probe->audio_tracks[0].channels, c.count);
        EXPECT_EQ(probe->audio_tracks[0].sample_rate, 48000u);
        EXPECT_EQ(probe->audio_tracks[0].duration, (base::Time{4, 1}));
    }
}

// Every reader refuses a still as a file it does not read, and none logs that as a fault.
TEST(Probe, StillPicturesAreNoMoviesAndNothingIsLogged) {
    for (const char* name : {"f.png", "f.jpg", "f.gif"}) {
        const auto file = ffmpeg_fixture(name, "-f lavfi -i testsrc2=size=64x48 -frames:v 1");
        // Set up after ffmpeg has made the file and anew for each picture, so the records belong
        // to the probe and the two readers. Messages below warning level are allowed.
        const base::test::LogCapture log;
        auto probe = spawn_probe_worker(file.string(), base::MediaLimits{});
        ASSERT_FALSE(probe.has_value()) << name;
        EXPECT_EQ(probe.error(), base::MediaError::unsupported("the system cannot read this file"));
        EXPECT_FALSE(open_video_reader(file, {}, base::MediaLimits{}).has_value()) << name;
        EXPECT_FALSE(open_audio_reader(file, {}).has_value()) << name;
        for (const auto& record : log.records())
            EXPECT_LT(record.level, spdlog::level::warn) << name << ": " << record.text;
    }
}

TEST(Probe, PlaylistsAndScriptsThatNameOtherFilesAreNotFollowed) {
    // This file is readable by itself, so a success below would mean that the probe had followed a
    // playlist to it.
    const auto movie = ffmpeg_fixture(
        "f.mkv", std::string(small_av) +
                     " -c:v libx264 -preset ultrafast -c:a flac -metadata:s:a language=ger");
    struct Case {
        const char* name;
        std::string text;
    };
    // The first script carries a movie's extension, so the name alone cannot be what refuses it.
    // The manifest names no media and checks that its format is refused as such.
    const Case cases[] = {
        {"concat.mov", "ffconcat version 1.0\nfile '" + movie.string() + "'\n"},
        {"list.m3u8", "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\nfile:" +
                          movie.string() + "\n#EXT-X-ENDLIST\n"},
        {"manifest.mpd",
         "<?xml version=\"1.0\"?><MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" "
         "profiles=\"urn:mpeg:dash:profile:isoff-on-demand:2011\" type=\"static\"></MPD>"},
    };
    for (const Case& c : cases) {
        const auto file = testing::fixture_folder() / c.name;
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the probe opens the file.
        std::ofstream(file) << c.text;
        auto probe = spawn_probe_worker(file.string(), base::MediaLimits{});
        ASSERT_FALSE(probe.has_value()) << c.name;
        EXPECT_EQ(probe.error(), base::MediaError::unsupported("the system cannot read this file"))
            << c.name;
    }
}

TEST(Probe, CoverArtIsNoPictureTrack) {
    const auto song = ffmpeg_fixture("f.mp3", tone);
    const auto cover = ffmpeg_fixture("f.png", "-f lavfi -i testsrc2=size=64x48 -frames:v 1");
    const auto tagged =
        ffmpeg_fixture("cover.mp3", "-i '" + song.string() + "' -i '" + cover.string() +
                                        "' -map 0 -map 1 -c copy -disposition:v attached_pic");
    // Confirms that the copy kept the cover flag. Without it the picture would be an ordinary
    // video stream and the check for no video tracks would test something else.
    ASSERT_EQ(testing::ffprobe(tagged)["streams.stream.1.disposition.attached_pic"], "1");
    auto probe = spawn_probe_worker(tagged.string(), base::MediaLimits{});
    ASSERT_TRUE(probe.has_value()) << probe.error().debug();
    EXPECT_TRUE(probe->video_tracks.empty());
    EXPECT_EQ(probe->audio_tracks.size(), 1u);
}

TEST(Probe, PathsMustBeUnicode) {
    const auto movie = ffmpeg_fixture(
        "f.mkv", std::string(small_av) +
                     " -c:v libx264 -preset ultrafast -c:a flac -metadata:s:a language=ger");
    const auto mp4 = ffmpeg_fixture("f-aac.mp4", std::string(small_av) + " -c:v libx264 -c:a aac");
    struct Case {
        std::filesystem::path file;
        const char* name;  // not UTF-8
    };
    // A hex escape takes in as many hex digits as follow it. Here a dot ends it, but a letter from
    // a to f straight after would become part of the number.
    const Case cases[] = {
        {movie, "caf\xe9.mkv"},  // Latin-1
        {mp4, "\xff.mp4"},       // a movie the box reader would read
    };
    const auto refused = base::MediaError::invalid("the file path is not valid Unicode");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto odd = testing::fixture_folder() / c.name;
        // The bytes are copied unchanged, so just the name can be the reason for the refusal.
        // copy_file throws if the file system does not accept such a name.
        std::filesystem::copy_file(c.file, odd, std::filesystem::copy_options::overwrite_existing);
        auto probe = spawn_probe_worker(odd.string(), base::MediaLimits{});
        ASSERT_FALSE(probe.has_value()) << probe->reader;
        EXPECT_EQ(probe.error(), refused);
        EXPECT_EQ(open_video_reader(odd, {}, {}).error(), refused);
        EXPECT_EQ(open_audio_reader(odd, {}).error(), refused);
    }
}

TEST(Probe, RefusesWhatIsNotARegularFile) {
    const auto fifo = testing::fixture_folder() / "pipe.mov";
    // mkfifo fails if the name is taken, so the folder must not hold a pipe.mov yet.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // nobody writes to the pipe: opening it for reading must not wait for a writer
    auto probe = spawn_probe_worker(fifo.string(), base::MediaLimits{});
    ASSERT_FALSE(probe.has_value());
    EXPECT_EQ(probe.error().kind(), base::MediaErrorKind::Io);
    EXPECT_NE(probe.error().text().find("not a regular file"), std::string::npos)
        << probe.error().text();

    // A folder and a missing file are Io errors as well, which keeps them apart from the
    // unsupported error for a file that opens but holds no known media.
    auto folder = spawn_probe_worker(testing::fixture_folder().string(), base::MediaLimits{});
    ASSERT_FALSE(folder.has_value());
    EXPECT_EQ(folder.error().kind(), base::MediaErrorKind::Io);
    auto missing =
        spawn_probe_worker((testing::fixture_folder() / "none.mp4").string(), base::MediaLimits{});
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().kind(), base::MediaErrorKind::Io);
}

TEST(Probe, LimitsApplyToTheAnswer) {
    const auto file = main_movie();
    struct Case {
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*tighten)(base::MediaLimits&);
        base::MediaError error;
    };
    // The movie has more than one stream, lasts two seconds and has mono sound, so each case
    // breaks the one limit it lowers. The 1 in "1 audio channels" is the count found in the file,
    // not the limit, which is 0.
    const Case cases[] = {
        {[](base::MediaLimits& l) { l.max_streams = 1; },
         base::MediaError::limit("too many streams")},
        {[](base::MediaLimits& l) { l.max_duration_seconds = 1.0; },
         base::MediaError::limit("the media is longer than allowed")},
        {[](base::MediaLimits& l) { l.max_audio_channels = 0; },
         base::MediaError::limit("1 audio channels")},
    };
    for (const Case& c : cases) {
        // Fresh limits for each case, or the stream limit of the first would also refuse the later
        // ones.
        base::MediaLimits limits;
        c.tighten(limits);
        auto probe = spawn_probe_worker(file.string(), limits);
        ASSERT_FALSE(probe.has_value());
        EXPECT_EQ(probe.error(), c.error);
    }
    base::MediaLimits small_frames;
    small_frames.max_side = 1000;
    auto probe = spawn_probe_worker(file.string(), small_frames);
    ASSERT_FALSE(probe.has_value());
    // The expected error comes from the limits' own check, so its wording is not repeated here.
    // 1280 is over the side limit of 1000 and 720 is not; the size is the stored one, without the
    // turn or the 4:3 pixels.
    EXPECT_EQ(probe.error(), small_frames.check_frame_size(1280, 720).error());
}

TEST(Probe, SixtyFourStreamsPassAndSixtyFiveFail) {
    for (int streams : {64, 65}) {
        std::string maps;
        // Each repeated map adds another output stream made from the one sine input, so the file
        // has exactly as many streams as maps.
        for (int i = 0; i < streams; ++i) maps += " -map 0:a";
        const auto file =
            ffmpeg_fixture("streams" + std::to_string(streams) + ".mkv",
                           "-f lavfi -i sine=duration=0.1" + maps + " -c:a pcm_s16le");
        auto probe = spawn_probe_worker(file.string(), base::MediaLimits{});
        // The default limit is inclusive: 64 streams are all listed, and one more fails the whole
        // probe instead of cutting the list short.
        if (streams == 64) {
            ASSERT_TRUE(probe.has_value()) << probe.error().debug();
            EXPECT_EQ(probe->audio_tracks.size(), 64u);
        } else {
            EXPECT_EQ(probe.error(), base::MediaError::limit("too many streams"));
        }
    }
}

TEST(Probe, EmptyFileIsProbedAndRefused) {
    // The inner braces close the file at zero bytes before it is probed. Its name and regular type
    // are fine, so the answer is unsupported and not an Io error.
    const auto empty = testing::fixture_folder() / "empty.mp4";
    { std::ofstream touch(empty); }
    auto probe = spawn_probe_worker(empty.string(), base::MediaLimits{});
    ASSERT_FALSE(probe.has_value());
    EXPECT_EQ(probe.error(), base::MediaError::unsupported("the system cannot read this file"));
}

}  // namespace
}  // namespace media
